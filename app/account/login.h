#pragma once
// The content-service log-in: one activation code, which the server checks as the
// user's password. Success stores the user and closes the screen.
#include <QString>
#include <qcoro/qcorotask.h>

#include <vireo/screen.h>
#include <vireo/step.h>

#include "account/account_form.h"

class QLabel;
namespace vireo {
class TextField;
}

class Login : public vireo::Screen {
 public:
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Login"); }
};

class LoginState : public account::AccountFormState {
  Q_OBJECT
 public:
  LoginState();

  vireo::FocusNode* codeFieldFocusNode;
  bool valid = true;

  vireo::TextField* codeField() const { return codeField_; }
  QLabel* privacyLine() const { return privacy_; }

  void getLogged();
  void _goToValidate() override;
  vireo::Step<> _login(QString code);

 protected:
  void initState() override;
  void build() override;
  void focusFirstField() override;

 private:
  void submitField();
  vireo::TextField* codeField_ = nullptr;
  QLabel* privacy_ = nullptr;
};
