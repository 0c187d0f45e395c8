#pragma once
// The Ostrel skin's home screen, opened by the launcher with the service's colour.
#include "Ostrel/Screens/skin.h"
#include "skin/home_screen.h"

namespace Ostrel {

class Home : public skin::HomeScreen {
 public:
  explicit Home(QColor color) : skin::HomeScreen(skinParams(), color) {}
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Ostrel::Home"); }
};

class HomeState : public skin::HomeState {
  Q_OBJECT
};

}  // namespace Ostrel
