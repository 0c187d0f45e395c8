/*
 * Declares a form screen with three inputs. Password creates a PasswordState, which keeps a focus
 * node, a validity flag and a text field each for the old password, the new one and its
 * confirmation. It plugs into AccountFormState by overriding the steps for set-up, drawing, first
 * focus and validation.
 */
#pragma once
// Changing the logged-in user's password; the server answers with a fresh token and salt.
#include <QString>
#include <qcoro/qcorotask.h>

#include <vireo/screen.h>
#include <vireo/step.h>

#include "account/account_form.h"

namespace vireo {
class TextField;
}

class Password : public vireo::Screen {
 public:
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Password"); }
};

class PasswordState : public account::AccountFormState {
  Q_OBJECT
 public:
  PasswordState();

  vireo::FocusNode* oldPasswordFocusNode;
  vireo::FocusNode* newPasswordFocusNode;
  vireo::FocusNode* confirmationFocusNode;
  bool oldValid = true;
  bool newValid = true;
  bool confirmationValid = true;

  // Null at first, as the members below start out; callers must be ready for that.
  vireo::TextField* oldField() const { return old_; }
  vireo::TextField* newField() const { return new_; }
  vireo::TextField* confirmationField() const { return confirmation_; }

  void _goToValidate() override;
  vireo::Step<> _changePassword();

 protected:
  void initState() override;
  void build() override;
  void focusFirstField() override;

 private:
  vireo::TextField* makeField(vireo::FocusNode* node, const QString& label, const char* name);
  vireo::TextField* old_ = nullptr;
  vireo::TextField* new_ = nullptr;
  vireo::TextField* confirmation_ = nullptr;
};
