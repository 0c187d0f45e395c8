#pragma once
// What the log-in, name and password forms share: the focus positions (0 the fields, 1
// the button), the remote keys, the busy state and the refusal box. One request at a
// time: a submit while one is under way is ignored, by key or by tap.
#include <QString>

#include <vireo/focus.h>
#include <vireo/screen.h>

#include "account/account_page.h"

class QVBoxLayout;

namespace account {

class AccountFormState : public vireo::State {
  Q_OBJECT
 public:
  vireo::FocusNode* keyListenerFocusNode;
  bool busy = false;
  QString message;
  bool error = false;
  int focusPosition = 0;

  AccountPage* page() const { return page_; }
  AccountButton* button() const { return button_; }
  ErrorBox* errorBox() const { return errorBox_; }

  // The remote keys of the forms (TV key codes only).
  bool handleRemoteKey(const vireo::KeyEvent& k);
  // A tap on the button: focus position 1, then the validation.
  void tapButton();
  // The validation step of the form; acts only at focus position 1.
  virtual void _goToValidate() = 0;

 protected:
  // `lastPosition`: the lowest place the down key reaches.
  AccountFormState(int lastPosition, ButtonIcon buttonIcon, QString idleLabel, QString busyLabel);

  // The page with the logo and the title; the form adds its fields, then finishPage().
  QVBoxLayout* makePage(const QString& title, bool whiteLogo);
  // Adds the refusal box and the button under the fields.
  void finishPage();
  void build() override;

  // Gives the keyboard to the first field of the form.
  virtual void focusFirstField() = 0;

  // The steps around every request.
  void beginRequest();
  // The refusal's message in the box, and the red toast (the forms' common text unless
  // one is given).
  void refuse(const QString& text, const QString& toast = QString::fromLatin1(kCancelled));
  void endRequest();
  // Closes the screen when it is the top page.
  void close();
  // The text field moves the caret to the key listener (a field's Enter, the down key).
  void focusListener();

 private:
  int lastPosition_;
  ButtonIcon icon_;
  QString idleLabel_;
  QString busyLabel_;
  AccountPage* page_ = nullptr;
  QVBoxLayout* column_ = nullptr;
  AccountButton* button_ = nullptr;
  ErrorBox* errorBox_ = nullptr;
};

}  // namespace account
