#pragma once
// The platform's credential store (the "secure_storage" plug-in). Values never touch
// the disk in the clear: there is no plaintext fallback. Reads are served from a
// write-through cache once a key has been read or written in this process.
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
  // The registered "secure_storage" plug-in.
  static SecureStore& instance();

  QCoro::Task<SecureReadResult> read(const QString& key);
  // Returns whether the store accepted the value.
  QCoro::Task<bool> write(const QString& key, const QString& value);
  // Returns whether the key is gone from the store (absent counts as gone).
  QCoro::Task<bool> remove(const QString& key);

  // Forgets the in-memory copies (tests; a new process starts with none).
  void clearCache();
  // The keychain service name the entries are filed under.
  static QString serviceName();
};

}  // namespace vireo
