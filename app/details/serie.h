#pragma once
// The series page: header, season chips, the chosen season's episodes, cast and related
// titles. One state serves the classic page and every skin's series page; what differs
// between them is a row of `SerieFlags`.
#include <QColor>
#include <QList>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include <vireo/curves.h>
#include <vireo/focus.h>
#include <vireo/item_scroll.h>
#include <vireo/screen.h>
#include <vireo/step.h>

#include "model/actor.h"
#include "model/poster.h"
#include "model/season.h"
#include "skin/skin_params.h"
#include "player/play_rule.h"

class CastRow;
class CastLoadingWidget;
class MoviesWidget;
class RelatedLoadingWidget;
class SeasonLoadingWidget;
class SeasonChipRow;
class EpisodeRow;
class ActionButton;
namespace vireo {
class BlurredImage;
}
namespace detail {
class DetailButton;
class DetailHeader;
class DetailRows;
class RowTitle;
}  // namespace detail

//                       keys     episodeIndex     column reset   Back          backdrop  app bar
// classic               Android  follows focus    no             home, alone   blur 5    no
// Korvane               logical  follows focus    yes            pops          black     back arrow
// Brisolt, Halvex,
// Quorrin, Ostrel       logical  set by OK        no             pops          black     back arrow
struct SerieFlags {
  using Target = std::function<std::shared_ptr<const vireo::Screen>(QColor, const Poster&)>;
  bool androidKeys = true;
  bool episodeFollowsFocus = true;
  bool columnResetsOnSeasons = false;
  bool backReplacesAll = true;
  double backdropSigma = 5;  // 0: a black page
  bool appBar = false;       // a bar with a back arrow over the page's top
  // What the header's facts line shows for an absent year, classification or duration.
  QString absentFact = QStringLiteral("-");
  // Sizes and shades of the chips, cards, header and row titles.
  skin::SeriePageLook look;
  Target serieTarget;
  Target movieTarget;

  static SerieFlags classic();
  static SerieFlags korvane(Target serie, Target movie);
  static SerieFlags selectOnOk(Target serie, Target movie);
};

// A skin's series screen derives from this one and makes its state with its own flags.
class Serie : public vireo::Screen {
 public:
  Serie(QColor color, Poster poster);
  const Poster poster;
  const QString genresText;
  const QString genresIds;
  const QColor color;
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Serie"); }
};

class SerieState : public vireo::State {
  Q_OBJECT
 public:
  static constexpr int kLastHeaderColumn = 5;

  explicit SerieState(SerieFlags flags);

  int focusedColumn = 0;
  int focusedRow = 0;
  int seasonIndex = 0;
  std::optional<int> episodeIndex;
  vireo::FocusNode* focusNode = nullptr;
  vireo::AnimatedValue* scrollControllerY = nullptr;
  vireo::ItemScrollController* castScrollController = nullptr;
  vireo::ItemScrollController* relatedScrollController = nullptr;
  vireo::ItemScrollController* episodeScrollController = nullptr;
  vireo::ItemScrollController* seasonScrollController = nullptr;
  bool seasonsLoading = true;
  bool relatedLoading = true;
  bool castLoading = true;
  QList<Actor> castList;
  QList<Poster> relatedList;
  QList<Season> seasonList;
  QList<Source> playSources;
  bool okBusy = false;
  play_rule::PlayStep playStep;
  bool playBusy() const { return playStep.busy(); }

  const Poster& poster() const { return poster_; }
  const SerieFlags& flags() const { return flags_; }
  bool handleKey(const vireo::KeyEvent& key);

  // The header button: the selected season's first episode. Its label, whether it shows,
  // and what it plays all come from here.
  bool headerPlays() const;
  QString headerLabel() const;

  void _handleRemoteOK();
  void _goToPlayer();
  void _selectSeason();
  void _goToPlayerEpisode();
  void _goToActorDetail();
  void _goToSerieDetail();
  void _addMylist();
  void _goToTrailer();
  // Row `row` of the page to the top; a chip, an episode, a cast card (5 %) or a related
  // card (4 %) to its place in its row. Chips and episodes only once seasons came.
  void _scrollToIndexY(int row);
  void _scrollToIndexSeason(int column);
  void _scrollToIndexEpisode(int column);
  void _scrollToIndexCats(int column);
  void _scrollToIndexSerie(int column);

  void tapPlay();
  void tapTrailer();
  void tapSeason(int index);
  void tapEpisode(int index);
  void tapCast(int index);
  // A chip (row 1) or card (row 2) that the toolkit's traversal gave the focus is marked and
  // selects its season or episode.
  void focusByTraversal(int row, int index);

