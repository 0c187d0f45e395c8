#pragma once
// The start screen: shows the application icon while it checks the latest release and
// the address check, then replaces itself with the launcher ("/home").
#include <QJsonObject>
#include <qcoro/qcorotask.h>

#include <vireo/focus.h>
#include <vireo/screen.h>
#include <vireo/step.h>

class SplashScreen : public vireo::Screen {
 public:
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("SplashScreen"); }
};

class SplashScreenState : public vireo::State {
  Q_OBJECT
 public:
  SplashScreenState();
  vireo::FocusNode* focusNode() const { return _focusNode; }

  vireo::Step<> _checkForUpdates();
  vireo::Step<> _handleUpdateData(QJsonObject record);
  vireo::Step<> _navigateToHome();
  bool _handleRemoteKeyEvent(const vireo::KeyEvent& event);

 protected:
  void initState() override;
  void build() override;
  void dispose() override;

 private:
  vireo::FocusNode* _focusNode;
  vireo::Focus* listener_ = nullptr;
};
