// The preferences store: exact keys, values of three kinds, writes visible at once,
// atomic saves and a damaged file kept for recovery.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFileInfo>
#include <QThread>
#include <QThreadPool>
#include <cerrno>
#include <future>
#include <csignal>
#include <cstring>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vireo/preferences.h>
#include <vireo/print.h>

#include "faulty_folder.h"
#include "test_env.h"

namespace {

using vireo::Preferences;

QString freshPath() { return testenv::scratchDir() + QStringLiteral("/prefs.json"); }

QJsonObject readFileObject(const QString& path, bool* ok) {
  QFile f(path);
  *ok = false;
  if (!f.open(QIODevice::ReadOnly)) return {};
  QJsonParseError err{};
  const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
  *ok = err.error == QJsonParseError::NoError && doc.isObject();
  return doc.object();
}

// Keys as the player and the launcher make them: whole URLs with every character that a
// settings format might treat as a separator, escape or group.
const QString kUrlKeys[] = {
    QStringLiteral("resume_https://h/a b?x=1&y=%2F"),
    QStringLiteral("last_position_https://cdn.example:8443/v/Épisode 1/index.m3u8?token=a+b=="),
    QStringLiteral("last_source_index_http://h/p\\q/r;s,t#frag"),
    QStringLiteral("resume_https://h/[group]/\"quoted\"/tab\there/\u65e5\u672c"),
    QStringLiteral("resume_https://h/a b?x=1&y=%2f"),  // differs from the first only in case
    QStringLiteral("api_url"),
};

TEST(Preferences, UrlKeysSurviveAReloadByteForByte) {
  const QString path = freshPath();
  {
    Preferences& p = Preferences::openForTesting(path);
    int i = 0;
    for (const QString& key : kUrlKeys) EXPECT_TRUE(p.setInt(key, 1000 + i++)) << qPrintable(key);
  }
  Preferences& reloaded = Preferences::openForTesting(path);
  int i = 0;
  for (const QString& key : kUrlKeys) {
    EXPECT_TRUE(reloaded.containsKey(key)) << qPrintable(key);
    EXPECT_EQ(reloaded.getInt(key), std::optional<qint64>(1000 + i++)) << qPrintable(key);
  }
  // Nothing else appeared: no key was split, grouped or normalised into another.
  bool ok = false;
  const QJsonObject onDisk = readFileObject(path, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(onDisk.size(), static_cast<qsizetype>(std::size(kUrlKeys)));
  for (const QString& key : kUrlKeys) EXPECT_TRUE(onDisk.contains(key)) << qPrintable(key);
}

TEST(Preferences, ValuesKeepTheirKindAndAWrongKindReadsAsAbsent) {
  const QString path = freshPath();
  {
    Preferences& p = Preferences::openForTesting(path);
    p.setInt(QStringLiteral("subtitle_size"), 33);
    p.setInt(QStringLiteral("big"), 9007199254740991LL);  // the largest exact one
    p.setInt(QStringLiteral("negative"), -5);
    p.setBool(QStringLiteral("LOGGED_USER"), true);
    p.setBool(QStringLiteral("subtitle_enabled"), false);
    p.setString(QStringLiteral("api_name"), QStringLiteral("Halvex Video"));
    p.setString(QStringLiteral("empty"), QString());
    p.setString(QStringLiteral("digits"), QStringLiteral("40"));
  }
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "before reload" : "after reload");
    Preferences& p = pass == 0 ? Preferences::instance() : Preferences::openForTesting(path);
    EXPECT_EQ(p.getInt(QStringLiteral("subtitle_size")), std::optional<qint64>(33));
    EXPECT_EQ(p.getInt(QStringLiteral("big")), std::optional<qint64>(9007199254740991LL));
    EXPECT_EQ(p.getInt(QStringLiteral("negative")), std::optional<qint64>(-5));
    EXPECT_EQ(p.getBool(QStringLiteral("LOGGED_USER")), std::optional<bool>(true));
    EXPECT_EQ(p.getBool(QStringLiteral("subtitle_enabled")), std::optional<bool>(false));
    EXPECT_EQ(p.getString(QStringLiteral("api_name")), std::optional<QString>(QStringLiteral("Halvex Video")));
    EXPECT_EQ(p.getString(QStringLiteral("empty")), std::optional<QString>(QString()));
    EXPECT_TRUE(p.containsKey(QStringLiteral("empty")));
    // The kind is part of the value: text "40" is not the integer 40, and so on.
    EXPECT_EQ(p.getInt(QStringLiteral("digits")), std::nullopt);
    EXPECT_EQ(p.getString(QStringLiteral("subtitle_size")), std::nullopt);
    EXPECT_EQ(p.getBool(QStringLiteral("subtitle_size")), std::nullopt);
    EXPECT_EQ(p.getInt(QStringLiteral("LOGGED_USER")), std::nullopt);
    EXPECT_EQ(p.getString(QStringLiteral("absent")), std::nullopt);
    EXPECT_FALSE(p.containsKey(QStringLiteral("absent")));
  }
}

