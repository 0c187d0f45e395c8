#pragma once
// The content-service user as the preferences and the secure store hold it, and the one
// log-out step that every screen uses.
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace account {

inline const QString kIdUser = QStringLiteral("ID_USER");
inline const QString kSaltUser = QStringLiteral("SALT_USER");
inline const QString kTokenUser = QStringLiteral("TOKEN_USER");
inline const QString kNameUser = QStringLiteral("NAME_USER");
inline const QString kTypeUser = QStringLiteral("TYPE_USER");
inline const QString kUsernameUser = QStringLiteral("USERNAME_USER");
inline const QString kImageUser = QStringLiteral("IMAGE_USER");
inline const QString kEmailUser = QStringLiteral("EMAIL_USER");
inline const QString kDateUser = QStringLiteral("DATE_USER");
inline const QString kGenderUser = QStringLiteral("GENDER_USER");
inline const QString kLoggedUser = QStringLiteral("LOGGED_USER");
inline const QString kNewSubscribeEnabled = QStringLiteral("NEW_SUBSCRIBE_ENABLED");

// The eleven keys of the user, in the order a log-out removes them.
QStringList userKeys();
// Token and salt live in the secure store, never in the preferences.
bool isSecureKey(const QString& key);

// "LOGGED_USER" is true.
bool isLoggedIn();
// "ID_USER", 0 when absent.
qint64 userId();
// "TOKEN_USER" from the secure store; "" when absent or unreadable.
QCoro::Task<QString> readToken();

// Removes the user. The secure deletes of salt and token come first and are awaited;
// when either fails nothing else is removed and the result is false (the user stays
// logged in, never half logged out). "NEW_SUBSCRIBE_ENABLED" stays.
QCoro::Task<bool> logoutUser();

}  // namespace account
