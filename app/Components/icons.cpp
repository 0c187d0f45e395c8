#include "Components/icons.h"

#include <vireo/paint.h>

namespace icons {

QFont font(int pixelSize) {
  // The engine's icon font: one family, loaded once for the whole application.
  QFont f = vireo::iconFont(vireo::IconSet::Material, pixelSize);
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}

}  // namespace icons
