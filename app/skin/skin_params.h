#pragma once
// The values in which the five skins differ. The screens of app/skin/ are written once
// and read everything skin-specific from one SkinParams; each skin's namespace binds its
// own set (Korvane::skinParams(), ...) and declares its class names over the shared ones.
//
// Where the skins' descriptions of "the same" screen disagree, the difference is a
// value here rather than one behaviour forced on all five:
//
// | point                                   | Korvane          | Halvex           | Brisolt          | Quorrin          | Ostrel           |
// |-----------------------------------------|------------------|------------------|------------------|------------------|------------------|
// | bar: search column (highest)            | 4                | 4                | 5                | 5                | 5                |
// | bar: pills                              | Home, TV Shows,  | Home, Tv Shows,  | Home, Shows,     | Home, Shows,     | Home, Web-Series,|
// |                                         | Movies           | Movies           | Movies           | Movies           | Movies, Live TV  |
// | carousel focus glow                     | red              | blue             | blue             | red              | red              |
// | channel target (row 0, channel slides)  | Ostrel channel   | Ostrel channel   | Brisolt TV       | Brisolt TV       | Ostrel channel   |
// |                                         | details          | details          | detail           | detail           | details          |
// | refused keys (edges) rebuild the home   | yes              | no               | no               | no               | no               |
// | channels row view                       | channel tiles    | skin's choice    | skin's choice    | skin's choice    | skin's choice    |
// | grids: tiles a row                      | 12               | 12               | 12               | 12               | 12               |
// | grids: row height                       | 190              | 150              | 150              | 150              | tile + 10        |
// | grids: row-scroll curve                 | (0.4, 0, 0.2, 1) | (0.2, 0, 0, 1)   | (0.2, 0, 0, 1)   | (0.2, 0, 0, 1)   | (0.4, 0, 0.2, 1) |
// | grids: start column movies / series     | 3 / 2            | 3 / 2            | 3 / 2            | 3 / 2            | 3 / 2            |
// | grids: bar column after Up from         | page's own pill  | 0                | 0                | 0                | 0                |
// |   "Try again"                           | (left open)      |                  |                  |                  |                  |
// | grids: sort and picker act while        | no               | no               | no               | no               | yes              |
// |   "Try again" shows                     |                  |                  |                  |                  |                  |
// | search: start column                    | 5                | 5                | 4                | 4                | 4                |
// | search: shortest text sent              | 3                | 3                | 3                | 3                | 3                |
// | search: Down reaches "Try again"        | no               | yes (left open)  | yes (left open)  | yes (left open)  | no               |
//
// The classic grids (not a skin) take the same design with 8 tiles a row, the
// (0.2, 0, 0, 1) curve, start columns movies 2 / series 3, bar columns 0 to 7, and send
// every edit of their search, the empty text included (shortest text 0).
//
// A progress bar of a record whose duration is 0 is empty in every skin.
#include <QColor>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include <vireo/curves.h>
#include <vireo/item_scroll.h>
#include <vireo/screen.h>

#include "Korvane/Utils/ContinueWatchingModel.h"
#include "model/channel.h"
#include "model/poster.h"
#include "model/season.h"
#include "model/slide.h"

class QWidget;

namespace skin {

using ScreenPtr = std::shared_ptr<const vireo::Screen>;

class NavBar;
class SlideWidget;
class SlidePage;
class GenreRow;
class PosterTile;

// One continue-watching record as the homes use it. Every skin's record class has this
// layout; the skin's list reader turns its own records into these.
struct ContinueWatchingEntry {
  QString videoId;
  Poster poster;
  QList<Source> sources;
  qint64 position = 0;  // seconds
  qint64 duration = 0;  // seconds
  std::optional<Episode> episode;
  std::optional<Season> season;
  std::optional<QList<Season>> seasons;
  std::optional<qint64> seasonIndex;
  std::optional<qint64> episodeIndex;

  template <class Record>
  static ContinueWatchingEntry from(const Record& r) {
    return ContinueWatchingEntry{r.videoId, r.poster, r.sources, r.position, r.duration,
                                 r.episode, r.season, r.seasons, r.seasonIndex, r.episodeIndex};
  }
};

// A skin's stored list: its preference key and a lenient reader of its record type.
struct ContinueWatchingList {
  QString preferenceKey;
  std::function<QCoro::Task<QList<ContinueWatchingEntry>>()> read;

