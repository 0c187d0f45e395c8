/*
 * Reads and clears the stored user, whose values are split between the preferences and the secure
 * store. isSecureKey() decides the split, and logoutUser() uses it so that its preference loop
 * passes over the two keys already deleted from the secure store.
 */
#include "account/user_session.h"

#include <vireo/preferences.h>
#include <vireo/secure_store.h>

namespace account {

QStringList userKeys() {
  return {kIdUser,      kSaltUser,  kTokenUser, kNameUser,   kTypeUser, kUsernameUser,
          kImageUser,   kEmailUser, kDateUser,  kGenderUser, kLoggedUser};
}

bool isSecureKey(const QString& key) { return key == kTokenUser || key == kSaltUser; }

bool isLoggedIn() { return vireo::Preferences::instance().getBool(kLoggedUser).value_or(false); }

qint64 userId() { return vireo::Preferences::instance().getInt(kIdUser).value_or(0); }

QCoro::Task<QString> readToken() {
  const vireo::SecureReadResult r = co_await vireo::SecureStore::instance().read(kTokenUser);
  co_return r.value.value_or(QString());
}

QCoro::Task<bool> logoutUser() {
  vireo::SecureStore& store = vireo::SecureStore::instance();
  // Both deletes are under way before either is awaited.
  QCoro::Task<bool> salt = store.remove(kSaltUser);
  QCoro::Task<bool> token = store.remove(kTokenUser);
  // Both results are collected before either is judged, so a failed salt delete does not end the
  // coroutine with the token delete still pending.
  const bool saltGone = co_await std::move(salt);
  const bool tokenGone = co_await std::move(token);
  if (!saltGone || !tokenGone) co_return false;
  vireo::Preferences& prefs = vireo::Preferences::instance();
  for (const QString& key : userKeys())
    if (!isSecureKey(key)) prefs.remove(key);
  co_return true;
}

}  // namespace account