TEST(Preferences, AWriteIsVisibleAtOnceAndARemoveIsSaved) {
  const QString path = freshPath();
  Preferences& p = Preferences::openForTesting(path);
  p.setString(QStringLiteral("api_url"), QStringLiteral("https://one.example"));
  EXPECT_EQ(Preferences::instance().getString(QStringLiteral("api_url")),
            std::optional<QString>(QStringLiteral("https://one.example")));
  p.setString(QStringLiteral("api_url"), QStringLiteral("https://two.example"));
  EXPECT_EQ(Preferences::instance().getString(QStringLiteral("api_url")),
            std::optional<QString>(QStringLiteral("https://two.example")));
  // The same value is on disk already, without any event loop turn.
  bool ok = false;
  EXPECT_EQ(readFileObject(path, &ok).value(QStringLiteral("api_url")).toString(), QStringLiteral("https://two.example"));
  EXPECT_TRUE(ok);

  p.setInt(QStringLiteral("ID_USER"), 7);
  EXPECT_TRUE(p.remove(QStringLiteral("ID_USER")));
  EXPECT_FALSE(p.containsKey(QStringLiteral("ID_USER")));
  EXPECT_FALSE(Preferences::openForTesting(path).containsKey(QStringLiteral("ID_USER")));
}

TEST(Preferences, AFolderThatDoesNotExistYetIsMade) {
  const QString path = testenv::scratchDir() + QStringLiteral("/a/b/c/prefs.json");
  EXPECT_TRUE(Preferences::openForTesting(path).setBool(QStringLiteral("ip_access"), true));
  EXPECT_EQ(Preferences::openForTesting(path).getBool(QStringLiteral("ip_access")), std::optional<bool>(true));
}

struct Damage {
  const char* what;
  QByteArray bytes;
};

void PrintTo(const Damage& c, std::ostream* os) { *os << c.what; }

class PreferencesDamagedFile : public ::testing::TestWithParam<Damage> {};

TEST_P(PreferencesDamagedFile, IsKeptAsideAndReportedNeverLost) {
  const QString path = freshPath();
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(GetParam().bytes);
  }
  vireo::PrintCapture capture;
  Preferences& p = Preferences::openForTesting(path);
  EXPECT_FALSE(p.containsKey(QStringLiteral("api_url")));
  const QString aside = p.keptAsidePath();
  ASSERT_FALSE(aside.isEmpty());
  QFile kept(aside);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), GetParam().bytes);
  EXPECT_TRUE(capture.contains(aside)) << qPrintable(capture.lines().join(QLatin1Char('\n')));

  // The store works on, and a later save does not touch the kept copy.
  EXPECT_TRUE(p.setString(QStringLiteral("api_url"), QStringLiteral("https://h")));
  EXPECT_EQ(Preferences::openForTesting(path).getString(QStringLiteral("api_url")),
            std::optional<QString>(QStringLiteral("https://h")));
  kept.close();
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PreferencesDamagedFile,
    ::testing::Values(Damage{"truncated", QByteArray("{\"api_url\":\"https://h\",\"api_na")},
                      Damage{"not_an_object", QByteArray("[1,2,3]")},
                      Damage{"binary", QByteArray("\x00\xff\xfe garbage", 12)},
                      Damage{"empty", QByteArray()}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.what); });