  template <class Record>
  static ContinueWatchingList of() {
    return ContinueWatchingList{Record::preferenceKey(), []() -> QCoro::Task<QList<ContinueWatchingEntry>> {
                                  const QList<Record> records = co_await continue_watching::readLenient<Record>();
                                  QList<ContinueWatchingEntry> out;
                                  out.reserve(records.size());
                                  for (const Record& r : records) out.append(ContinueWatchingEntry::from(r));
                                  co_return out;
                                }};
  }
};

// What a bar item opens.
enum class BarTarget { None, Home, Series, Movies, Search, Extra };

struct BarPill {
  int column = 0;
  QString label;
  qreal fontPt = 15;
  BarTarget target = BarTarget::None;
};

// A decorative item at the bar's right end: an icon glyph, or one of the app's pictures.
// A tap on it does nothing.
struct BarIcon {
  QString name;  // its object name
  char32_t glyph = 0;
  QString asset;  // a picture in place of the glyph
};

// A box that follows the page pills: a vertical gradient with a tinted picture in its
// centre. Its height is a share of the window's height (one share for windows wider than
// 800, another otherwise), never more than the bar's row.
struct BarSlot {
  int gapBefore = 10;
  int width = 80;
  qreal wideHeightShare = 0.07;
  qreal narrowHeightShare = 0.4;
  qreal radius = 10;
  QColor top;
  QColor bottom;
  QString asset;
  int assetHeight = 30;
  QColor assetTint = Qt::white;
  // Its height in a window of `window` logical pixels, under a row `rowHeight` high.
  qreal heightFor(QSize window, int rowHeight) const;
};

struct BarParams {
  QString logoAsset;
  int logoHeight = 60;
  QList<BarPill> pills;  // the text pills, left to right
  int searchColumn = 4;  // the search pill's column, the highest bar column
  qreal searchIconPx = 20;
  int sideMargin = 50;
  int topMargin = 20;
  int bottomMargin = 0;
  int rowHeight = 50;
  int shownTop = 0;       // the bar's top edge while in view
  int hiddenShift = 100;  // how far the bar slides up while the focus is in the content
  int slideMs = 200;
  // Background, top to bottom, across the full width and running on below the row; or,
  // when diagonal, from the first colour at the top left to the last at the bottom right,
  // behind the row and its margins only.
  QList<QColor> background{QColor(0, 0, 0, 222), QColor(0, 0, 0, 138), QColor(0, 0, 0, 0)};
  bool diagonalBackground = false;
  std::optional<BarSlot> slot;  // after the page pills
  QList<BarIcon> rightIcons{{QStringLiteral("barNotifications"), 0xe7f4, {}},  // bell
                            {QStringLiteral("barPerson"), 0xe7fd, {}}};        // person
  // Column of the pill whose target is `t`, or -1.
  int columnOf(BarTarget t) const;
  const BarPill* pillAt(int column) const;
};

// The screens a skin opens, each built from what its constructor asks.
struct SkinRoutes {
  std::function<ScreenPtr(QColor)> home;
  std::function<ScreenPtr(QColor)> movies;
  std::function<ScreenPtr(QColor)> series;
  std::function<ScreenPtr(QColor)> search;
  std::function<ScreenPtr(QColor)> extra;  // a bar pill of the skin's own (live TV)
  std::function<ScreenPtr(QColor, const Poster&)> seriesDetail;
  std::function<ScreenPtr(const Poster&)> movieDetail;
  std::function<ScreenPtr(QColor, const Poster&)> relatedTitle;
  std::function<ScreenPtr(const Channel&)> channelDetail;

  // The detail screen of a poster: the series detail for "serie", else the movie detail.
  ScreenPtr posterTarget(QColor color, const Poster& poster) const;
  ScreenPtr forBar(BarTarget t, QColor color) const;
};

// The view classes of a skin, so that its screens show the skin's own class names.
struct SkinViews {
  std::function<NavBar*(QWidget* parent, int page, QColor color)> bar;
  std::function<SlideWidget*(QWidget* parent, QColor color)> carousel;
  std::function<SlidePage*(QWidget* parent)> slidePage;
  std::function<GenreRow*(QWidget* parent, QColor color)> genreRow;
  std::function<PosterTile*(QWidget* parent)> posterTile;
  std::function<std::shared_ptr<const vireo::ScrollBehavior>()> scrollBehavior;
};

// The movies and series grids.
struct GridParams {
  int tilesPerRow = 12;
  int rowHeight = 190;
  vireo::Curve rowScrollCurve = vireo::curves::fastOutSlowIn;
  QStringList orders{QStringLiteral("created"), QStringLiteral("views"), QStringLiteral("rating"),
                     QStringLiteral("imdb"),    QStringLiteral("title"), QStringLiteral("year")};
  // Left on the bar stops here; Right at the bar's search column.
  int barLowestColumn = 1;
  // Where Up from "Try again" lands on the bar; none: the page's own pill.
  std::optional<int> tryAgainUpColumn;
  // Enter on the sort positions and the genre button also acts while "Try again" shows.
  bool filterActionsWhileTryAgain = false;
};

// The search screen.
struct SearchParams {
  int initialColumn = 5;
  // Edits leaving fewer UTF-16 units send nothing.
  int shortestQuery = 3;
  // While "Try again" shows, Down from the field (or the empty row) focuses its button.
  bool downReachesTryAgain = false;
};

struct SkinParams {
  QString name;         // the namespace: "Korvane"
  QString serviceName;  // the launcher's service name that opens the skin
  ContinueWatchingList continueWatching;
  BarParams bar;
  QColor carouselGlow;
  // Initial focus columns (the focus row starts on the bar).
  int homeInitialColumn = 1;
  int moviesInitialColumn = 3;
  int seriesInitialColumn = 2;
  bool refusedKeysRebuild = true;
  GridParams grid;
  SearchParams search;
  QString channelsRowTitle = QStringLiteral("TV channels");
  qreal channelsRowTitleSize = 15;
  SkinRoutes routes;
  SkinViews views;
};

}  // namespace skin
