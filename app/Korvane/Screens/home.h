#pragma once
// The Korvane skin's home screen, opened by the launcher with the service's colour.
#include "Korvane/Screens/skin.h"
#include "skin/home_screen.h"

namespace Korvane {

class Home : public skin::HomeScreen {
 public:
  explicit Home(QColor color) : skin::HomeScreen(skinParams(), color) {}
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Korvane::Home"); }
};

class HomeState : public skin::HomeState {
  Q_OBJECT
};

}  // namespace Korvane
