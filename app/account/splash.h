#pragma once
// The classic splash: coloured stripes that end in the logo on white while the user's
// subscription state is checked; then the classic home, after 5 s at the earliest.
#include <QString>
#include <qcoro/qcorotask.h>

#include <vireo/screen.h>
#include <vireo/step.h>

class SplashLayers;

class Splash : public vireo::Screen {
 public:
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Splash"); }
};

class SplashState : public vireo::State {
  Q_OBJECT
 public:
  bool showRed = false;
  bool showTeal = false;
  bool showBlueGrey = false;
  bool showDeepOrange = false;
  bool showPink = false;
  bool showRedAccent = false;
  bool showDeepPurple = false;
  bool showWhite = false;
  bool expandWhite = false;
  bool showLogo = false;
  bool redirectArmed = false;

  static QCoro::Task<void> initSettings();
  vireo::Step<> _check();
  void redirect();
  QCoro::Task<void> logout();

  // Where each of the eight layers spans now, as fractions of the width.
  QList<QPair<double, double>> layerSpans() const;
  bool logoVisible() const;

 protected:
  void initState() override;
  void build() override;

 private:
  void switchOn(bool SplashState::*flag);
  SplashLayers* layers_ = nullptr;
};
