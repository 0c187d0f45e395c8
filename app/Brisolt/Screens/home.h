#pragma once
#include "skin/basic_home.h"

namespace Brisolt {

// The Brisolt skin's home screen, opened by the launcher with the service's colour.
class Home : public skin::BasicHome {
 public:
  explicit Home(QColor color) : skin::BasicHome(color) {}
  QString typeName() const override { return QStringLiteral("Brisolt::Home"); }
};

}  // namespace Brisolt
