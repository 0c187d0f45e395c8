#pragma once
// The classic movie page: the movie over its blurred cover, with a header (play and
// trailer), the cast and related films. The remote's D-pad moves a focus pair; OK acts
// on it. Back always leads to the classic home. Korvane's second movie page is the same
// page with other `MovieFlags`.
#include <QColor>
#include <QList>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include <vireo/curves.h>
#include <vireo/focus.h>
#include <vireo/item_scroll.h>
#include <vireo/screen.h>
#include <vireo/step.h>

#include "model/actor.h"
#include "model/poster.h"
#include "player/play_rule.h"

class CastRow;
class MoviesWidget;
class RelatedLoadingWidget;
class CastLoadingWidget;
namespace detail {
class DetailButton;
class DetailHeader;
class DetailRows;
class RowTitle;
}  // namespace detail

// What the classic page and Korvane's second movie page do differently.
struct MovieFlags {
  using ScreenPtr = std::shared_ptr<const vireo::Screen>;
  // The player for a play of `poster` with the sources a player may get.
  std::function<ScreenPtr(const Poster& poster, QList<Source> sources)> player;
  // What OK on a related title opens.
  std::function<ScreenPtr(QColor, const Poster&)> relatedTarget;
  // The page that replaces every route on Back.
  std::function<ScreenPtr(QColor)> back;
  int unfocusedButtonWhite = 25;  // percent
  // The trailer opens only while the focus is on its button (a tap's delay may see it move).
  bool trailerNeedsFocus = false;

  static MovieFlags classic();
};

class Movie : public vireo::Screen {
 public:
  Movie(QColor color, Poster poster);
  const Poster poster;
  const QString genresText;
  const QString genresIds;
  const QColor color;
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Movie"); }
};

class MovieState : public vireo::State {
  Q_OBJECT
 public:
  static constexpr int kLastHeaderColumn = 5;
  static constexpr int kButtonTapMs = 100;
  static constexpr int kCastTapMs = 200;

  explicit MovieState(MovieFlags flags = MovieFlags::classic());

  int focusedColumn = 0;
  int focusedRow = 0;
  vireo::FocusNode* focusNode = nullptr;
  vireo::AnimatedValue* scrollControllerY = nullptr;
  vireo::ItemScrollController* castScrollController = nullptr;
  vireo::ItemScrollController* relatedScrollController = nullptr;
  bool castLoading = true;
  bool relatedLoading = true;
  QList<Actor> castList;
  QList<Poster> relatedList;
  play_rule::PlayStep playStep;

  const Movie& movie() const { return widget<Movie>(); }
  const MovieFlags& flags() const { return flags_; }
  bool handleKey(const vireo::KeyEvent& key);

  void _goToPlayer();
  void _goToTrailer();
  void _addMylist();
  void _goToReview();
  void _goToComments();
  void _goToReviews();
  void _goToActorDetail();
  void _goToMovieDetail();
  // Row `row` of the page to the top; cast card and related card `i` to 5 % and 4 %.
  void _scrollToIndexY(int row);
  void _scrollToIndexCats(int i);
  void _scrollToIndexMovie(int i);

  // Pointer taps: the mark moves at once, the action follows after the tap's delay.
  void tapPlay();
  void tapTrailer();
  void tapCast(int index);

  detail::DetailButton* playButton() const { return play_; }
  detail::DetailButton* trailerButton() const { return trailer_; }
  detail::DetailHeader* header() const { return header_; }
  detail::DetailRows* rows() const { return rows_; }
  CastRow* castRow() const { return castRow_; }
  CastLoadingWidget* castPlaceholder() const { return castLoadingView_; }
  MoviesWidget* relatedRow() const { return related_; }
  RelatedLoadingWidget* relatedPlaceholder() const { return relatedLoadingView_; }

  bool onWillPop() override;
  void onUncovered() override { playStep.uncovered(); }

 protected:
  void initState() override;
  void build() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  vireo::Step<> _getCastList();
  vireo::Step<> _getRelatedList();
  void ok();
  void afterTap(const QString& target, int ms, void (MovieState::*action)());

  MovieFlags flags_;
  vireo::Focus* listener_ = nullptr;
  QWidget* backdrop_ = nullptr;
  detail::DetailRows* rows_ = nullptr;
  detail::DetailHeader* header_ = nullptr;
  detail::DetailButton* play_ = nullptr;
  detail::DetailButton* trailer_ = nullptr;
  detail::RowTitle* castTitle_ = nullptr;
  CastRow* castRow_ = nullptr;
  CastLoadingWidget* castLoadingView_ = nullptr;
  QWidget* castBand_ = nullptr;
  QWidget* relatedBand_ = nullptr;
  MoviesWidget* related_ = nullptr;
  RelatedLoadingWidget* relatedLoadingView_ = nullptr;
};