// A process that is killed while it saves leaves a file that parses and holds one whole
// state: the one before the interrupted save or the one after it.
TEST(Preferences, AKillMidSaveLosesNothing) {
  const QString path = freshPath();
  const QString urlKey = QStringLiteral("resume_https://h/a b?x=1&y=%2F");
  {
    Preferences& p = Preferences::openForTesting(path);
    p.setString(urlKey, QStringLiteral("kept"));
  }
  // A large value makes every save take long enough for the kill to land inside one.
  const QString ballast(200000, QLatin1Char('x'));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Preferences& p = Preferences::openForTesting(path);
    for (qint64 i = 1;; ++i) {
      p.setString(QStringLiteral("ballast"), ballast + QString::number(i));
      p.setInt(QStringLiteral("first"), i);
      p.setInt(QStringLiteral("second"), i);
    }
    ::_exit(0);
  }
  // Let it save a good number of times, then kill it without warning.
  bool ok = false;
  const bool running = testenv::waitUntil(
      [&] {
        bool parsed = false;
        const QJsonObject o = readFileObject(path, &parsed);
        return parsed && o.value(QStringLiteral("second")).toInteger() >= 20;
      },
      20000);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(running) << "the writer never got going";

  const QJsonObject o = readFileObject(path, &ok);
  ASSERT_TRUE(ok) << "the file does not parse after the kill";
  EXPECT_EQ(o.value(urlKey).toString(), QStringLiteral("kept"));
  const qint64 first = o.value(QStringLiteral("first")).toInteger();
  const qint64 second = o.value(QStringLiteral("second")).toInteger();
  EXPECT_GE(second, 20);
  EXPECT_TRUE(first == second || first == second + 1) << first << " " << second;
  const QString b = o.value(QStringLiteral("ballast")).toString();
  EXPECT_TRUE(b == ballast + QString::number(first) || b == ballast + QString::number(first + 1));

  Preferences& reloaded = Preferences::openForTesting(path);
  EXPECT_TRUE(reloaded.keptAsidePath().isEmpty());
  EXPECT_EQ(reloaded.getString(urlKey), std::optional<QString>(QStringLiteral("kept")));
}

QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

struct FaultCase {
  const char* name;
  testenv::DiskFault fault;
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class PreferencesOnAFailingDisk : public ::testing::TestWithParam<FaultCase> {};

// A save that cannot be written completely keeps the earlier file byte for byte, says so,
// and the store goes on; once the disk takes writes again, nothing of the session is lost.
TEST_P(PreferencesOnAFailingDisk, KeepsTheEarlierFileAndReportsTheFailure) {
  testenv::FaultyFolder folder(GetParam().fault);
  if (!folder.usable()) GTEST_SKIP() << qPrintable(folder.whyNot());
  const QString path = folder.path() + QStringLiteral("/prefs.json");
  Preferences& p = Preferences::openForTesting(path);
  ASSERT_TRUE(p.setString(QStringLiteral("api_url"), QStringLiteral("https://first.example/api/")));
  ASSERT_TRUE(p.setInt(QStringLiteral("resume_https://h/a b?x=1"), 4200));
  ASSERT_TRUE(p.setBool(QStringLiteral("ip_access"), true));
  const QByteArray before = fileBytes(path);
  const QStringList filesBefore = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);

  ASSERT_TRUE(folder.arm());
  vireo::PrintCapture printed;
  // Large enough that no file system could take it in one piece by chance.
  const QString big(64 * 1024, QLatin1Char('x'));
  EXPECT_FALSE(p.setString(QStringLiteral("api_url"), QStringLiteral("https://second.example/api/")));
  EXPECT_FALSE(p.setString(QStringLiteral("korvane_continue_watching"), big));
  EXPECT_FALSE(p.setBool(QStringLiteral("ip_access"), false, Preferences::Unsaved::KeepEarlier));
  EXPECT_FALSE(p.remove(QStringLiteral("resume_https://h/a b?x=1")));
  folder.disarm();

