/*
 * Builds the common frame of a form and runs it from remote keys and taps. A form calls
 * makePage(), adds its fields to the returned column and then calls finishPage(). Keys and taps
 * change focusPosition and lead to the form's own _goToValidate(), whose request runs between
 * beginRequest() and endRequest(). State changes are followed by setState(), and build() copies
 * the state into the button and the refusal box.
 */
#include "account/account_form.h"

#include <QLabel>
#include <QVBoxLayout>

#include <vireo/frames.h>
#include <vireo/navigator.h>

namespace account {

AccountFormState::AccountFormState(int lastPosition, ButtonIcon buttonIcon, QString idleLabel, QString busyLabel)
    : keyListenerFocusNode(new vireo::FocusNode(this, QStringLiteral("accountForm"))),
      lastPosition_(lastPosition),
      icon_(buttonIcon),
      idleLabel_(std::move(idleLabel)),
      busyLabel_(std::move(busyLabel)) {}

QVBoxLayout* AccountFormState::makePage(const QString& title, bool whiteLogo) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  page_ = new AccountPage(this, keyListenerFocusNode);
  page_->setOnKey([this](const vireo::KeyEvent& k) { return handleRemoteKey(k); });
  layout->addWidget(page_);
  column_ = page_->panelLayout();
  column_->addStretch(1);
  column_->addWidget(makeLogo(page_->panel(), whiteLogo), 0, Qt::AlignHCenter);
  column_->addSpacing(6);
  column_->addWidget(makeTitle(title, page_->panel()));
  return column_;
}

void AccountFormState::finishPage() {
  errorBox_ = new ErrorBox(page_->panel());
  errorBox_->hide();
  column_->addWidget(errorBox_);
  button_ = new AccountButton(icon_, page_->panel());
  button_->setOnTap([this] { tapButton(); });
  column_->addWidget(button_);
}

void AccountFormState::build() {
  // The button is null until finishPage() has run; the refusal box is made just before it, so this
  // one test covers both.
  if (!button_) return;
  button_->setBusy(busy);
  button_->setLabel(busy ? busyLabel_ : idleLabel_);
  button_->setFocusedLook(focusPosition == 1);
  errorBox_->setMessage(message);
  errorBox_->setVisible(error);
}

bool AccountFormState::handleRemoteKey(const vireo::KeyEvent& k) {
  if (!takeRemoteKey(k)) return false;
  switch (k.androidKeyCode) {
    case vireo::tvkeys::kUp:
      // With lastPosition_ 2 the down key goes 0, 1, 2 and then only reports the edge; up at 0
      // stays there but still puts the caret back in the first field.
      if (focusPosition > 0) --focusPosition;
      else playSound();
      if (focusPosition == 0) focusFirstField();
      break;
    case vireo::tvkeys::kDown:
      if (focusPosition < lastPosition_) ++focusPosition;
      else playSound();
      // The caret leaves the field with the focus, so Enter presses what is shown focused.
      if (focusPosition > 0) focusListener();
      break;
    case vireo::tvkeys::kLeft:
    case vireo::tvkeys::kRight:
      playSound();
      break;
    case vireo::tvkeys::kCentre:
      // A held key sends once.
      if (!busy && !k.isRepeat) _goToValidate();
      break;
    default:
      break;
  }
  setState();
  return true;
}

void AccountFormState::tapButton() {
  // Position 1 must be set before the validation, which does nothing at another position.
  setState([this] { focusPosition = 1; });
  focusListener();
  _goToValidate();
}

void AccountFormState::beginRequest() {
  setState([this] {
    busy = true;
    error = false;
  });
}

void AccountFormState::refuse(const QString& text, const QString& toast) {
  setState([&] {
    message = text;
    error = true;
  });
  showToast(this, toast, false);
}

void AccountFormState::endRequest() {
  setState([this] { busy = false; });
}

void AccountFormState::close() {
  vireo::Navigator* nav = navigator();
  // Popping takes whatever page is on top, so a form that was covered or already closed during its
  // request must not pop.
  if (nav && nav->topState() == this) nav->pop();
}

void AccountFormState::focusListener() { keyListenerFocusNode->requestFocus(); }

}  // namespace account