  detail::DetailButton* playButton() const { return play_; }
  detail::DetailButton* trailerButton() const { return trailer_; }
  ActionButton* backButton() const { return back_; }
  detail::DetailHeader* header() const { return header_; }
  detail::DetailRows* rows() const { return rows_; }
  SeasonChipRow* seasonRow() const { return seasons_; }
  EpisodeRow* episodeRow() const { return episodes_; }
  detail::RowTitle* seasonTitle() const { return seasonTitle_; }
  detail::RowTitle* episodeTitle() const { return episodeTitle_; }
  detail::RowTitle* castTitle() const { return castTitle_; }
  SeasonLoadingWidget* seasonPlaceholder() const { return seasonLoadingView_; }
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
  vireo::Step<> _getSeasons();
  vireo::Step<> _getCastList();
  vireo::Step<> _getRelatedList();
  void _playSource();
  void scrollFocusedRow();
  int lastColumn() const;
  void afterTap(const QString& target, int ms, std::function<void()> action);

  SerieFlags flags_;
  Poster poster_;
  QColor color_;
  vireo::Focus* listener_ = nullptr;
  QWidget* backdrop_ = nullptr;
  detail::DetailRows* rows_ = nullptr;
  detail::DetailHeader* header_ = nullptr;
  detail::DetailButton* play_ = nullptr;
  detail::DetailButton* trailer_ = nullptr;
  ActionButton* back_ = nullptr;
  detail::RowTitle* seasonTitle_ = nullptr;
  SeasonLoadingWidget* seasonLoadingView_ = nullptr;
  SeasonChipRow* seasons_ = nullptr;
  detail::RowTitle* episodeTitle_ = nullptr;
  EpisodeRow* episodes_ = nullptr;
  detail::RowTitle* castTitle_ = nullptr;
  CastRow* castRow_ = nullptr;
  CastLoadingWidget* castLoadingView_ = nullptr;
  MoviesWidget* related_ = nullptr;
  RelatedLoadingWidget* relatedLoadingView_ = nullptr;
};

// The season chips: the screen's focus pair and the selected season decide each look. A
// chip is as wide as its name.
class SeasonChipRow : public QWidget {
  Q_OBJECT
 public:
  // Room around each chip for its glow.
  static constexpr int kMarginX = 8;
  static constexpr int kMarginY = 12;
  SeasonChipRow(vireo::ItemScrollController* controller, const skin::SeriePageLook& look, QWidget* parent);
  void setValues(const QList<Season>& seasons, int focusedRow, int focusedColumn, int selected);
  void setOnTap(std::function<void(int)> fn) { onTap_ = std::move(fn); }
  // Chip `index` got the keyboard focus by the toolkit's traversal (Tab, Shift+Tab).
  void setOnFocus(std::function<void(int)> fn) { onFocus_ = std::move(fn); }
  // Chip `index` as drawn: marked (ring) and filled (white).
  bool marked(int index) const { return focusedRow_ == 1 && focusedColumn_ == index; }
  bool filled(int index) const { return marked(index) || selected_ == index; }
  QWidget* chipAt(int index) const;
  const QList<Season>& seasons() const { return seasons_; }
  const skin::SeriePageLook& look() const { return look_; }
  // The name chip `index` shows, and the chip's width drawn around it.
  QString nameAt(int index) const;
  int chipWidth(int index) const;
  QFont chipFont() const;

 protected:
  void resizeEvent(QResizeEvent*) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  skin::SeriePageLook look_;
  QList<Season> seasons_;
  int focusedRow_ = 0, focusedColumn_ = 0, selected_ = 0;
  vireo::ItemList* list_;
  std::function<void(int)> onTap_;
  std::function<void(int)> onFocus_;
};

// The selected season's episode cards.
class EpisodeRow : public QWidget {
  Q_OBJECT
 public:
  // Room around each card for its glow.
  static constexpr int kMargin = 8;
  EpisodeRow(vireo::ItemScrollController* controller, const skin::SeriePageLook& look, QWidget* parent);
  void setValues(const QList<Episode>& episodes, int focusedRow, int focusedColumn);
  void setOnTap(std::function<void(int)> fn) { onTap_ = std::move(fn); }
  // Card `index` got the keyboard focus by the toolkit's traversal (Tab, Shift+Tab).
  void setOnFocus(std::function<void(int)> fn) { onFocus_ = std::move(fn); }
  bool marked(int index) const { return focusedRow_ == 2 && focusedColumn_ == index; }
  QWidget* cardAt(int index) const;
  // Times card `index` drew its texts (tests: a picture's arrival draws none); -1 without it.
  int textDrawsAt(int index) const;
  const QList<Episode>& episodes() const { return episodes_; }
  const skin::SeriePageLook& look() const { return look_; }

 protected:
  void resizeEvent(QResizeEvent*) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  skin::SeriePageLook look_;
  QList<Episode> episodes_;
  int focusedRow_ = 0, focusedColumn_ = 0;
  vireo::ItemList* list_;
  std::function<void(int)> onTap_;
  std::function<void(int)> onFocus_;
};
