#pragma once
// The classic series grid (see classic_grid.h): opens the classic series page, and from
// the bar's last column `Profile` when a user is logged in, else `Login`. Whether one is
// is read at the start and again whenever the screen comes back to the front.
#include <QColor>

#include "ui/home/classic_params.h"
#include "ui/movie/classic_grid.h"

class Series : public skin::GridScreen {
 public:
  explicit Series(QColor color) : skin::GridScreen(classic::skinParams(), skin::GridKind::Series, color) {}
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Series"); }
};

class SeriesState : public ClassicGridState {
  Q_OBJECT
 public:
  bool logged = false;
  void getLogged();
  void _goToProfile() override;
  int loggedReads() const { return loggedReads_; }

 protected:
  void initState() override;
  void onResume() override;

 private:
  int loggedReads_ = 0;
};
