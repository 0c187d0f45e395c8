#include "vireo/preferences.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>
#include <memory>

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

Preferences::Preferences(QString path) : path_(std::move(path)) { load(); }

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

bool Preferences::save() {
  // The file holds the user's id and viewing history: readable by the user only.
  const QString dir = QFileInfo(path_).absolutePath();
  if (!QFileInfo::exists(dir) && QDir().mkpath(dir))
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QSaveFile f(path_);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  const QByteArray bytes = QJsonDocument(values_).toJson(QJsonDocument::Compact);
  if (f.write(bytes) != bytes.size()) {
    f.cancelWriting();
    return false;
  }
  return f.commit();
}

bool Preferences::put(const QString& key, const QJsonValue& value) {
  values_.insert(key, value);
  const bool saved = save();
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

bool Preferences::setString(const QString& key, const QString& value) { return put(key, value); }
bool Preferences::setInt(const QString& key, qint64 value) {
  return put(key, static_cast<double>(value));
}
bool Preferences::setBool(const QString& key, bool value) { return put(key, value); }

bool Preferences::remove(const QString& key) {
  values_.remove(key);
  const bool saved = save();
  notify(key);
  return saved;
}

}  // namespace vireo
