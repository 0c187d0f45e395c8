/*
 * Gives the shared grid page its Ostrel parameters in two variants that differ by GridKind, while
 * the caller picks the colour. Each page creates its own state class, and those classes add no
 * behaviour to skin::GridState.
 */
#pragma once
// The Ostrel movies and series grids: the shared grid with the Ostrel values.
#include "Ostrel/Screens/skin.h"
#include "skin/grid_screen.h"

namespace Ostrel {

class Movies : public skin::GridScreen {
 public:
  explicit Movies(QColor color) : skin::GridScreen(skinParams(), skin::GridKind::Movies, color) {}
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Ostrel::Movies"); }
};

class Series : public skin::GridScreen {
 public:
  explicit Series(QColor color) : skin::GridScreen(skinParams(), skin::GridKind::Series, color) {}
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Ostrel::Series"); }
};

class MoviesState : public skin::GridState {
  Q_OBJECT
};

class SeriesState : public skin::GridState {
  Q_OBJECT
};

}  // namespace Ostrel
