#pragma once
// The classic movies and series grids: the classic bar, the genre button and six sort
// chips, rows of 8 posters that grow page by page as the focus moves down, a compact
// summary of the focused poster over its cover, and the genre picker. `Movies` and
// `Series` are twins that differ in what they ask for and open.
#include <QColor>
#include <QList>
#include <qcoro/qcorotask.h>

#include <vireo/focus.h>
#include <vireo/item_scroll.h>
#include <vireo/resumable.h>
#include <vireo/screen.h>

#include "skin/grid_logic.h"
#include "skin/grid_state_base.h"

class FocusBackground;
class GenresDialog;
class MovieShortDetailMiniWidget;
class NavigationWidget;
namespace vireo {
class GridList;
class AnimatedValue;
}  // namespace vireo
namespace skin {
class GenreButton;
class TryAgainPanel;
class UpArrow;
}  // namespace skin

// The six sort chips in their bordered box.
class SortChips : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kFadeMs = 250;
  SortChips(skin::GridKind kind, QWidget* parent);
  // The sort in force (1-6) and the focused chip (0 for none).
  void setValues(int selectedOrder, int focusedChip);
  QString chipText(int chip) const;
  bool chipFilled(int chip) const { return chip == selected_ || chip == focused_; }
  QRectF chipRect(int chip) const;
  double opacity() const;
  void setOnTap(std::function<void(int chip)> fn) { onTap_ = std::move(fn); }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  skin::GridKind kind_;
  int selected_ = 1;
  int focused_ = 0;
  vireo::AnimatedValue* opacity_;
  std::function<void(int)> onTap_;
};

class ClassicGridState : public skin::GridStateBase {
  Q_OBJECT
 public:
  static constexpr int kChipTapMs = 50;

  ClassicGridState(skin::GridKind kind, QColor color);
  ~ClassicGridState() override;

  const skin::SkinParams& gridParams() const override;
  skin::GridKind kind() const override { return kind_; }
  QColor color() const { return color_; }
  // The poster the header, the background and Enter use.
  int focusedIndex() const { return selectedIndex; }
  // The poster at `focusedIndex`, when the list reaches it.
  const Poster* focusedIndexPoster() const;

  void _goToSearch() override;
  void _goToHome() override;
  void _goToMovies() override;
  void _goToSeries() override;
  void _goToSettings() override;
  void _goToProfile() override = 0;

  bool onWillPop() override;
  void tapChip(int chip);

  NavigationWidget* bar() const { return bar_; }
  FocusBackground* background() const { return background_; }
  MovieShortDetailMiniWidget* header() const { return header_; }
  skin::TryAgainPanel* _tryAgainWidget() const { return tryAgain_; }
  skin::UpArrow* upArrow() const { return upArrow_; }
  QWidget* contentPanel() const { return content_; }
  skin::GenreButton* genreButton() const { return genreButton_; }
  SortChips* chips() const { return chips_; }
  vireo::GridList* grid() const { return grid_; }
  GenresDialog* genresDialog() const { return dialog_; }

 protected:
  void build() override;
  void resizeEvent(QResizeEvent* e) override;
  void makeViews() override;
  void pushDetail(const Poster& poster) override;
  void openFocusedPoster() override;

 private:
  void layoutViews();
  void layoutContent();

  skin::GridKind kind_;
  QColor color_;
  vireo::Focus* listener_ = nullptr;
  FocusBackground* background_ = nullptr;
  NavigationWidget* bar_ = nullptr;
  MovieShortDetailMiniWidget* header_ = nullptr;
  skin::TryAgainPanel* tryAgain_ = nullptr;
  skin::UpArrow* upArrow_ = nullptr;
  QWidget* content_ = nullptr;
  skin::GenreButton* genreButton_ = nullptr;
  SortChips* chips_ = nullptr;
  vireo::GridList* grid_ = nullptr;
  GenresDialog* dialog_ = nullptr;
  vireo::AnimatedValue* rise_ = nullptr;
};
