// The secure store against a real keyring on a private session bus (see
// run_with_keyring.sh); without a keyring and with a locked one in child processes.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <qt6keychain/keychain.h>

#include "test_env.h"
#include "vireo/print.h"
#include "vireo/secure_store.h"

using vireo::SecureReadResult;
using vireo::SecureStore;

namespace {

constexpr char kChildMode[] = "LUMORA_SECURESTORE_CHILD";

SecureReadResult readKey(const QString& key) {
  auto r = testenv::run(SecureStore::instance().read(key));
  if (!r) ADD_FAILURE() << "read did not finish: " << key.toStdString();
  return r.value_or(SecureReadResult{std::nullopt, false, QStringLiteral("timed out")});
}

bool writeKey(const QString& key, const QString& value) {
  auto r = testenv::run(SecureStore::instance().write(key, value));
  if (!r) ADD_FAILURE() << "write did not finish: " << key.toStdString();
  return r.value_or(false);
}

bool removeKey(const QString& key) {
  auto r = testenv::run(SecureStore::instance().remove(key));
  if (!r) ADD_FAILURE() << "remove did not finish: " << key.toStdString();
  return r.value_or(false);
}

// What the keyring itself holds, asked without the store (as another process would).
struct RawEntry {
  QKeychain::Error error = QKeychain::OtherError;
  QString text;
};

RawEntry readRaw(const QString& key) {
  auto* job = new QKeychain::ReadPasswordJob(SecureStore::serviceName());
  job->setInsecureFallback(false);
  job->setKey(key);
  RawEntry entry;
  bool done = false;
  QObject::connect(job, &QKeychain::Job::finished, [&](QKeychain::Job*) {
    entry.error = job->error();
    entry.text = job->textData();
    done = true;
  });
  job->start();
  EXPECT_TRUE(testenv::waitUntil([&] { return done; }, 20000)) << "raw read of " << key.toStdString();
  return entry;
}

QString longToken() {
  static const QString alphabet =
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.");
  QString s;
  for (int i = 0; i < 4096; ++i)
    s += alphabet.at(static_cast<int>(QRandomGenerator::global()->bounded(alphabet.size())));
  return s;
}

// A value nothing else in the run contains, so finding it on disk means it leaked.
QString uniqueSecret(const QString& tag) {
  return tag + QStringLiteral("-") +
         QString::number(QRandomGenerator::global()->generate64(), 36) + QStringLiteral("-Ω秘");
}

// Files under `root` holding `value` in any form a plain store would use.
QStringList filesContaining(const QString& root, const QString& value) {
  const QList<QByteArray> forms = {
      value.toUtf8(),
      QByteArray(reinterpret_cast<const char*>(value.utf16()), value.size() * 2),
      value.toUtf8().toBase64(),
      value.toUtf8().toHex(),
      value.toUtf8().toPercentEncoding(),
  };
  QStringList hits;
  QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) continue;  // sockets and the like
    const QByteArray bytes = f.read(16 * 1024 * 1024);
    for (const QByteArray& form : forms)
      if (bytes.contains(form)) {
        hits << path;
        break;
      }
  }
  return hits;
}

QStringList foldersToScan() {
  QStringList roots = {QDir::homePath()};
  for (auto loc : {QStandardPaths::GenericConfigLocation, QStandardPaths::GenericDataLocation,
                   QStandardPaths::GenericCacheLocation, QStandardPaths::RuntimeLocation})
    roots << QStandardPaths::writableLocation(loc);
  const QString keyringHome = qEnvironmentVariable("LUMORA_KEYRING_HOME");
  if (!keyringHome.isEmpty()) roots << keyringHome;
  roots.removeAll(QString());
  roots.removeDuplicates();
  return roots;
}

void expectNoPlainCopy(const QString& value) {
  for (const QString& root : foldersToScan()) {
    const QStringList hits = filesContaining(root, value);
    EXPECT_TRUE(hits.isEmpty()) << "secret found in the clear in: " << hits.join(", ").toStdString();
  }
}

class SecureStoreKeyring : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(qEnvironmentVariableIsSet("LUMORA_KEYRING_HOME"))
        << "run this program through tests/securestore/run_with_keyring.sh";
    SecureStore::instance().clearCache();
  }
};

TEST_F(SecureStoreKeyring, ServiceNameComesFromOrganisationAndApplication) {
  EXPECT_EQ(SecureStore::serviceName(), QStringLiteral("io.lumora.Lumora"));
}

