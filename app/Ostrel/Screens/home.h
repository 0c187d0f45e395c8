#pragma once
#include "skin/basic_home.h"

namespace Ostrel {

// The Ostrel skin's home screen, opened by the launcher with the service's colour.
class Home : public skin::BasicHome {
 public:
  explicit Home(QColor color) : skin::BasicHome(color) {}
  QString typeName() const override { return QStringLiteral("Ostrel::Home"); }
};

}  // namespace Ostrel
