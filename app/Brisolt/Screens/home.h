#pragma once
// The Brisolt skin's home screen, opened by the launcher with the service's colour.
#include "Brisolt/Screens/skin.h"
#include "skin/home_screen.h"

namespace Brisolt {

class Home : public skin::HomeScreen {
 public:
  explicit Home(QColor color) : skin::HomeScreen(skinParams(), color) {}
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Brisolt::Home"); }
};

class HomeState : public skin::HomeState {
  Q_OBJECT
};

}  // namespace Brisolt
