#include "vireo/secure_store.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QHash>
#include <QMetaObject>
#include <QPair>
#include <QSet>
#include <coroutine>
#include <deque>
#include <map>
#include <memory>
#include <qt6keychain/keychain.h>

#include "vireo/print.h"

namespace vireo {
namespace {

// Stored values are kept off the console. Placeholders such as "0" (no token yet) are
// no secret, and hiding them would blank every such character in every later line.
void hideFromConsole(const QString& value) {
  if (value.size() >= 4) addSecret(value);
}

// Every job is made here, so none can ever be allowed to fall back to a plain file.
template <typename J>
J* makeJob(const QString& key) {
  auto* job = new J(SecureStore::serviceName());
  job->setInsecureFallback(false);
  job->setAutoDelete(true);
  job->setKey(key);
  return job;
}

struct JobOutcome {
  QKeychain::Error error = QKeychain::NoError;
  QString errorString;
  QString text;
};

// Starts the job and resumes once it finished. The outcome is copied inside the signal
// (the job deletes itself afterwards); resuming is queued so that the caller's code never
// runs inside the keychain's own signal emission. The library can report a job as finished
// twice (its plain-file path does): only the first report counts, a second resume would crash.
class JobAwaiter {
 public:
  explicit JobAwaiter(QKeychain::Job* job) : job_(job) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) {
    QObject::connect(job_, &QKeychain::Job::finished, job_, [this, h](QKeychain::Job* j) {
      outcome_.error = j->error();
      outcome_.errorString = j->errorString();
      if (auto* r = qobject_cast<QKeychain::ReadPasswordJob*>(j)) outcome_.text = r->textData();
      QMetaObject::invokeMethod(QCoreApplication::instance(), [h] { h.resume(); },
                                Qt::QueuedConnection);
    }, Qt::SingleShotConnection);
    job_->start();
  }
  JobOutcome await_resume() { return std::move(outcome_); }

 private:
  QKeychain::Job* job_;
  JobOutcome outcome_;
};

// One operation per key at a time, in call order, so that a read started while a write
// is under way answers with what that write left behind.
struct KeyGate {
  bool held = false;
  std::deque<std::coroutine_handle<>> waiters;
};

struct Outcome {
  enum class Kind { Done, Absent, Failed };
  Kind kind = Kind::Done;
  QString text;   // the value read
  QString error;  // why it failed
};

Outcome failed(QString why) { return Outcome{Outcome::Kind::Failed, {}, std::move(why)}; }

// Where the values live. Every operation suspends at least once, as a platform store does.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual QCoro::Task<Outcome> read(QString key) = 0;
  virtual QCoro::Task<Outcome> write(QString key, QString value) = 0;
  virtual QCoro::Task<Outcome> remove(QString key) = 0;
};

struct State {
  QHash<QString, QString> cache;   // only values known to be in the store
  std::map<QString, KeyGate> gates;  // node-based: references survive insertions
  std::shared_ptr<Backend> backend;
  QSet<QPair<int, QString>> failures;
  QHash<QString, QString> reasons;  // of each key's last failed operation
};

State& state() {
  static State s;
  return s;
}

class GateAwaiter {
 public:
  explicit GateAwaiter(KeyGate& gate) : gate_(gate) {}
  bool await_ready() noexcept {
    if (gate_.held) return false;
    gate_.held = true;
    return true;
  }
  void await_suspend(std::coroutine_handle<> h) { gate_.waiters.push_back(h); }
  void await_resume() const noexcept {}

 private:
  KeyGate& gate_;
};

// Holds a key's gate until destroyed; the next waiter inherits it.
class GateHold {
 public:
  explicit GateHold(QString key) : key_(std::move(key)) {}
  GateHold(const GateHold&) = delete;
  GateHold& operator=(const GateHold&) = delete;
  ~GateHold() {
    auto it = state().gates.find(key_);
    if (it == state().gates.end()) return;
    KeyGate& gate = it->second;
    if (gate.waiters.empty()) {
      state().gates.erase(it);
      return;
    }
    const std::coroutine_handle<> next = gate.waiters.front();
    gate.waiters.pop_front();
    QMetaObject::invokeMethod(QCoreApplication::instance(), [next] { next.resume(); },
                              Qt::QueuedConnection);
  }

 private:
  QString key_;
};

