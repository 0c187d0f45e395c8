#pragma once
// The classic movies grid (see classic_grid.h): opens the classic movie page, and
// `Login` from the bar's last column.
#include <QColor>

#include "ui/home/classic_params.h"
#include "ui/movie/classic_grid.h"

class Movies : public skin::GridScreen {
 public:
  explicit Movies(QColor color) : skin::GridScreen(classic::skinParams(), skin::GridKind::Movies, color) {}
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Movies"); }
};

class MoviesState : public ClassicGridState {
  Q_OBJECT
 public:
  void _goToProfile() override;
};
