#pragma once
// The classic home: the shared home with the classic values, over a background taken
// from the focused item, with a summary of the focused tile in place of the slides while
// the focus is in the rows. Its focus moves with the remote's D-pad codes only.
#include <QColor>
#include <optional>

#include "Classic/Screens/movie_short_detail.h"
#include "skin/home_screen.h"

class ChannelsWidget;
class FocusBackground;
class MoviesWidget;
class NavigationWidget;
class SlideWidget;

class Home : public skin::HomeScreen {
 public:
  explicit Home(QColor color);
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Home"); }
};

class HomeState : public skin::HomeState {
  Q_OBJECT
 public:
  HomeState();
  ~HomeState() override;

  std::optional<Poster> selectedPoster;
  std::optional<Channel> selectedChannel;

  bool handleKey(const vireo::KeyEvent& key) override;

  // Where the background's picture comes from for the present focus ("" for black).
  QString backgroundSource() const;

  NavigationWidget* bar() const;
  SlideWidget* slidesArea() const;
  FocusBackground* background() const { return background_; }
  MoviesWidget* genreRowAt(int row) const;
  ChannelsWidget* channelsRowAt(int row) const;

 protected:
  void makeSlots(QWidget* layer) override;
  void buildSlots() override;
  void layoutSlots() override;
  skin::ScreenPtr posterTarget(const Poster& poster) const override;

 private:
  void updateSelection();
  // The summary of the item at (row, column), or an empty one where there is none.
  MovieShortDetailWidget::Item itemAt(int row, int column) const;
  // The items the summary may show after one more arrow.
  QList<MovieShortDetailWidget::Item> nextSummaries() const;

  FocusBackground* background_ = nullptr;
  bool drawAheadAsked_ = false;
};
