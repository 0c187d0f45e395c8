#pragma once
// The platform's credential store (the "secure_storage" plug-in). Values never touch
// the disk in the clear: there is no plaintext fallback. Reads are served from a
// write-through cache once a key has been read or written in this process.
#include <QHash>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vireo {

struct SecureReadResult {
  std::optional<QString> value;  // none when the key is absent
  bool ok = true;                // false when the store could not be asked
  QString error;
};

class SecureStore {
 public:
  enum class Operation { Read, Write, Remove };

  // The registered "secure_storage" plug-in.
  static SecureStore& instance();

  QCoro::Task<SecureReadResult> read(const QString& key);
  // Returns whether the store accepted the value.
  QCoro::Task<bool> write(const QString& key, const QString& value);
  // Returns whether the key is gone from the store (absent counts as gone).
  QCoro::Task<bool> remove(const QString& key);

  // Why the last operation on `key` failed, in the store's own words (never a value);
  // empty when it succeeded. The console has the same reason.
  QString failureReason(const QString& key) const;

  // Forgets the in-memory copies (tests; a new process starts with none).
  void clearCache();
  // The keychain service name the entries are filed under.
  static QString serviceName();

  // For tests of the store's users. The values then live in this process only, as a
  // keyring would hold them: clearCache() keeps them. Starts empty on each call.
  void useMemoryBackend();
  // What the memory backend holds, as another process would find it in a keyring.
  QHash<QString, QString> memoryBackendValues() const;
  // Test seam: `operation` on `key` fails as a store that refuses it would (the read
  // even when the value is cached), over either backend, until cleared.
  void failFor(Operation operation, const QString& key);
  void clearFailures();
};

}  // namespace vireo
