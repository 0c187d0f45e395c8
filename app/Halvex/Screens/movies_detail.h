#pragma once
// The Halvex movie page: the cover with the Halvex mark, title, description, meta and genre
// lines, "Watch Movie" and five round buttons. The page reads its own keys: the arrows move
// a two-state focus between "Watch Movie" and the details, and Enter or Select plays while
// "Watch Movie" holds it.
#include <QPointer>

#include <vireo/focus.h>
#include <vireo/screen.h>

#include "model/poster.h"
#include "player/play_rule.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace vireo {
class ExpandableText;
class NetworkImage;
}  // namespace vireo

namespace Halvex {

class HalvexMovieDetailsScreen : public vireo::Screen {
 public:
  explicit HalvexMovieDetailsScreen(Poster poster);
  const Poster poster;
  // Derived as every movie page derives them; this page shows neither.
  const QString genresText;
  const QString genresIds;
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Halvex::HalvexMovieDetailsScreen"); }
};

class WatchMovieButton;

class MovieDetailsScreenState : public vireo::State {
  Q_OBJECT
 public:
  bool _isExpanded = false;
  bool _isWatchFocused = true;
  vireo::FocusNode* _watchMovieFocusNode = nullptr;
  vireo::FocusNode* _detailsTabFocusNode = nullptr;
  play_rule::PlayStep playStep;

  const Poster& poster() const { return widget<HalvexMovieDetailsScreen>().poster; }

  // Whether the key was used (see the page's key table).
  bool _handleKeyEvent(const vireo::KeyEvent& event);
  void _playMovie();
  // rating + "  •  " + duration + "  •  " + year + " •  " + rating; an absent year is left
  // out with its bullet, an absent or empty duration is the empty text.
  QString metaLine() const;

  WatchMovieButton* watchButton() const { return watch_; }
  QList<QWidget*> circles() const { return circles_; }
  vireo::ExpandableText* description() const { return description_; }
  QLabel* titleLabel() const { return title_; }
  QLabel* metaLabel() const { return meta_; }
  QLabel* genreLabel() const { return genre_; }
  QWidget* logo() const { return logo_; }
  QWidget* column() const { return column_; }

 protected:
  void initState() override;
  void build() override;
  void dispose() override;
  void onUncovered() override { playStep.uncovered(); }
  void resizeEvent(QResizeEvent* e) override;

 private:
  QWidget* _circularIcon(std::function<void()> onTap, char32_t icon, QWidget* parent);
  void moveWatchFocus(bool toWatch);

  vireo::Focus* listener_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* stack_ = nullptr;
  vireo::NetworkImage* cover_ = nullptr;
  QWidget* shade_ = nullptr;
  QWidget* column_ = nullptr;
  QVBoxLayout* columnLayout_ = nullptr;
  QWidget* logo_ = nullptr;
  QLabel* title_ = nullptr;
  QWidget* check_ = nullptr;
  vireo::ExpandableText* description_ = nullptr;
  QLabel* meta_ = nullptr;
  QLabel* genre_ = nullptr;
  WatchMovieButton* watch_ = nullptr;
  QList<QWidget*> circles_;
  QList<QWidget*> gaps_;  // the column's gaps that follow the window's height
  QList<QWidget*> rowGaps_;
};

// "Watch Movie": blue with white content while the page's flag is set, white with black
// content otherwise. Only a tap presses it; the page's keys decide what Enter does.
class WatchMovieButton : public vireo::Focus {
  Q_OBJECT
 public:
  WatchMovieButton(QWidget* parent, vireo::FocusNode* node);
  void setHighlighted(bool on);
  bool highlighted() const { return highlighted_; }
  QColor background() const;
  QColor foreground() const;
  void setOnPress(std::function<void()> fn) { onPress_ = std::move(fn); }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  bool highlighted_ = true;
  std::function<void()> onPress_;
};

}  // namespace Halvex