GateAwaiter enter(const QString& key) { return GateAwaiter(state().gates[key]); }

// Sends a call on the session bus and resumes with its reply (or error).
class BusCall {
 public:
  explicit BusCall(QDBusMessage call) : call_(std::move(call)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) {
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call_, 10000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [this, h](QDBusPendingCallWatcher* w) {
                       reply_ = w->reply();
                       w->deleteLater();
                       QMetaObject::invokeMethod(QCoreApplication::instance(), [h] { h.resume(); },
                                                 Qt::QueuedConnection);
                     }, Qt::SingleShotConnection);
  }
  QDBusMessage await_resume() { return std::move(reply_); }

 private:
  QDBusMessage call_;
  QDBusMessage reply_;
};

QVariant firstArgument(const QDBusMessage& reply) {
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
  return reply.arguments().constFirst();
}

// The secret service answers "not found" for entries in a locked collection, and deleting
// them "succeeds" without deleting anything. Ask it whether the default collection is
// locked, so that such answers are reported as failures rather than as an empty store.
// A service that is not running is left alone: the answer came from another backend.
QCoro::Task<bool> keyringLocked() {
  static const QString service = QStringLiteral("org.freedesktop.secrets");
  if (!QDBusConnection::sessionBus().isConnected()) co_return false;

  QDBusMessage owner = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
  owner << service;
  if (!firstArgument(co_await BusCall(owner)).toBool()) co_return false;

  QDBusMessage alias = QDBusMessage::createMethodCall(
      service, QStringLiteral("/org/freedesktop/secrets"),
      QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("ReadAlias"));
  alias << QStringLiteral("default");
  const QString path = qdbus_cast<QDBusObjectPath>(firstArgument(co_await BusCall(alias))).path();
  if (path.isEmpty() || path == QLatin1String("/")) co_return false;  // nothing stored yet

  QDBusMessage locked = QDBusMessage::createMethodCall(
      service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  locked << QStringLiteral("org.freedesktop.Secret.Collection") << QStringLiteral("Locked");
  co_return qdbus_cast<QDBusVariant>(firstArgument(co_await BusCall(locked))).variant().toBool();
}

const QString& lockedText() {
  static const QString text = QStringLiteral("The keyring is locked");
  return text;
}

// A failure is printed with the store's own reason and kept for the caller to ask about.
void report(const char* what, const QString& key, const QString& error) {
  state().reasons.insert(key, error);
  print(QStringLiteral("Secure store: could not %1 \"%2\": %3")
            .arg(QLatin1String(what), key, error));
}

// The platform's keyring through QtKeychain.
class KeychainBackend : public Backend {
 public:
  QCoro::Task<Outcome> read(QString key) override {
    const JobOutcome out = co_await JobAwaiter(makeJob<QKeychain::ReadPasswordJob>(key));
    switch (out.error) {
      case QKeychain::NoError: co_return Outcome{Outcome::Kind::Done, out.text, {}};
      case QKeychain::EntryNotFound:
        if (co_await keyringLocked()) co_return failed(lockedText());
        co_return Outcome{Outcome::Kind::Absent, {}, {}};
      default: co_return failed(out.errorString);
    }
  }
  QCoro::Task<Outcome> write(QString key, QString value) override {
    auto* job = makeJob<QKeychain::WritePasswordJob>(key);
    job->setTextData(value);
    const JobOutcome out = co_await JobAwaiter(job);
    if (out.error != QKeychain::NoError) co_return failed(out.errorString);
    co_return Outcome{};
  }
  QCoro::Task<Outcome> remove(QString key) override {
    const JobOutcome out = co_await JobAwaiter(makeJob<QKeychain::DeletePasswordJob>(key));
    if (out.error != QKeychain::NoError && out.error != QKeychain::EntryNotFound) co_return failed(out.errorString);
    if (co_await keyringLocked()) co_return failed(lockedText());
    co_return Outcome{};
  }
};

// Resumes on a later turn of the event loop.
struct NextTurn {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
  }
  void await_resume() const noexcept {}
};

