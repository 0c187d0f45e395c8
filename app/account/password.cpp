/*
 * Collects the old and the new password, sends them and stores the credentials that come back.
 * Enter walks through the three fields to the button, checking each on the way; _goToValidate()
 * checks all of them again and starts _changePassword(). After an accepted change the new salt and
 * token go to the secret store, and a failure to keep them leaves the page open with a refusal.
 */
#include "account/password.h"

#include <QVBoxLayout>

#include <vireo/frames.h>
#include <vireo/preferences.h>
#include <vireo/secure_store.h>
#include <vireo/text_field.h>

#include "api/api_rest.h"
#include "account/account_answer.h"
#include "account/user_session.h"

using namespace account;

namespace {
constexpr int kPasswordLength = 6;
constexpr char32_t kKeyGlyph = 0xe0da;

// Not the page's: both values are written even if the page closes meanwhile, since one
// without the other would fail every later request.
QCoro::Task<bool> keepCredentials(std::optional<QString> salt, std::optional<QString> token) {
  // An empty optional skips its write and counts as kept, so an answer with neither salt nor token
  // gives true.
  vireo::SecureStore& store = vireo::SecureStore::instance();
  bool kept = true;
  if (salt) kept = co_await store.write(kSaltUser, *salt) && kept;
  // The write stands left of &&, so it runs even after the salt failed; either failure makes the
  // result false.
  if (token) kept = co_await store.write(kTokenUser, *token) && kept;
  co_return kept;
}
}  // namespace

vireo::State* Password::createState() const { return new PasswordState(); }

PasswordState::PasswordState()
    : AccountFormState(1, kLockIcon, QStringLiteral("Change your password!"),
                       QStringLiteral("Operation in progress...")),
      oldPasswordFocusNode(new vireo::FocusNode(this, QStringLiteral("oldPassword"))),
      newPasswordFocusNode(new vireo::FocusNode(this, QStringLiteral("newPassword"))),
      confirmationFocusNode(new vireo::FocusNode(this, QStringLiteral("confirmation"))) {}

vireo::TextField* PasswordState::makeField(vireo::FocusNode* node, const QString& label, const char* name) {
  // Needs makePage() first, since the field's parent is the page's panel.
  auto* f = new vireo::TextField(page()->panel(), node);
  f->setObjectName(QString::fromLatin1(name));
  f->setLabel(label);
  f->setIcon(kKeyGlyph);
  f->setObscured(true);
  f->setKeyboardAction(vireo::KeyboardAction::Next);
  return f;
}

void PasswordState::initState() {
  QVBoxLayout* column = makePage(QStringLiteral("Change your password "), true);
  old_ = makeField(oldPasswordFocusNode, QStringLiteral("Old Password"), "oldPasswordField");
  new_ = makeField(newPasswordFocusNode, QStringLiteral("New Password"), "newPasswordField");
  confirmation_ = makeField(confirmationFocusNode, QStringLiteral("Confirm password"), "confirmationField");
  // Enter moves on even when the text is too short; the field is only marked.
  old_->setOnSubmitted([this](const QString& text) {
    setState([&] { oldValid = hasAtLeast(text, kPasswordLength); });
    newPasswordFocusNode->requestFocus();
  });
  new_->setOnSubmitted([this](const QString& text) {
    newValid = hasAtLeast(text, kPasswordLength);
    confirmationFocusNode->requestFocus();
    setState();
  });
  confirmation_->setOnSubmitted([this](const QString& text) {
    setState([&] {
      confirmationValid = hasAtLeast(text, kPasswordLength) && text == new_->text();
      focusPosition = 1;
    });
    focusListener();
  });
  for (auto* f : {old_, new_, confirmation_}) column->addWidget(f);
  finishPage();
  column->addStretch(1);
  afterFrame([this] {
        focusFirstField();
});
}

void PasswordState::build() {
  AccountFormState::build();
  // The three fields are made together in initState(), so the first one stands for all.
  if (!old_) return;
  old_->setError(!oldValid);
  new_->setError(!newValid);
  confirmation_->setError(!confirmationValid);
}

void PasswordState::focusFirstField() { oldPasswordFocusNode->requestFocus(); }

void PasswordState::_goToValidate() {
  if (focusPosition != 1 || busy) return;
  // All three are tested before the decision, so that each wrong field is marked at once. With
  // "abcdef" as the new password, "Abcdef" marks only the confirmation; "abc" entered twice marks
  // both fields, though they match.
  setState([this] {
    oldValid = hasAtLeast(old_->text(), kPasswordLength);
    newValid = hasAtLeast(new_->text(), kPasswordLength);
    // Exactly equal: letter case counts.
    confirmationValid = hasAtLeast(confirmation_->text(), kPasswordLength) && confirmation_->text() == new_->text();
  });
  if (oldValid && newValid && confirmationValid) _changePassword();
}

vireo::Step<> PasswordState::_changePassword() {
  // Read before the wait, so the request uses the texts that were just checked.
  const QString oldPassword = old_->text();
  const QString newPassword = new_->text();
  beginRequest();
  const ApiResponse response = co_await apiRest::changePassword(userId(), oldPassword, newPassword, this);
  if (!response) {
    refuse(QString::fromLatin1(kCancelled));
    endRequest();
    co_return;
  }
  const std::optional<AccountAnswer> answer =
      response->statusCode == 200 ? AccountAnswer::parse(response->body) : std::nullopt;
  if (answer && answer->codeIs200()) {
    // Optional, so a missing entry can be told from an empty text.
    std::optional<QString> salt;
    std::optional<QString> token;
    for (const AccountValue& e : answer->values) {
      // A null or a number counts as missing. With the salt as text and the token null, only the
      // salt is written and the old token stays.
      if (e.kind != AccountValue::Kind::Text) continue;
      if (e.name == QStringLiteral("salt")) salt = e.text;
      if (e.name == QStringLiteral("token")) token = e.text;
    }
    // A change accepted without a new token or salt keeps the old one: "0" would log
    // the user out of every later request.
    const bool kept = co_await keepCredentials(std::move(salt), std::move(token));
    vireo::Preferences::instance().setBool(kLoggedUser, true);
    if (!kept) {
      // The server has the new password but this device could not keep the new token.
      refuse(QString::fromLatin1(kCancelled));
      endRequest();
      co_return;
    }
    showToast(this, QString::fromLatin1("You password has been changed successfully !"), true);
    setState([&] { error = false; });
    // Ends the busy state before close(), which leaves the page open when another one covers it.
    endRequest();
    close();
    co_return;
  }
  if (answer) refuse(answer->messageOrCancelled());
  endRequest();
}
