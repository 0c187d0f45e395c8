#pragma once
// The support form "Contact us & report bugs": an e-mail address, a full name and a
// message, sent as typed to the content service; it closes itself once the server
// accepted them.
//
//   navigator->push(vireo::make<Contact>());
#include <QString>
#include <qcoro/qcorotask.h>

#include <vireo/screen.h>
#include <vireo/step.h>

#include "account/account_form.h"

namespace vireo {
class TextField;
}

class Contact : public vireo::Screen {
 public:
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Contact"); }
};

class ContactState : public account::AccountFormState {
  Q_OBJECT
 public:
  ContactState();

  vireo::FocusNode* const pageFocus;  // the form's key listener
  vireo::FocusNode* emailFocus;
  vireo::FocusNode* nameFocus;
  vireo::FocusNode* messageFocus;
  bool emailValid = true;
  bool nameValid = true;
  bool messageValid = true;
  // The form's shared state under this form's names.
  bool& sending = busy;
  QString& errorMessage = message;
  bool& showError = error;
  int& focusIndex = focusPosition;

  // At least six characters, and an address at the start of the text: whatever follows
  // it is not looked at.
  static bool checkEmail(const QString& text);
  void _goToValidate() override;
  vireo::Step<> _changeContact();

  vireo::TextField* emailField() const { return emailField_; }
  vireo::TextField* nameField() const { return nameField_; }
  vireo::TextField* messageField() const { return messageField_; }

 protected:
  void initState() override;
  void build() override;
  void focusFirstField() override;

 private:
  vireo::TextField* emailField_ = nullptr;
  vireo::TextField* nameField_ = nullptr;
  vireo::TextField* messageField_ = nullptr;
};
