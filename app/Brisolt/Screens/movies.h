/*
 * Each screen passes the skin's parameters, its own grid kind and the caller's colour to the
 * shared base, which does the rest.
 */
#pragma once
// The Brisolt movies and series grids: the shared grid with the Brisolt values.
#include "Brisolt/Screens/skin.h"
#include "skin/grid_screen.h"

namespace Brisolt {

class Movies : public skin::GridScreen {
 public:
  explicit Movies(QColor color) : skin::GridScreen(skinParams(), skin::GridKind::Movies, color) {}
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Brisolt::Movies"); }
};

class Series : public skin::GridScreen {
 public:
  explicit Series(QColor color) : skin::GridScreen(skinParams(), skin::GridKind::Series, color) {}
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Brisolt::Series"); }
};

// Adds only its own meta-object to the shared state, so it can be told from SeriesState by class
// name.
class MoviesState : public skin::GridState {
  Q_OBJECT
};

class SeriesState : public skin::GridState {
  Q_OBJECT
};

}  // namespace Brisolt