class MemoryBackend : public Backend {
 public:
  QCoro::Task<Outcome> read(QString key) override {
    co_await NextTurn();
    const auto it = values.constFind(key);
    if (it == values.constEnd()) co_return Outcome{Outcome::Kind::Absent, {}, {}};
    co_return Outcome{Outcome::Kind::Done, *it, {}};
  }
  QCoro::Task<Outcome> write(QString key, QString value) override {
    co_await NextTurn();
    values.insert(key, value);
    co_return Outcome{};
  }
  QCoro::Task<Outcome> remove(QString key) override {
    co_await NextTurn();
    values.remove(key);
    co_return Outcome{};
  }
  QHash<QString, QString> values;
};

std::shared_ptr<Backend> backend() {
  if (!state().backend) state().backend = std::make_shared<KeychainBackend>();
  return state().backend;
}

bool seamRefuses(SecureStore::Operation op, const QString& key) {
  return state().failures.contains({static_cast<int>(op), key});
}

const QString& refusedText() {
  static const QString text = QStringLiteral("The store refused the operation");
  return text;
}

}  // namespace

SecureStore& SecureStore::instance() {
  static SecureStore store;
  return store;
}

QString SecureStore::serviceName() {
  const QString org = QCoreApplication::organizationName();
  const QString app = QCoreApplication::applicationName();
  if (org.isEmpty()) return app;
  if (app.isEmpty()) return org;
  return org + QLatin1Char('.') + app;
}

void SecureStore::clearCache() { state().cache.clear(); }

void SecureStore::useMemoryBackend() {
  state().backend = std::make_shared<MemoryBackend>();
  state().cache.clear();
}

QHash<QString, QString> SecureStore::memoryBackendValues() const {
  auto* memory = dynamic_cast<MemoryBackend*>(state().backend.get());
  return memory ? memory->values : QHash<QString, QString>();
}

void SecureStore::failFor(Operation operation, const QString& key) {
  state().failures.insert({static_cast<int>(operation), key});
}

void SecureStore::clearFailures() { state().failures.clear(); }

QCoro::Task<SecureReadResult> SecureStore::read(const QString& key) {
  const QString k = key;  // the caller's string may not outlive the first suspension
  co_await enter(k);
  GateHold hold(k);
  if (seamRefuses(Operation::Read, k)) {
    report("read", k, refusedText());
    co_return SecureReadResult{std::nullopt, false, refusedText()};
  }
  if (auto it = state().cache.constFind(k); it != state().cache.constEnd()) {
    state().reasons.remove(k);
    co_return SecureReadResult{*it, true, {}};
  }

  // Held here: the backend may be swapped while this read waits.
  const std::shared_ptr<Backend> store = backend();
  const Outcome out = co_await store->read(k);
  SecureReadResult result;
  if (out.kind != Outcome::Kind::Failed) state().reasons.remove(k);
  switch (out.kind) {
    case Outcome::Kind::Done:
      hideFromConsole(out.text);
      state().cache.insert(k, out.text);
      result.value = out.text;
      break;
    case Outcome::Kind::Absent:
      break;  // not remembered: a keyring may be unlocked later
    case Outcome::Kind::Failed:
      result.ok = false;
      result.error = out.error;
      report("read", k, out.error);
      break;
  }
  co_return result;
}

QCoro::Task<bool> SecureStore::write(const QString& key, const QString& value) {
  const QString k = key;
  const QString v = value;
  hideFromConsole(v);
  co_await enter(k);
  GateHold hold(k);
  Outcome out;
  if (seamRefuses(Operation::Write, k)) {
    out = failed(refusedText());
  } else {
    const std::shared_ptr<Backend> store = backend();
    out = co_await store->write(k, v);
  }
  if (out.kind != Outcome::Kind::Failed) {
    state().cache.insert(k, v);
    state().reasons.remove(k);
    co_return true;
  }
  // What the store holds now is unknown: let the next read ask it.
  state().cache.remove(k);
  report("write", k, out.error);
  co_return false;
}

QCoro::Task<bool> SecureStore::remove(const QString& key) {
  const QString k = key;
  co_await enter(k);
  GateHold hold(k);
  Outcome out;
  if (seamRefuses(Operation::Remove, k)) {
    out = failed(refusedText());
  } else {
    const std::shared_ptr<Backend> store = backend();
    out = co_await store->remove(k);
  }
  state().cache.remove(k);
  if (out.kind == Outcome::Kind::Failed) {
    report("remove", k, out.error);
    co_return false;
  }
  state().reasons.remove(k);
  co_return true;
}

QString SecureStore::failureReason(const QString& key) const { return state().reasons.value(key); }

}  // namespace vireo
