#pragma once
// The classic movies grid (see classic_grid.h): opens the classic movie page, and
// `Login` from the bar's last column.
#include <QColor>

#include <vireo/screen.h>

#include "ui/movie/classic_grid.h"

class Movies : public vireo::Screen {
 public:
  explicit Movies(QColor color) : color(color) {}
  const QColor color;
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Movies"); }
};

class MoviesState : public ClassicGridState {
  Q_OBJECT
 public:
  explicit MoviesState(QColor color);
  void _goToProfile() override;
};
