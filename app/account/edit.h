/*
 * The screen object only creates its state; the state adds one text field and its length check to
 * the shared form.
 */
#pragma once
// Changing the logged-in user's display name.
#include <QString>
#include <qcoro/qcorotask.h>

#include <vireo/screen.h>
#include <vireo/step.h>

#include "account/account_form.h"

namespace vireo {
class TextField;
}

class Edit : public vireo::Screen {
 public:
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Edit"); }
};

class EditState : public account::AccountFormState {
  Q_OBJECT
 public:
  EditState();

  vireo::FocusNode* nameFieldFocusNode;
  // Starts true, so an untouched form shows no error; build() hands it to the field.
  bool valid = true;

  vireo::TextField* nameField() const { return nameField_; }

  void _goToValidate() override;
  vireo::Step<> _changeName();

 protected:
  void initState() override;
  void build() override;
  void focusFirstField() override;

 private:
  vireo::TextField* nameField_ = nullptr;
};