TEST_F(SecureStoreKeyring, ValuesRoundTripThroughTheKeyring) {
  const struct {
    const char* key;
    QString value;
  } cases[] = {
      {"TOKEN_USER", QStringLiteral("5f2b9c1e0d7a4a3b8c6d")},
      {"SALT_USER", QStringLiteral("Zürich-東京-ключ-🔑 with spaces & \"quotes\"\n")},
      {"LONG_TOKEN", longToken()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const QString key = QString::fromLatin1(c.key);
    ASSERT_TRUE(writeKey(key, c.value));

    const SecureReadResult cached = readKey(key);
    EXPECT_TRUE(cached.ok);
    EXPECT_EQ(cached.value, c.value);

    // Filed under the service name, exactly as written: another run finds it.
    const RawEntry raw = readRaw(key);
    EXPECT_EQ(raw.error, QKeychain::NoError);
    EXPECT_EQ(raw.text, c.value);

    SecureStore::instance().clearCache();
    const SecureReadResult fresh = readKey(key);
    EXPECT_TRUE(fresh.ok) << fresh.error.toStdString();
    EXPECT_EQ(fresh.value, c.value);

    ASSERT_TRUE(removeKey(key));
    EXPECT_EQ(readRaw(key).error, QKeychain::EntryNotFound);
    const SecureReadResult gone = readKey(key);
    EXPECT_TRUE(gone.ok);
    EXPECT_FALSE(gone.value.has_value());
  }
}

TEST_F(SecureStoreKeyring, OverwriteReplacesTheStoredValue) {
  const QString key = QStringLiteral("OVERWRITE");
  ASSERT_TRUE(writeKey(key, QStringLiteral("first")));
  ASSERT_TRUE(writeKey(key, QStringLiteral("second")));
  SecureStore::instance().clearCache();
  EXPECT_EQ(readKey(key).value, QStringLiteral("second"));
  EXPECT_TRUE(removeKey(key));
}

TEST_F(SecureStoreKeyring, AbsentKeyReadsAsNoneAndRemovesAsSuccess) {
  const QString key = QStringLiteral("NEVER_WRITTEN");
  const SecureReadResult r = readKey(key);
  EXPECT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_FALSE(r.value.has_value());
  EXPECT_TRUE(removeKey(key));
  EXPECT_TRUE(removeKey(key));
}

TEST_F(SecureStoreKeyring, ReadStartedDuringAWriteSeesTheWrite) {
  const QString key = QStringLiteral("IN_FLIGHT");
  ASSERT_TRUE(writeKey(key, QStringLiteral("old")));  // now cached as "old"

  // Started without waiting, the way log-in stores its values and a screen reads them.
  auto write = SecureStore::instance().write(key, QStringLiteral("new"));
  auto read = SecureStore::instance().read(key);
  auto removal = SecureStore::instance().remove(key);
  auto readAfterRemoval = SecureStore::instance().read(key);

  const auto r = testenv::run(std::move(read));
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->value, QStringLiteral("new"));
  const auto gone = testenv::run(std::move(readAfterRemoval));
  ASSERT_TRUE(gone.has_value());
  EXPECT_FALSE(gone->value.has_value());
  EXPECT_EQ(testenv::run(std::move(write)), std::optional<bool>(true));
  EXPECT_EQ(testenv::run(std::move(removal)), std::optional<bool>(true));
  EXPECT_EQ(readRaw(key).error, QKeychain::EntryNotFound);
}

TEST_F(SecureStoreKeyring, ValuesNeverReachTheDiskOrTheConsoleInTheClear) {
  const QString key = QStringLiteral("PLAIN_CHECK");
  const QString value = uniqueSecret(QStringLiteral("disk"));
  vireo::PrintCapture capture;
  ASSERT_TRUE(writeKey(key, value));
  vireo::print(QStringLiteral("stored ") + value);
  EXPECT_FALSE(capture.contains(value));
  SecureStore::instance().clearCache();
  ASSERT_EQ(readKey(key).value, value);

  // The keyring's own files are scanned too: it must keep them encrypted.
  const QString keyrings = qEnvironmentVariable("LUMORA_KEYRING_HOME") + QStringLiteral("/data/keyrings");
  EXPECT_FALSE(QDir(keyrings).entryList(QDir::Files).isEmpty()) << "no keyring file in " << keyrings.toStdString();
  expectNoPlainCopy(value);
  EXPECT_TRUE(removeKey(key));
}

