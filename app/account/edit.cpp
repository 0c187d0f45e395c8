/*
 * Runs the one-field form for the name, from the text field to the server and back into the
 * preferences. initState() builds the page; Enter in the field only checks the name and moves to
 * the button, and _goToValidate() checks again and starts _changeName(). The stored name changes
 * only after the server has accepted it.
 */
#include "account/edit.h"

#include <QVBoxLayout>

#include <vireo/frames.h>
#include <vireo/preferences.h>
#include <vireo/text_field.h>

#include "api/api_rest.h"
#include "account/account_answer.h"
#include "account/user_session.h"

using namespace account;

namespace {
constexpr int kNameLength = 3;
constexpr char32_t kTextFieldsGlyph = 0xe262;
}  // namespace

vireo::State* Edit::createState() const { return new EditState(); }

EditState::EditState()
    : AccountFormState(1, kUserIcon, QStringLiteral("Update your profile!"),
                       QStringLiteral("Operation in progress....")),
      nameFieldFocusNode(new vireo::FocusNode(this, QStringLiteral("name"))) {}

void EditState::initState() {
  QVBoxLayout* column = makePage(QStringLiteral("Change your name"), true);
  nameField_ = new vireo::TextField(page()->panel(), nameFieldFocusNode);
  nameField_->setObjectName(QStringLiteral("nameField"));
  nameField_->setLabel(QStringLiteral("Your name"));
  nameField_->setIcon(kTextFieldsGlyph);
  nameField_->setKeyboardType(vireo::KeyboardType::Name);
  nameField_->setKeyboardAction(vireo::KeyboardAction::Next);
  nameField_->setOnSubmitted([this](const QString&) {
    setState([&] {
      valid = hasAtLeast(nameField_->text(), kNameLength);
      focusPosition = 1;
    });
    focusListener();
  });
  column->addWidget(nameField_);
  finishPage();
  column->addStretch(1);
  afterFrame([this] {
        focusFirstField();
});
}

void EditState::build() {
  AccountFormState::build();
  if (nameField_) nameField_->setError(!valid);
}

void EditState::focusFirstField() { nameFieldFocusNode->requestFocus(); }

void EditState::_goToValidate() {
  // The busy test keeps a second press from starting another request before the first has ended.
  if (focusPosition != 1 || busy) return;
  // Checked again because a tap on the button can come without an Enter in the field, or after a
  // later edit.
  setState([this] { valid = hasAtLeast(nameField_->text(), kNameLength); });
  if (valid) _changeName();
}

vireo::Step<> EditState::_changeName() {
  // Copied before the first co_await, so that an edit of the field during the request cannot make
  // the stored name differ from the one that was sent.
  const QString name = nameField_->text();
  beginRequest();
  const QString id = QString::number(userId());
  const QString token = co_await readToken();
  vireo::FormFields fields;
  fields.append(qMakePair(QString::fromLatin1("id"), id));
  fields.append(qMakePair(QString::fromLatin1("key"), token));
  fields.append(qMakePair(QString::fromLatin1("name"), name));
  const ApiResponse response = co_await apiRest::editProfile(std::move(fields), this);
  const std::optional<AccountAnswer> answer =
      response && response->statusCode == 200 ? AccountAnswer::parse(response->body) : std::nullopt;
  if (answer && answer->codeIs200()) {
    vireo::Preferences::instance().setString(kNameUser, name);
    showToast(this, QString::fromLatin1("Your information has been successfully updated!"), true);
    setState([&] { error = false; });
    // The busy state ends before close(), which does nothing when another page is on top; the form
    // would otherwise stay busy.
    endRequest();
    close();
    co_return;
  }
  if (answer) refuse(answer->messageOrCancelled());
  endRequest();
}
