/*
 * Sends the activation code to the server and keeps the answer's user data on this device.
 * _goToValidate() checks the code and starts _login(), which reads the answer into LoginValues,
 * puts the salt and token in the secret store and, only when both are kept, writes the rest to the
 * preferences. The logged-in flag is set last, so a refusal or a failed store leaves it as it was.
 * If someone is logged in when the page opens, it closes itself after a frame.
 */
#include "account/login.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <vireo/frames.h>
#include <vireo/label.h>
#include <vireo/preferences.h>
#include <vireo/print.h>
#include <vireo/secure_store.h>
#include <vireo/text_field.h>

#include "api/api_rest.h"
#include "account/account_answer.h"
#include "account/user_session.h"

using namespace account;

namespace {

constexpr int kCodeLength = 6;
constexpr char32_t kKeyGlyph = 0xe0da;

// What a successful log-in stores, with the defaults of a missing entry.
struct LoginValues {
  QString salt = QStringLiteral("0");
  QString token = QStringLiteral("0");
  qint64 id = 0;
  QString name = QStringLiteral("x");
  QString type = QStringLiteral("x");
  QString username = QStringLiteral("x");
  QString url = QStringLiteral("x");
  bool enabled = false;
  QString subscribed = QStringLiteral("FALSE");
};

// A later entry of the same name wins; an entry of an unexpected kind is left out.
LoginValues readValues(const AccountAnswer& a) {
  LoginValues v;
  auto text = [](const AccountValue& e, QString& into) {
    if (e.kind == AccountValue::Kind::Text) into = e.text;
  };
  for (const AccountValue& e : a.values) {
    if (e.name == QStringLiteral("salt")) {
      // A null salt gets a fixed text of its own, while a missing salt stays "0".
      if (e.kind == AccountValue::Kind::Null) v.salt = QStringLiteral("qupra");
      else text(e, v.salt);
    } else if (e.name == QStringLiteral("token")) {
      text(e, v.token);
    } else if (e.name == QStringLiteral("id")) {
      // Only an integer entry is taken: an id sent as the text "12" leaves v.id at 0.
      if (e.kind == AccountValue::Kind::Integer) v.id = e.integer;
    } else if (e.name == QStringLiteral("name")) {
      text(e, v.name);
    } else if (e.name == QStringLiteral("type")) {
      text(e, v.type);
    } else if (e.name == QStringLiteral("username")) {
      text(e, v.username);
    } else if (e.name == QStringLiteral("url")) {
      text(e, v.url);
    } else if (e.name == QStringLiteral("enabled")) {
      // Assigned for every kind, unlike the others: anything but a true boolean means not enabled,
      // which _login() refuses.
      v.enabled = e.kind == AccountValue::Kind::Bool && e.boolean;
    } else if (e.name == QStringLiteral("subscribed")) {
      text(e, v.subscribed);
    }
  }
  return v;
}

}  // namespace

vireo::State* Login::createState() const { return new LoginState(); }

LoginState::LoginState()
    : AccountFormState(2, kEnvelopeIcon, QStringLiteral("Log in to your account !"),
                       QStringLiteral("Operation in progress...")),
      codeFieldFocusNode(new vireo::FocusNode(this, QStringLiteral("code"))) {}

void LoginState::initState() {
  QVBoxLayout* column = makePage(QStringLiteral("Log in to your account !"), false);
  codeField_ = new vireo::TextField(page()->panel(), codeFieldFocusNode);
  codeField_->setObjectName(QStringLiteral("codeField"));
  codeField_->setLabel(QStringLiteral("Activation Code"));
  codeField_->setIcon(kKeyGlyph);
  codeField_->setObscured(true);
  codeField_->setKeyboardAction(vireo::KeyboardAction::Next);
  codeField_->setOnSubmitted([this](const QString&) { submitField(); });
  column->addWidget(codeField_);
  finishPage();

  privacy_ = vireo::plainLabel(QStringLiteral("Privacy Policy !"), page()->panel());
  privacy_->setObjectName(QStringLiteral("privacyLine"));
  column->addWidget(privacy_, 0, Qt::AlignRight);
  column->addStretch(1);

  getLogged();
  afterFrame([this] {
        focusFirstField();
});
}

