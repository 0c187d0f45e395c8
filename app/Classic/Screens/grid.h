#pragma once
// The classic movies and series grids: the classic bar, the genre button and six sort
// chips, rows of 8 posters that grow page by page as the focus moves down, a compact
// summary of the focused poster over its cover, and the genre picker. `Movies` and
// `Series` are twins that differ in what they ask for and open.
#include <QWidget>
#include <functional>

#include "skin/grid_screen.h"

class FocusBackground;
class MovieShortDetailMiniWidget;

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

// The shared grid with the classic values, filling its slots with the backdrop, the
// compact summary and the sort chips.
class ClassicGridState : public skin::GridState {
  Q_OBJECT
 public:
  static constexpr int kChipTapMs = 50;

  ClassicGridState();
  ~ClassicGridState() override;

  // The poster the header, the background and Enter use.
  int focusedIndex() const { return selectedIndex; }
  // The poster at `focusedIndex`, when the list reaches it.
  const Poster* focusedIndexPoster() const;

  void _goToSettings() override;
  void _goToProfile() override = 0;

  bool onWillPop() override;
  void tapChip(int chip);

  FocusBackground* background() const { return background_; }
  MovieShortDetailMiniWidget* header() const { return header_; }
  SortChips* chips() const { return chips_; }

 protected:
  void makeSlots(QWidget* layer) override;
  void buildSlots() override;
  void layoutSlots(double rise) override;
  void pushDetail(const Poster& poster) override;
  void openFocusedPoster() override;

 private:
  FocusBackground* background_ = nullptr;
  MovieShortDetailMiniWidget* header_ = nullptr;
  SortChips* chips_ = nullptr;
};
