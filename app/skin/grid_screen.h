#pragma once
// The movies and series grids: the top bar, a filter row with the genre button (and six
// sort positions the keys reach), and rows of posters that grow page by page as the
// focus moves down, with the genre picker over them. One design for every skin; a
// skin's Movies and Series bind its SkinParams, and a skin that draws more (the classic
// backdrop, summary and sort chips) fills the slots below in its binding.
#include <QColor>
#include <QList>
#include <QRectF>
#include <qcoro/qcorotask.h>

#include <vireo/focus.h>
#include <vireo/item_scroll.h>
#include <vireo/screen.h>

#include "skin/grid_logic.h"
#include "skin/grid_state_base.h"
#include "skin/skin_params.h"
#include "skin/try_again_panel.h"

namespace vireo {
class GridList;
class AnimatedValue;
}  // namespace vireo

namespace skin {

class NavBar;
class UpArrow;
class GenreButton;

class GridScreen : public vireo::Screen {
 public:
  GridScreen(const SkinParams& params, GridKind kind, QColor color) : params(params), kind(kind), color(color) {}
  const SkinParams& params;
  const GridKind kind;
  const QColor color;
  vireo::State* createState() const override;
};

class GridState : public GridStateBase {
  Q_OBJECT
 public:
  explicit GridState(GridStateOptions options = GridStateOptions{QStringLiteral("grid")});
  ~GridState() override;

  const SkinParams& params() const { return widget<GridScreen>().params; }
  const SkinParams& gridParams() const override { return params(); }
  GridKind kind() const override { return widget<GridScreen>().kind; }
  QColor color() const { return widget<GridScreen>().color; }
  // The texts of the try-again panel of this kind of grid.
  static TryAgainTexts tryAgainTexts(GridKind kind);

  void _goToHome() override;
  void _goToMovies() override;
  void _goToSeries() override;
  void _goToExtra() override;
  void _goToSearch() override;

  bool onWillPop() override;

  // The views, for whoever needs to look at them.
  NavBar* bar() const { return bar_; }
  TryAgainPanel* _tryAgainWidget() const { return tryAgain_; }
  UpArrow* upArrow() const { return upArrow_; }
  QWidget* contentPanel() const { return content_; }
  GenreButton* genreButton() const { return genreButton_; }
  vireo::GridList* grid() const { return grid_; }
  GenrePicker* genresDialog() const { return dialog_; }

 protected:
  void build() override;
  void resizeEvent(QResizeEvent* e) override;
  void makeViews() override;
  void pushDetail(const Poster& poster) override;
  void openFocusedPoster() override;

  // Slots for the parts only some skins' grids draw: made once over the shared views on
  // `layer`, the page they lie on; refreshed at every rebuild; laid out after the shared
  // views, `rise` going from 0 (the focus above the posters) to 1.
  virtual void makeSlots(QWidget* layer) { Q_UNUSED(layer); }
  virtual void buildSlots() {}
  virtual void layoutSlots(double rise) { Q_UNUSED(rise); }

 private:
  void replaceWithGrid(BarTarget grid);
  void layoutViews();
  void layoutContent();

  vireo::Focus* listener_ = nullptr;
  NavBar* bar_ = nullptr;
  TryAgainPanel* tryAgain_ = nullptr;
  UpArrow* upArrow_ = nullptr;
  QWidget* content_ = nullptr;
  GenreButton* genreButton_ = nullptr;
  vireo::GridList* grid_ = nullptr;
  GenrePicker* dialog_ = nullptr;
  vireo::AnimatedValue* panelRise_ = nullptr;
};

// The filter row's one control: the genre in force and a drop-down arrow.
class GenreButton : public QWidget {
  Q_OBJECT
 public:
  // `textPx`: the size of its bold title.
  explicit GenreButton(QWidget* parent, qreal textPx = 16);
  void setValues(const QString& title, bool focused);
  const QString& title() const { return title_; }
  QFont labelFont() const { return textFont(textPx_, QFont::Bold); }
  bool focusedLook() const { return focused_; }
  void setOnTap(std::function<void()> fn) { onTap_ = std::move(fn); }
  // Taps only on the title and the arrow, not on the rest of the box.
  void setTapsOnContentOnly(bool only) { contentOnly_ = only; }
  // Where the title is drawn (elided to fit), and the part of it the title's text covers.
  QRectF titleArea() const;
  QRectF titleRect() const;
  QRectF arrowRect() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QRectF box() const { return QRectF(rect()).adjusted(1, 1, -1, -1); }
  QString title_;
  qreal textPx_;
  bool focused_ = false;
  bool contentOnly_ = false;
  std::function<void()> onTap_;
};

}  // namespace skin
