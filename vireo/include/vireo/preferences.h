#pragma once
// The process-wide key-value store. Keys are used exactly as given (they hold URLs), a
// write is visible to every later read at once, and every save replaces the file
// atomically once its bytes are on the disk, so a crash or a full disk mid-save leaves
// the previous file whole.
#include <QJsonObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vireo {

class Preferences {
 public:
  // Loaded once, from defaultPath(), on first use.
  static Preferences& instance();
  // "<app data>/preferences.json", the app-data folder named after the company and product.
  static QString defaultPath();
  // Replaces the process instance with one backed by `path` (tests, tools).
  static Preferences& openForTesting(const QString& path);
  ~Preferences();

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

  // Writes each value whose key is absent (present values stay), all with one save made
  // on a worker thread: the values are visible to every read at once, and the caller
  // does not wait for the disk. A failed save is printed like any other; the earlier
  // file stays whole. Returns the keys written, in order.
  using Defaults = std::vector<std::pair<QString, QJsonValue>>;
  QStringList putDefaults(const Defaults& defaults);
  // Waits for every save begun on a worker so far (tests; the store's end).
  void waitForSaves();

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

  // Shared with the workers' saves, which must never put an older state over a newer one.
  struct Writer;

 private:
  explicit Preferences(QString path);
  void load();
  bool save();
  void saveOnWorker();
  bool put(const QString& key, const QJsonValue& value, Unsaved unsaved);

  QString path_;
  QString keptAside_;
  QJsonObject values_;
  std::map<int, WriteListener> listeners_;
  int nextListener_ = 0;
  std::shared_ptr<Writer> writer_;
  void notify(const QString& key);
};

}  // namespace vireo