  EXPECT_EQ(fileBytes(path), before) << "the earlier file was touched";
  // No half-written copy is left beside it.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), filesBefore);
  const QStringList lines = printed.lines();
  EXPECT_EQ(lines.filter(QStringLiteral("Preferences could not be saved")).size(), 1)
      << qPrintable(lines.join(QLatin1Char('\n')));
  // The session goes on with what it was told, except where the caller asked otherwise.
  EXPECT_EQ(p.getString(QStringLiteral("api_url")), std::optional<QString>(QStringLiteral("https://second.example/api/")));
  EXPECT_EQ(p.getBool(QStringLiteral("ip_access")), std::optional<bool>(true));
  EXPECT_FALSE(p.containsKey(QStringLiteral("resume_https://h/a b?x=1")));

  // The next save that fits writes the whole session.
  EXPECT_TRUE(p.setInt(QStringLiteral("subtitle_size"), 40));
  EXPECT_TRUE(printed.contains(QStringLiteral("Preferences are saved again")));
  Preferences& reloaded = Preferences::openForTesting(path);
  EXPECT_TRUE(reloaded.keptAsidePath().isEmpty());
  EXPECT_EQ(reloaded.getString(QStringLiteral("api_url")), std::optional<QString>(QStringLiteral("https://second.example/api/")));
  EXPECT_EQ(reloaded.getString(QStringLiteral("korvane_continue_watching")), std::optional<QString>(big));
  EXPECT_EQ(reloaded.getBool(QStringLiteral("ip_access")), std::optional<bool>(true));
  EXPECT_EQ(reloaded.getInt(QStringLiteral("subtitle_size")), std::optional<qint64>(40));
}

INSTANTIATE_TEST_SUITE_P(Faults, PreferencesOnAFailingDisk,
                         ::testing::Values(FaultCase{"full", testenv::DiskFault::Full},
                                           FaultCase{"file_size_limit", testenv::DiskFault::FileSizeLimit},
                                           FaultCase{"read_only_folder", testenv::DiskFault::ReadOnly}),
                         [](const ::testing::TestParamInfo<FaultCase>& i) { return std::string(i.param.name); });

// Some file systems take every byte and only fail when asked to make them durable: the
// earlier file must survive that as well.
TEST(Preferences, ASyncThatFailsKeepsTheEarlierFile) {
  const QString path = freshPath();
  Preferences& p = Preferences::openForTesting(path);
  ASSERT_TRUE(p.setString(QStringLiteral("api_url"), QStringLiteral("https://first.example/api/")));
  const QByteArray before = fileBytes(path);
  int syncs = 0;
  Preferences::setDiskSyncForTesting([&](int) {
    ++syncs;
    errno = EIO;
    return false;
  });
  vireo::PrintCapture printed;
  EXPECT_FALSE(p.setString(QStringLiteral("api_url"), QStringLiteral("https://second.example/api/")));
  Preferences::setDiskSyncForTesting({});
  EXPECT_EQ(syncs, 1);
  EXPECT_EQ(fileBytes(path), before);
  EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList{QStringLiteral("prefs.json")});
  EXPECT_TRUE(printed.contains(QString::fromLocal8Bit(std::strerror(EIO))))
      << qPrintable(printed.lines().join(QLatin1Char('\n')));
  EXPECT_TRUE(p.setString(QStringLiteral("api_name"), QStringLiteral("Korvane")));
  EXPECT_EQ(Preferences::openForTesting(path).getString(QStringLiteral("api_url")),
            std::optional<QString>(QStringLiteral("https://second.example/api/")));
}

TEST(Preferences, AWriteThatMustNotOutliveAFailedSaveLeavesAnAbsentKeyAbsent) {
  testenv::FaultyFolder folder(testenv::DiskFault::FileSizeLimit);
  const QString path = folder.path() + QStringLiteral("/prefs.json");
  Preferences& p = Preferences::openForTesting(path);
  ASSERT_TRUE(p.setString(QStringLiteral("api_name"), QStringLiteral("Korvane")));
  ASSERT_TRUE(folder.arm());
  EXPECT_FALSE(p.setBool(QStringLiteral("ip_access"), true, Preferences::Unsaved::KeepEarlier));
  folder.disarm();
  EXPECT_FALSE(p.containsKey(QStringLiteral("ip_access")));
}

