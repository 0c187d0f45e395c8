#include "vireo/preferences.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThreadPool>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <cstring>
#include <memory>
#ifndef Q_OS_WIN
#include <unistd.h>
#endif

#include "vireo/print.h"

namespace vireo {
namespace {
std::unique_ptr<Preferences>& slot() {
  static std::unique_ptr<Preferences> p;
  return p;
}
}  // namespace

Preferences& Preferences::instance() {
  if (!slot()) slot().reset(new Preferences(defaultPath()));
  return *slot();
}

Preferences& Preferences::openForTesting(const QString& path) {
  slot().reset(new Preferences(path));
  return *slot();
}

QString Preferences::defaultPath() {
  // AppDataLocation is "<roaming data>/<organisation>/<application>".
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  return dir + QStringLiteral("/preferences.json");
}

// Saves are numbered as they are asked for; one that comes to the disk after a later one
// was tried is dropped, so a worker's save never puts an older state over a newer one.
struct Preferences::Writer {
  // Writes `bytes` as save `number`, unless a later save was tried already.
  bool write(quint64 number, const QString& path, const QByteArray& bytes);
  std::mutex mutex;
  std::condition_variable idle;
  quint64 asked = 0;  // the calling thread's count
  quint64 tried = 0;
  int pending = 0;    // saves handed to workers, not yet ended
  bool failing = false;  // the last save failed; reported once per run of failures
};

Preferences::Preferences(QString path) : path_(std::move(path)), writer_(std::make_shared<Writer>()) { load(); }

Preferences::~Preferences() { waitForSaves(); }

void Preferences::load() {
  QFile f(path_);
  if (!f.exists()) return;
  if (!f.open(QIODevice::ReadOnly)) {
    print(QStringLiteral("Preferences could not be read: ") + f.errorString());
    return;
  }
  const QByteArray bytes = f.readAll();
  f.close();
  QJsonParseError err{};
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
  if (err.error == QJsonParseError::NoError && doc.isObject()) {
    values_ = doc.object();
    return;
  }
  // Never drop a damaged file silently: keep it beside the new one for recovery.
  keptAside_ = path_ + QStringLiteral(".corrupt-") +
               QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz"));
  if (QFile::rename(path_, keptAside_))
    print(QStringLiteral("Preferences file was damaged; kept aside as ") + keptAside_);
  else
    print(QStringLiteral("Preferences file was damaged and could not be moved: ") + path_);
}

namespace {
std::function<bool(int)>& syncSeam() {
  static std::function<bool(int)> seam;
  return seam;
}

bool syncToDisk([[maybe_unused]] int fd) {
  if (syncSeam()) return syncSeam()(fd);
#ifdef Q_OS_WIN
  return true;  // there QSaveFile's commit flushes the file's buffers itself
#else
  return ::fsync(fd) == 0;
#endif
}

// The new content goes to a temporary file beside the old one, which is replaced only
// once every byte is known to be on the disk. QSaveFile's own commit ignores a failed sync.
QString writeWhole(const QString& path, const QByteArray& bytes) {
  // The file holds the user's id and viewing history: readable by the user only.
  const QString dir = QFileInfo(path).absolutePath();
  if (!QFileInfo::exists(dir) && QDir().mkpath(dir))
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QSaveFile f(path);
  // The system's reason, where there is one, says more than Qt's text for a failed write.
  auto why = [&f] { return errno ? QString::fromLocal8Bit(std::strerror(errno)) : f.errorString(); };
  errno = 0;
  if (!f.open(QIODevice::WriteOnly)) return f.errorString();
  f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  errno = 0;
  if (f.write(bytes) != bytes.size() || !f.flush() || !syncToDisk(f.handle())) {
    const QString reason = why();
    f.cancelWriting();
    return reason;
  }
  errno = 0;
  if (!f.commit()) return why();
  return {};
}
}  // namespace

void Preferences::setDiskSyncForTesting(std::function<bool(int)> sync) { syncSeam() = std::move(sync); }

bool Preferences::Writer::write(quint64 number, const QString& path, const QByteArray& bytes) {
  std::lock_guard lock(mutex);
  if (number < tried) return true;  // a later state was tried: it stands for this one
  tried = number;
  const QString error = writeWhole(path, bytes);
  if (error.isEmpty()) {
    if (failing) print(QStringLiteral("Preferences are saved again"));
    failing = false;
    return true;
  }
  if (!failing) print(QStringLiteral("Preferences could not be saved, the file keeps its earlier values: ") + error);
  failing = true;
  return false;
}

bool Preferences::save() {
  return writer_->write(++writer_->asked, path_, QJsonDocument(values_).toJson(QJsonDocument::Compact));
}

void Preferences::saveOnWorker() {
  {
    std::lock_guard lock(writer_->mutex);
    ++writer_->pending;
  }
  QThreadPool::globalInstance()->start(
      [w = writer_, number = ++writer_->asked, path = path_,
       bytes = QJsonDocument(values_).toJson(QJsonDocument::Compact)] {
        w->write(number, path, bytes);
        std::lock_guard lock(w->mutex);
        if (--w->pending == 0) w->idle.notify_all();
      });
}

void Preferences::waitForSaves() {
  std::unique_lock lock(writer_->mutex);
  writer_->idle.wait(lock, [this] { return writer_->pending == 0; });
}

QStringList Preferences::putDefaults(const Defaults& defaults) {
  QStringList written;
  for (const auto& [key, value] : defaults) {
    if (values_.contains(key)) continue;
    values_.insert(key, value);
    written.append(key);
  }
  if (written.isEmpty()) return written;
  saveOnWorker();
  for (const QString& key : written) notify(key);
  return written;
}

bool Preferences::put(const QString& key, const QJsonValue& value, Unsaved unsaved) {
  const QJsonValue earlier = values_.value(key);
  values_.insert(key, value);
  const bool saved = save();
  if (!saved && unsaved == Unsaved::KeepEarlier) {
    if (earlier.isUndefined()) values_.remove(key);
    else values_.insert(key, earlier);
  }
  notify(key);
  return saved;
}

int Preferences::addWriteListener(WriteListener listener) {
  listeners_.emplace(++nextListener_, std::move(listener));
  return nextListener_;
}

void Preferences::removeWriteListener(int id) { listeners_.erase(id); }

void Preferences::notify(const QString& key) {
  // A listener may remove itself while being told.
  const auto copy = listeners_;
  for (const auto& [id, fn] : copy) fn(key);
}

bool Preferences::containsKey(const QString& key) const { return values_.contains(key); }

std::optional<QString> Preferences::getString(const QString& key) const {
  const QJsonValue v = values_.value(key);
  if (!v.isString()) return std::nullopt;
  return v.toString();
}

std::optional<qint64> Preferences::getInt(const QString& key) const {
  const QJsonValue v = values_.value(key);
  if (!v.isDouble()) return std::nullopt;
  const double d = v.toDouble();
  if (d != static_cast<double>(static_cast<qint64>(d))) return std::nullopt;
  return static_cast<qint64>(d);
}

std::optional<bool> Preferences::getBool(const QString& key) const {
  const QJsonValue v = values_.value(key);
  if (!v.isBool()) return std::nullopt;
  return v.toBool();
}

bool Preferences::setString(const QString& key, const QString& value, Unsaved unsaved) {
  return put(key, value, unsaved);
}
bool Preferences::setInt(const QString& key, qint64 value, Unsaved unsaved) {
  return put(key, static_cast<double>(value), unsaved);
}
bool Preferences::setBool(const QString& key, bool value, Unsaved unsaved) { return put(key, value, unsaved); }

bool Preferences::remove(const QString& key) {
  values_.remove(key);
  const bool saved = save();
  notify(key);
  return saved;
}

}  // namespace vireo