void LoginState::build() {
  AccountFormState::build();
  if (!codeField_) return;
  codeField_->setError(!valid);
  // Position 2 is this line, the place below the button that the down key reaches. The centre key
  // does nothing there, since _goToValidate() acts only at 1.
  privacy_->setStyleSheet(focusPosition == 2 ? QStringLiteral("color: white; font-size: 11px;")
                                             : QStringLiteral("color: rgba(255,255,255,110); font-size: 11px;"));
}

void LoginState::focusFirstField() { codeFieldFocusNode->requestFocus(); }

void LoginState::getLogged() {
  // Called from initState(), while the page is still being set up, so the close waits until a
  // frame has passed.
  if (isLoggedIn()) {
    // Someone is logged in already: nothing to do here.
    afterFrame([this] {
          close();
});
  }
}

void LoginState::submitField() {
  // Enter moves to the button even when the code is too short: the field is then marked, and a
  // further press is needed to send.
  setState([this] { valid = hasAtLeast(codeField_->text(), kCodeLength); });
  focusListener();
  setState([this] { focusPosition = 1; });
}

void LoginState::_goToValidate() {
  if (focusPosition != 1 || busy) return;
  const QString code = codeField_->text();
  setState([&] { valid = hasAtLeast(code, kCodeLength); });
  if (valid) _login(code);
}

// The code is taken by value: a coroutine keeps its own copy of such a parameter, while a
// reference could dangle after the first co_await.
vireo::Step<> LoginState::_login(QString code) {
  beginRequest();
  vireo::FormFields fields;
  fields.append(qMakePair(QString::fromLatin1("password"), code));
  const ApiResponse response = co_await apiRest::loginUser(std::move(fields), this);
  // The body carries the user's token and salt: it is never printed.
  const std::optional<AccountAnswer> answer =
      response && response->statusCode == 200 ? AccountAnswer::parse(response->body) : std::nullopt;
  if (answer) {
    const LoginValues v = readValues(*answer);
    // An answer with code 200 is still refused when the account is not enabled, which includes an
    // answer without an "enabled" entry.
    if (!answer->codeIsNumber200() || !v.enabled) {
      refuse(answer->messageOrCancelled());
    } else {
      vireo::SecureStore& store = vireo::SecureStore::instance();
      // Both writes are started before either is awaited, and both results are awaited in any
      // case, so that the clean-up below knows exactly which value was kept.
      QCoro::Task<bool> salt = store.write(kSaltUser, v.salt);
      QCoro::Task<bool> token = store.write(kTokenUser, v.token);
      const bool saltKept = co_await std::move(salt);
      const bool tokenKept = co_await std::move(token);
      if (!saltKept || !tokenKept) {
        // Without its token the user could do nothing: nobody is logged in. The toast
        // cannot say why; the console gives the store's own reason (never a value).
        vireo::print(QStringLiteral("Log-in: nobody is logged in: the user's %1 could not be kept in the desktop's "
                                    "secret service (GNOME Keyring, KWallet or another Secret Service provider): %2")
                         .arg(tokenKept ? QStringLiteral("salt") : QStringLiteral("token"),
                              store.failureReason(tokenKept ? kSaltUser : kTokenUser)));
        // Half a log-in is none: the value that was kept goes again.
        if (saltKept || tokenKept) {
          // With the salt kept and the token lost, the message above names the token and this
          // removes the salt. With neither kept, the message also names the token and nothing is
          // removed.
          const bool gone = co_await store.remove(saltKept ? kSaltUser : kTokenUser);
          if (!gone) vireo::print(QStringLiteral("Log-in: the user's %1 kept in the secret service could not be removed again: %2")
                                      .arg(saltKept ? QStringLiteral("salt") : QStringLiteral("token"),
                                           store.failureReason(saltKept ? kSaltUser : kTokenUser)));
        }
        refuse(QString::fromLatin1(kCancelled));
      } else {
        vireo::Preferences& prefs = vireo::Preferences::instance();
        prefs.setInt(kIdUser, v.id);
        prefs.setString(kNameUser, v.name);
        prefs.setString(kTypeUser, v.type);
        prefs.setString(kUsernameUser, v.username);
        prefs.setString(kImageUser, v.url);
        prefs.setString(kEmailUser, QString());
        prefs.setString(kNewSubscribeEnabled, v.subscribed);
        // Set after the other values, so the flag is not raised before the user's data is in
        // place.
        prefs.setBool(kLoggedUser, true);
        showToast(this, QString::fromLatin1("You have logged in successfully !"), true);
        setState([&] { error = false; });
        endRequest();
        close();
        co_return;
      }
    }
  }
  endRequest();
}
