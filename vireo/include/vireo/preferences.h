#pragma once
// The process-wide key-value store. Keys are used exactly as given (they hold URLs), a
// write is visible to every later read at once, and every save replaces the file
// atomically once its bytes are on the disk, so a crash or a full disk mid-save leaves
// the previous file whole.
#include <QJsonObject>
#include <QString>
#include <functional>
#include <map>
#include <optional>

namespace vireo {

class Preferences {
 public:
  // Loaded once, from defaultPath(), on first use.
  static Preferences& instance();
  // "<app data>/preferences.json", the app-data folder named after the company and product.
  static QString defaultPath();
  // Replaces the process instance with one backed by `path` (tests, tools).
  static Preferences& openForTesting(const QString& path);

  bool containsKey(const QString& key) const;
  std::optional<QString> getString(const QString& key) const;
  std::optional<qint64> getInt(const QString& key) const;
  std::optional<bool> getBool(const QString& key) const;

  // What memory holds after a write that could not be saved: the new value, so the
  // session goes on with it, or the earlier one, for a caller that reports that nothing
  // was stored.
  enum class Unsaved { KeepNew, KeepEarlier };

  // Each returns whether the value reached the disk.
  bool setString(const QString& key, const QString& value, Unsaved unsaved = Unsaved::KeepNew);
  bool setInt(const QString& key, qint64 value, Unsaved unsaved = Unsaved::KeepNew);
  bool setBool(const QString& key, bool value, Unsaved unsaved = Unsaved::KeepNew);
  bool remove(const QString& key);

  // Called with the key after every write or remove, in the order they happen.
  using WriteListener = std::function<void(const QString& key)>;
  int addWriteListener(WriteListener listener);
  void removeWriteListener(int id);

  // Test seam: replaces the call that makes a written file durable (fsync), so that a
  // disk that fails only there can be played; an empty function restores the real one.
  static void setDiskSyncForTesting(std::function<bool(int fd)> sync);

  QString path() const { return path_; }
  // Where a corrupt file was moved on load, or empty.
  QString keptAsidePath() const { return keptAside_; }

 private:
  explicit Preferences(QString path);
  void load();
  bool save();
  bool put(const QString& key, const QJsonValue& value, Unsaved unsaved);

  QString path_;
  QString keptAside_;
  QJsonObject values_;
  std::map<int, WriteListener> listeners_;
  int nextListener_ = 0;
  bool failing_ = false;  // the last save failed; reported once per run of failures
  void notify(const QString& key);
};

}  // namespace vireo