// Start-up defaults: written where absent, all in one save, which the caller does not wait for.
TEST(Preferences, DefaultsGoToTheDiskInOneSaveTheCallerDoesNotWaitFor) {
  const QString path = freshPath();
  Preferences& p = Preferences::openForTesting(path);
  ASSERT_TRUE(p.setInt(QStringLiteral("subtitle_size"), 40));
  QStringList told;
  p.addWriteListener([&](const QString& key) { told.append(key); });
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::vector<QThread*> syncThreads;
  Preferences::setDiskSyncForTesting([&](int fd) {
    syncThreads.push_back(QThread::currentThread());
    // Bounded: a save made on the calling thread would otherwise hold the test for good.
    released.wait_for(std::chrono::seconds(10));
    return ::fsync(fd) == 0;
  });
  const QStringList written = p.putDefaults({{QStringLiteral("subtitle_size"), 33},
                                             {QStringLiteral("subtitle_color"), 1},
                                             {QStringLiteral("subtitle_enabled"), false}});
  // Back before the disk has the values, which every read sees already.
  EXPECT_EQ(written, (QStringList{QStringLiteral("subtitle_color"), QStringLiteral("subtitle_enabled")}));
  EXPECT_EQ(told, written);
  EXPECT_EQ(p.getInt(QStringLiteral("subtitle_size")), std::optional<qint64>(40));
  EXPECT_EQ(p.getInt(QStringLiteral("subtitle_color")), std::optional<qint64>(1));
  EXPECT_EQ(p.getBool(QStringLiteral("subtitle_enabled")), std::optional<bool>(false));
  release.set_value();
  p.waitForSaves();
  Preferences::setDiskSyncForTesting({});
  ASSERT_EQ(syncThreads.size(), 1u);
  EXPECT_NE(syncThreads[0], QThread::currentThread());
  bool ok = false;
  const QJsonObject saved = readFileObject(path, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(saved.value(QStringLiteral("subtitle_size")).toInt(), 40);
  EXPECT_EQ(saved.value(QStringLiteral("subtitle_color")).toInt(), 1);
  EXPECT_EQ(saved.value(QStringLiteral("subtitle_enabled")), QJsonValue(false));

  // All present: nothing written, nothing saved.
  const QByteArray before = fileBytes(path);
  EXPECT_TRUE(p.putDefaults({{QStringLiteral("subtitle_color"), 2}}).isEmpty());
  p.waitForSaves();
  EXPECT_EQ(fileBytes(path), before);
  EXPECT_EQ(p.getInt(QStringLiteral("subtitle_color")), std::optional<qint64>(1));
}

// A save on a worker that comes to the disk after a later save must not put its older
// state over the newer one.
TEST(Preferences, ALateSaveOnAWorkerNeverUndoesALaterWrite) {
  const QString path = freshPath();
  Preferences& p = Preferences::openForTesting(path);
  QThreadPool* pool = QThreadPool::globalInstance();
  const int threads = pool->maxThreadCount();
  pool->setMaxThreadCount(1);
  // The pool's one thread is held, so the defaults' save waits behind it.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  pool->start([released] { released.wait_for(std::chrono::seconds(10)); });
  p.putDefaults({{QStringLiteral("subtitle_size"), 33}});
  ASSERT_TRUE(p.setString(QStringLiteral("api_url"), QStringLiteral("https://chosen.example/api/")));
  release.set_value();
  p.waitForSaves();
  pool->waitForDone();
  pool->setMaxThreadCount(threads);
  Preferences& reloaded = Preferences::openForTesting(path);
  EXPECT_EQ(reloaded.getString(QStringLiteral("api_url")), std::optional<QString>(QStringLiteral("https://chosen.example/api/")));
  EXPECT_EQ(reloaded.getInt(QStringLiteral("subtitle_size")), std::optional<qint64>(33));
}

}  // namespace