// The seam holds over the real backend too: the refused operation never reaches the keyring.
TEST_F(SecureStoreKeyring, AnOperationMadeToFailLeavesTheKeyringAsItWas) {
  const QString key = QStringLiteral("SEAM_CHECK");
  ASSERT_TRUE(writeKey(key, QStringLiteral("kept")));
  SecureStore::instance().failFor(SecureStore::Operation::Remove, key);
  SecureStore::instance().failFor(SecureStore::Operation::Write, key);
  EXPECT_FALSE(removeKey(key));
  EXPECT_FALSE(writeKey(key, QStringLiteral("replaced")));
  EXPECT_EQ(readRaw(key).text, QStringLiteral("kept"));
  SecureStore::instance().failFor(SecureStore::Operation::Read, key);
  EXPECT_FALSE(readKey(key).ok);
  SecureStore::instance().clearFailures();
  EXPECT_EQ(readKey(key).value, QStringLiteral("kept"));
  EXPECT_TRUE(removeKey(key));
  EXPECT_EQ(readRaw(key).error, QKeychain::EntryNotFound);
}

QStringList allFiles(const QString& root) {
  QStringList files;
  QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) files << it.next();
  files.sort();
  return files;
}

// Runs the named cases of this program in a child process (the keychain backend and the
// bus are chosen once per process) and checks that they ran and passed.
void expectChildPasses(const QString& filter, const QString& mode,
                       const QList<QPair<QString, QString>>& extraEnv, const QStringList& wrapper = {}) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(kChildMode), mode);
  env.remove(QStringLiteral("LUMORA_KEEP_HOME"));
  // No unlock dialog may ever reach a real display.
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  for (const auto& [name, value] : extraEnv) env.insert(name, value);

  QStringList args = {QStringLiteral("--gtest_filter=") + filter};
  QString program = QCoreApplication::applicationFilePath();
  if (!wrapper.isEmpty()) {
    args = wrapper.mid(1) + QStringList{program} + args;
    program = wrapper.first();
  }
  QProcess child;
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.setStandardInputFile(QProcess::nullDevice());
  child.start(program, args);
  ASSERT_TRUE(child.waitForStarted(10000)) << program.toStdString();
  const bool finished = child.waitForFinished(120000);
  const std::string output = QString::fromUtf8(child.readAll()).toStdString();
  ASSERT_TRUE(finished) << output;
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
  EXPECT_EQ(child.exitCode(), 0) << output;
  // Guards against a child that ran nothing and so "passed".
  EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
}

// The failures every unusable keyring must give: nothing reads as stored, nothing
// claims to be written or removed, and the value is not left in any file.
void expectStoreRefuses(const QString& key, const QString& value) {
  const QString home = QDir::homePath();
  const QStringList before = allFiles(home);

  EXPECT_FALSE(writeKey(key, value));
  EXPECT_EQ(allFiles(home), before) << "the write left a file behind";
  expectNoPlainCopy(value);

  const SecureReadResult r = readKey(key);
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.error.isEmpty());
  EXPECT_FALSE(r.value.has_value());
  EXPECT_FALSE(removeKey(key));
  EXPECT_EQ(allFiles(home), before);
}

// A session bus on which no secret service runs or can be started: a machine without a
// keyring. Returns the bus configuration's path.
QString busWithoutSecretService() {
  const QString dir = testenv::scratchDir();
  QFile conf(dir + QStringLiteral("/session.conf"));
  if (!conf.open(QIODevice::WriteOnly)) return {};
  conf.write(QStringLiteral(
                 "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                 " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                 "<busconfig><type>session</type><listen>unix:tmpdir=%1</listen><auth>EXTERNAL</auth>\n"
                 "<policy context=\"default\"><allow send_destination=\"*\"/><allow receive_sender=\"*\"/><allow own=\"*\"/></policy>\n"
                 "</busconfig>\n")
                 .arg(dir)
                 .toUtf8());
  return conf.fileName();
}

// No secret service to talk to: every operation fails (a read does not answer "absent"),
// and the keychain library's plain-file fallback is never used. The console gives the
// store's own reason for each failure, and never the value.
TEST(SecureStoreNoKeyring, FailsInsteadOfFallingBackToAFile) {
  if (qEnvironmentVariableIsSet(kChildMode)) {
    vireo::PrintCapture console;
    const QString value = uniqueSecret(QStringLiteral("nokeyring"));
    expectStoreRefuses(QStringLiteral("TOKEN_USER"), value);
    const QString reason = SecureStore::instance().failureReason(QStringLiteral("TOKEN_USER"));
    EXPECT_FALSE(reason.trimmed().isEmpty());
    EXPECT_TRUE(console.contains(QStringLiteral("Secure store: could not write \"TOKEN_USER\": ") + reason))
        << console.lines().join('\n').toStdString();
    if (qEnvironmentVariable(kChildMode) == QStringLiteral("bus-without-provider")) {
      EXPECT_TRUE(reason.contains(QStringLiteral("org.freedesktop.secrets"))) << reason.toStdString();
    }
    for (const QString& line : console.lines()) EXPECT_FALSE(line.contains(value)) << line.toStdString();
    return;
  }
  {
    SCOPED_TRACE("bus-without-provider");
    const QString conf = busWithoutSecretService();
    ASSERT_FALSE(conf.isEmpty());
    expectChildPasses(QStringLiteral("SecureStoreNoKeyring.*"), QStringLiteral("bus-without-provider"), {},
                      {QStringLiteral("dbus-run-session"), QStringLiteral("--config-file=") + conf, QStringLiteral("--")});
  }
  const struct {
    const char* name;
    QList<QPair<QString, QString>> env;
  } cases[] = {
      // The secret service over a bus that is not there.
      {"no-bus", {}},
      // A KDE 4 desktop uses the wallet backend, the one with the plain-file fallback.
      {"kde-no-bus",
       {{QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE")},
        {QStringLiteral("KDE_SESSION_VERSION"), QStringLiteral("4")}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto env = c.env;
    env.append({QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                QStringLiteral("unix:path=") + testenv::scratchDir() + QStringLiteral("/no-such-bus")});
    expectChildPasses(QStringLiteral("SecureStoreNoKeyring.*"), QString::fromLatin1(c.name), env);
  }
}

QDBusMessage callSecrets(const QString& path, const QString& interface, const QString& method,
                         const QVariantList& args) {
  QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"), path,
                                                  interface, method);
  m.setArguments(args);
  return QDBusConnection::sessionBus().call(m, QDBus::Block, 10000);
}

// A keyring that is there but locked answers "not found" to the keychain library; the
// store must report that it could not ask, and keep refusing writes and removals.
TEST(SecureStoreLockedKeyring, ReportsFailureInsteadOfAnEmptyStore) {
  if (qEnvironmentVariableIsSet(kChildMode)) {
    const QString key = QStringLiteral("TOKEN_USER");
    const QString stored = uniqueSecret(QStringLiteral("beforelock"));
    const QString readKeyName = QStringLiteral("SALT_USER");
    const QString readValue = uniqueSecret(QStringLiteral("readbeforelock"));
    ASSERT_TRUE(writeKey(readKeyName, readValue));
    SecureStore::instance().clearCache();
    ASSERT_EQ(readKey(readKeyName).value, readValue);  // now known from a read
    ASSERT_TRUE(writeKey(key, stored));                 // and this one from a write

    const QDBusMessage alias = callSecrets(
        QStringLiteral("/org/freedesktop/secrets"), QStringLiteral("org.freedesktop.Secret.Service"),
        QStringLiteral("ReadAlias"), {QStringLiteral("default")});
    ASSERT_EQ(alias.type(), QDBusMessage::ReplyMessage) << alias.errorMessage().toStdString();
    const QDBusObjectPath collection = qdbus_cast<QDBusObjectPath>(alias.arguments().value(0));
    const QDBusMessage lock = callSecrets(
        QStringLiteral("/org/freedesktop/secrets"), QStringLiteral("org.freedesktop.Secret.Service"),
        QStringLiteral("Lock"), {QVariant::fromValue(QList<QDBusObjectPath>{collection})});
    ASSERT_EQ(lock.type(), QDBusMessage::ReplyMessage) << lock.errorMessage().toStdString();

    // What this process already knows stays usable; the keyring itself is now closed.
    EXPECT_EQ(readKey(key).value, stored);
    EXPECT_EQ(readKey(readKeyName).value, readValue);
    SecureStore::instance().clearCache();
    const SecureReadResult r = readKey(key);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.value.has_value());

    expectStoreRefuses(key, uniqueSecret(QStringLiteral("afterlock")));
    expectStoreRefuses(QStringLiteral("NEVER_WRITTEN"), uniqueSecret(QStringLiteral("locked")));
    return;
  }
  const QString wrapper = qEnvironmentVariable("LUMORA_KEYRING_WRAPPER");
  ASSERT_FALSE(wrapper.isEmpty()) << "run this program through tests/securestore/run_with_keyring.sh";
  // A keyring of its own: locking the shared one would spoil the other cases.
  expectChildPasses(QStringLiteral("SecureStoreLockedKeyring.*"), QStringLiteral("locked"), {}, {wrapper});
}

}  // namespace
