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
// | bar: background runs on below the row   | yes              | no (diagonal)    | no               | no               | yes              |
// | carousel focus glow                     | red              | blue             | blue             | red              | red              |
// | channel target (row 0, channel slides)  | Ostrel channel   | Ostrel channel   | Brisolt TV       | Brisolt TV       | Ostrel channel   |
// |                                         | details          | details          | detail           | detail           | details          |
// | channels row: a tapped tile opens       | classic channel  | channel target   | channel target   | channel target   | channel target   |
// |                                         | page             |                  |                  |                  |                  |
// | font sizes given in                     | points           | pixels           | pixels           | pixels           | points           |
// | try-again and empty panels' sizes in    | points           | points           | points           | points           | pixels           |
// | poster tile's picture: radius, framed   | 7, under the     | 5, inside the    | 5, inside the    | 5, inside the    | 5, under the     |
// |   by the focused card's border          | border           | border           | border           | border           | border           |
// | carousel band: top / height below H/2,  | 80 / 5           | 80 / 5           | 80 / 5           | 80 / 5           | 80 / 5           |
// |   focus above the content               |                  |                  |                  |                  |                  |
// | carousel band, focus in the content     | 40 / 45          | 40 / 45          | 40 / 45          | 40 / 45          | 40 / 45          |
// | genre rows: title height / list height  | 34 / 196         | 35 / 196         | 35 / 196         | 35 / 196         | 34 / 196         |
// | continue-watching card wide / narrow    | 300x155 /        | 300x155 /        | 300x155 /        | 300x155 /        | 300x155 /        |
// |                                         | 240x180          | 240x180          | 240x180          | 240x180          | 240x180          |
// | continue-watching card: shade           | from higher up   | texts' panel     | texts' panel     | texts' panel     | from higher up   |
// | refused keys (edges) rebuild the home   | yes              | no               | no               | no               | no               |
// | channels row view                       | channel tiles    | skin's choice    | skin's choice    | skin's choice    | skin's choice    |
// | grids: tiles a row                      | 12               | 12               | 12               | 12               | 12               |
// | grids: row height                       | 190              | 150              | 150              | 150              | tile + 10        |
// | grids: row-scroll curve                 | (0.4, 0, 0.2, 1) | (0.2, 0, 0, 1)   | (0.2, 0, 0, 1)   | (0.2, 0, 0, 1)   | (0.4, 0, 0.2, 1) |
// | grids: start column movies / series     | 3 / 2            | 3 / 2            | 3 / 2            | 3 / 2            | 3 / 2            |
// | grids: genre button from the left       | 40               | 40               | 40               | 40               | 45               |
// | grids: movies genre button's taps       | whole box        | title and arrow  | title and arrow  | title and arrow  | title and arrow  |
// | grids: bar column after Up from         | page's own pill  | 0                | 0                | 0                | 0                |
// |   "Try again"                           | (left open)      |                  |                  |                  |                  |
// | grids: sort and picker act while        | no               | no               | no               | no               | yes              |
// |   "Try again" shows                     |                  |                  |                  |                  |                  |
// | series grid: "_focused_poster " after   | yes              | no (not in the   | no (not in the   | no (not in the   | yes              |
// |   every key                             |                  | picker, nor      | picker, nor      | picker, nor      |                  |
// |                                         |                  | refused by       | refused by       | refused by       |                  |
// |                                         |                  | "Try again")     | "Try again")     | "Try again")     |                  |
// | search: start column                    | 5                | 5                | 4                | 4                | 4                |
// | search: shortest text sent              | 3                | 3                | 3                | 3                | 3                |
// | search: Down reaches "Try again"        | no               | yes (left open)  | yes (left open)  | yes (left open)  | no               |
// | search: results inside the column's     | no / no          | yes / yes        | yes / yes        | yes / yes        | yes / no         |
// |   sides / field's place takes the rest  |                  |                  |                  |                  |                  |
// | carousel glow around the page's clear   | no (the picture) | yes              | yes              | yes              | yes              |
// |   sides                                 |                  |                  |                  |                  |                  |
// | series page: season chip high / radius, | 40 / 20,         | 35 / 5,          | 35 / 5,          | 35 / 5,          | 40 / 20,         |
// |   resting fill, resting border          | 20 % white, none | 30 % white, 2 px | 30 % white, 2 px | 30 % white, 2 px | 20 % white, none |
// |                                         |                  | of 30 % white    | of 30 % white    | of 30 % white    |                  |
// | series page: episode card, its veil,    | 264x164, 55 %,   | 250x150, 54 %,   | 250x150, 54 %,   | 250x150, 54 %,   | 250x150, 54 %,   |
// |   focused border                        | 3 px             | 2 px             | 2 px             | 2 px             | 2 px             |
// | series page: card title / text          | 14 px bold /     | 11 pt heaviest / | 11 pt heaviest / | 11 pt heaviest / | 11 pt bold /     |
// |                                         | 11 px, 75 %      | 7 pt white, x1.4 | 7 pt white, x1.4 | 7 pt white, x1.4 | 7 pt, 75 %       |
// | series page: stars / resting buttons    | 18 px / 25 %     | 15 px / 30 %     | 15 px / 30 %     | 15 px / 30 %     | 15 px / 30 %     |
// | series page: row titles, resting white  | 13 px bold, 60 % | 13 pt heaviest,  | 13 pt heaviest,  | 13 pt heaviest,  | 13 pt bold, 70 % |
// |                                         |                  | 70 %             | 70 %             | 70 %             |                  |
// | movie page: description at most         | (own page)       | (own page)       | (own page)       | the column       | 900 px           |
// | series page: chip text / focused chip's | bold /           | heaviest /       | heaviest /       | heaviest /       | bold /           |
// |   glow, focused card's glow             | 100 %, 14 / 14   | 90 %, 10 / 5     | 90 %, 10 / 5     | 90 %, 10 / 5     | 100 %, 14 / 14   |
// | series header: poster radius, gaps      | 0, 8 8 8 8       | 5, 15 10 10 10   | 5, 15 10 10 10   | 5, 15 10 10 10   | 5, 8 8 8 8       |
// | series header: title                    | 30 px bold       | 22 pt heaviest   | 22 pt heaviest   | 22 pt heaviest   | 22 pt heaviest   |
// | series header: rating "/5", imdb line   | 14 px bold,      | 13 pt, 11 pt     | 13 pt, 11 pt     | 13 pt, 11 pt     | 14 px bold,      |
// |                                         | label's own      |                  |                  |                  | label's own      |
// | series header: "IMDb" badge             | yellow, black    | orange accent,   | orange accent,   | orange accent,   | orange, black    |
// |                                         | bold             | white 11 pt      | white 11 pt      | white 11 pt      | bold             |
// | series header: facts line               | 14 px            | 13 pt heaviest   | 13 pt heaviest   | 13 pt heaviest   | 14 px            |
// | series header: description              | 14 px, 59 %,     | 11 pt, 60 %,     | 11 pt, 60 %,     | 11 pt, 60 %,     | 11 pt, 60 %,     |
// |                                         | cut at 110 px    | x1.5, whole      | x1.5, whole      | x1.5, whole      | x1.5, whole      |
// | series page: first chip and card from   | 48 / 8           | 50 / 10          | 50 / 10          | 50 / 10          | 48 / 8           |
// |   the left / gap after the star bar     |                  |                  |                  |                  |                  |
// | series page: episode without a picture  | placeholder      | placeholder      | placeholder      | placeholder      | user picture     |
// | series header: buttons high, border,    | 40, none, 6,     | 35, 0.3 px       | 35, 0.3 px       | 35, 0.3 px       | 40, none, 6,     |
// |   radius, labels                        | 15 px bold       | white, 5, 11 pt  | white, 5, 11 pt  | white, 5, 11 pt  | 15 px bold       |
//
// The classic grids (not a skin) take the same design with 8 tiles a row, the
// (0.2, 0, 0, 1) curve, start columns movies 2 / series 3, bar columns 0 to 7, a movies
// grid that prints the moves it turns away, and send every edit of their search, the
// empty text included (shortest text 0), whose field's unseen column runs from 0 to 7;
// that search has no app bar, a field with corners of 6 that slides up 100 px while the
// focus is in the results, and its results at the bottom, 50 px short of half the page
// while the focus is on the field.
// Their grids' panel is half the page plus 20 (plus 30 more with the focus in the
// posters), the genre button 45 in (the movies grid's taking taps on its title and arrow
// only), the up arrow always there, and the tiles over the backdrop that follows the focus.
// The classic home has no continue-watching position, and its panels are in pixels; its
// carousel shows one whole page at a time without a glow, in a band 70 px down (40 px with
// the focus in the rows), and its rows' panel rises from half the page less 70 to half.
//
// Every skin's home keeps the continue-watching position between the carousel and row 0,
// empty or not, and its bar column 0 lights nothing (the back arrow is for a pointer).
//
// A progress bar of a record whose duration is 0 is empty in every skin.
#include <QColor>
#include <QList>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include <vireo/curves.h>
#include <vireo/item_scroll.h>
#include <vireo/navigator.h>
#include <vireo/paint.h>
#include <vireo/screen.h>

#include "model/channel.h"
#include "model/continue_watching.h"
#include "model/poster.h"
#include "model/season.h"
#include "model/slide.h"
#include "skin/style.h"

class QWidget;

namespace skin {

using ScreenPtr = std::shared_ptr<const vireo::Screen>;

class NavBar;
class SlideWidget;
class SlidePage;
class GenreRow;
class PosterTile;
class ChannelsRow;
class GenrePicker;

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
  vireo::IconSet set = vireo::IconSet::Material;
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
  // A preference whose "http" value replaces the logo with that network picture, in a box
  // `networkLogoWidth` wide; looked up again at every rebuild. Empty: the asset only.
  QString logoPreference;
  int networkLogoWidth = 150;
  // The logo's box and the gap after it; none: the picture's width at the row's height.
  std::optional<int> logoBoxWidth;
  int logoGap = 18;
  bool backArrow = true;
  // Space left and right of a pill's text; whole: pills take whole pixels.
  qreal pillPadding = 18;
  bool wholePillWidths = true;
  // The own page's pill, unfocused: 70% white under black text as the search pill's;
  // otherwise 24% white under 60% white text.
  bool brightOwnPill = false;
  // Text after the search pill's icon (none: the icon alone). A search pill whose column
  // is below the text pills' leads them; otherwise it sits at the right end.
  QString searchLabel;
  qreal searchLabelPt = 15;
  QList<BarPill> pills;  // the text pills, left to right
  int searchColumn = 4;  // the search pill's column, the highest bar column unless `highestColumn`
  // Right on the bar stops here; none: at the search column.
  std::optional<int> highestColumn;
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
  // The vertical background ends with the row's margins rather than running on below.
  bool backgroundBehindRowOnly = false;
  std::optional<BarSlot> slot;  // after the page pills
  QList<BarIcon> rightIcons{{QStringLiteral("barNotifications"), 0xe7f4, {}},  // bell
                            {QStringLiteral("barPerson"), 0xe7fd, {}}};        // person
  // Column of the pill whose target is `t`, or -1.
  int columnOf(BarTarget t) const;
  int lastColumn() const { return highestColumn.value_or(searchColumn); }
  const BarPill* pillAt(int column) const;
};

// What a player is opened with: source index 0 and these values.
struct PlayRequest {
  QList<Source> sources;
  QString videoId;
  std::optional<Poster> poster;
  std::optional<int> episode;
  std::optional<int> season;
  std::optional<QList<Season>> seasons;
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
  // What a tapped tile of the channels row opens; none: the channel target above.
  std::function<ScreenPtr(const Channel&)> channelTap;
  // The launcher, which replaces a skin's home on Back.
  std::function<ScreenPtr()> launcher;
  // Pushes the player for `request` under the one-play-at-a-time guard; true when pushed.
  std::function<bool(vireo::Navigator*, const PlayRequest&, vireo::Transition)> play;
  // Plays a title as its page's Watch button does: a first "youtube" or "embed" source opens
  // in the system browser (web links only, else "Could not launch " + the link), anything
  // else plays without the "youtube" sources; nothing while a play is under way. True when
  // a player was pushed.
  std::function<bool(vireo::Navigator*, const PlayRequest&, vireo::Transition)> playTitle;

  ScreenPtr channelTapTarget(const Channel& channel) const;
  // The launcher and the player, the skin's own or else the app's.
  ScreenPtr launcherScreen() const;
  bool openPlayer(vireo::Navigator* nav, const PlayRequest& request, vireo::Transition t) const;
  bool openTitle(vireo::Navigator* nav, const PlayRequest& request, vireo::Transition t) const;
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
  // The home's channels row and the grids' genre picker.
  std::function<ChannelsRow*(QWidget* parent)> channelsRow;
  std::function<GenrePicker*(QWidget* parent)> genrePicker;
  // The skin's own or else the app's; nullptr when neither is there.
  ChannelsRow* makeChannelsRow(QWidget* parent) const;
  GenrePicker* makeGenrePicker(QWidget* parent) const;
  // The tiles stand on the pages' black (not over a picture that shows through).
  bool tilesOnBlack = true;
  // The skin's tile, or the shared one; standing on black, its resting picture is
  // composed over black once and drawn opaque.
  PosterTile* makePosterTile(QWidget* parent) const;
};

// What the shared screens reach of the rest of the app (launcher, player, channels row,
// genre picker). The app fills these when it loads; a skin's parameters start from them.
SkinRoutes& appRoutes();
SkinViews& appViews();

// Where the carousel lies: its top edge and how much shorter than half the screen it is,
// while the focus is above the content and while it is in the content.
struct CarouselBand {
  int topAbove = 80;
  int shortAbove = 5;
  int topIn = 40;
  int shortIn = 45;
  QRectF rectFor(QSize screen, bool inContent) const;
};

// How the carousel shows its pages in the band.
struct CarouselLook {
  qreal viewportFraction = 0.8;  // a page's width as a share of the band's
  bool enlargeCentre = true;     // the centre page larger than its neighbours
  // Room above and below the band for the glow; 0: no glow.
  int glowRoom = 36;
  // The glow surrounds the page's whole box, the clear sides beside its picture included;
  // otherwise the picture's frame only.
  bool glowAroundClearSides = false;
};

// Sizes of the home's rows.
struct RowParams {
  int genreTitleHeight = 34;
  int genreListHeight = 196;
  int channelsRowHeight = 100;
  QSize cwCardWide{300, 155};
  QSize cwCardNarrow{240, 180};
  int cwFocusBorder = 4;
  // The card's shade lies under its texts' panel only, black 90 % at the foot to nothing at
  // the panel's top; otherwise it starts higher (a fifth of the card down at most) and
  // darkens on the way, so the picture fades into it.
  bool cwShadePanelOnly = false;
};

// A detail page's header button. Sizes in pixels; a border of 0 px is none.
struct DetailButtonLook {
  int height = 40;
  int width = 0;  // 0: as wide as its label
  qreal radius = 6;
  qreal border = 0;
  qreal labelPx = 15;
  int labelWeight = 700;
  QRect icon{12, 10, 20, 20};  // placed for a 40-px button, centred in another height
  int labelLeft = 42;
};

// A detail page's header: the poster at the left, then, bottom-aligned at the right, the
// title, the ratings line, the facts line, the description and the buttons. Sizes in
// pixels, whites in percent; a text size of 0 keeps the label's own font. The defaults are
// the shared pages' own (the classic pages and Korvane keep them).
struct DetailHeaderLook {
  qreal posterRadius = 0;
  // Above the ratings line, the facts line, the description and the buttons.
  std::array<int, 4> gaps{8, 8, 8, 8};
  qreal titlePx = 30;
  int titleWeight = 700;
  qreal ratingPx = 14;  // the rating and its "/5"
  int ratingWeight = 700;
  int starGap = 8;   // between the star bar and the imdb text
  qreal imdbPx = 0;  // " •  " + imdb + " / 10 "
  QColor badgeFill{0xf5, 0xc5, 0x18};
  QColor badgeText = Qt::black;
  qreal badgePx = 0;
  int badgeWeight = 700;
  qreal factsPx = 14;
  int factsWeight = 400;
  qreal descriptionPx = 14;
  int descriptionWhite = 59;
  qreal descriptionLineHeight = 0;  // a multiple of its size; 0: the font's own line
  int descriptionMaxHeight = 110;   // 0: as tall as its text
  DetailButtonLook button;
};

// The series page's looks. The defaults are the shared page's own (the classic page and
// Korvane keep them); a skin whose description gives its own sets them. Sizes in pixels,
// whites and blacks in percent.
struct SeriePageLook {
  DetailHeaderLook header;
  // Season chips, each as wide as its name: drawn height and corner radius; a chip neither
  // focused nor selected is filled white at `chipRestWhite`; a chip not focused has a
  // border of `chipRestBorder` px in white at `chipRestBorderWhite` (0 px: none).
  int chipHeight = 40;
  qreal chipRadius = 20;
  int chipRestWhite = 20;
  qreal chipRestBorder = 0;
  int chipRestBorderWhite = 0;
  int chipTextWeight = 700;
  // How far in from the page's left edge the first chip and the first episode card stand.
  int rowInset = 48;
  // The focused chip's and the focused episode card's purple glow: its opacity (percent)
  // and blur radius.
  int chipGlowPercent = 100;
  qreal chipGlowBlur = 14;
  int episodeGlowPercent = 100;
  qreal episodeGlowBlur = 14;
  // Episode cards: the picture, the black laid over it, the focused card's border, the
  // title, and the description under it (its line height a multiple of its size; 0: the
  // font's own).
  QSize episodeCard{264, 164};
  int episodeVeilBlack = 55;
  qreal episodeFocusBorder = 3;
  qreal episodeTitlePx = 14;
  int episodeTitleWeight = 700;
  qreal episodeTextPx = 11;
  int episodeTextWhite = 75;
  qreal episodeTextLineHeight = 0;
  // What an episode without a picture shows (an asset name).
  QString episodePlaceholder = placeholderPicture();
  // The header's stars and the fill of a header button without the focus.
  int starPx = 18;
  int buttonRestWhite = 25;
  // "Full Cast & Crew", "No Seasons Available", "No Episodes Available": white while their
  // row has the focus, `rowTitleRestWhite` otherwise.
  qreal rowTitlePx = 13;
  int rowTitleWeight = 700;
  int rowTitleRestWhite = 60;
};

// The movie page that Quorrin and Ostrel share.
struct MoviePageLook {
  // The description's widest; none: as wide as the page's column.
  std::optional<int> descriptionMaxWidth = 900;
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
  // Bar columns without a drawn item that open the settings and the account page; -1 none.
  int settingsColumn = -1;
  int profileColumn = -1;
  // The series grid's key trace names the key's TV code rather than "null".
  bool traceKeyCodes = false;
  // The series grid prints "_focused_poster " after every key; otherwise not after an
  // arrow in the picker, nor after the arrows that "Try again" leaves nowhere to go.
  bool posterTraceEveryKey = true;
  // The movies grid prints "playing sound " ("play sound" at the picker's ends) when it
  // turns a move away; otherwise it prints nothing.
  bool moviesTraceRefusals = false;
  // The panel under the posters' filter row: half the page plus `panelAboveHalf`, plus
  // `panelRise` more while the focus is in the posters; the genre button `filterLeft` in.
  int panelAboveHalf = 200;
  int panelRise = 50;
  int filterLeft = 40;
  // The movies grid's genre button takes taps on its title and arrow only; otherwise (and
  // on the series grid) anywhere on its box.
  bool moviesGenreTapsOnContentOnly = false;
  // The movies grid shows its up arrow only over posters; otherwise always, as the series grid.
  bool moviesUpArrowOverPostersOnly = true;
};

// The home.
struct HomeParams {
  // Where Up from "Try again" lands on the bar; none: the home's own pill.
  std::optional<int> tryAgainUpColumn;
  // Left and Right still walk the bar while "Try again" shows.
  bool barMovesWhileTryAgain = false;
  // A continue-watching position lies between the carousel and row 0, drawn or not (an
  // empty list draws nothing there, and the focus still rests on it). Without one, Down
  // from the carousel enters row 0 at its remembered column and Up from row 0 comes back
  // to the carousel.
  bool continueWatchingPosition = true;
  // The rows' panel rises from half the page less `panelBelowHalf` to half the page plus
  // `panelAboveHalf` while the focus is in the rows.
  int panelBelowHalf = 80;
  int panelAboveHalf = 280;
};

// The search screen.
struct SearchParams {
  int initialColumn = 5;
  // Edits leaving fewer UTF-16 units send nothing.
  int shortestQuery = 3;
  // While "Try again" shows, Down from the field (or the empty row) focuses its button.
  bool downReachesTryAgain = false;
  // Left and Right on the field move its column, unseen, between 0 and this, and print
  // "playing sound " at either end; none: they leave the focus alone there.
  std::optional<int> fieldLastColumn;
  // An app bar with a back arrow over the field, the up arrow under it across the field's
  // width; none: the field at the top, the up arrow alone in the middle above it.
  bool appBar = true;
  qreal fieldRadius = 28;
  // The field's hint, its leading icon, its inner padding left and right, and its outline
  // without the focus (white with it); whites in percent.
  int hintWhite = 50;
  qreal iconPx = 20;
  int iconWhite = 70;
  int fieldPadding = 15;
  int outlineRestWhite = 54;
  // The field, the 80-px gap and the results stand in a column 50 px in from the sides and
  // 40 px from the top and bottom. Whether the results keep to the column's sides (else
  // they run across the full width), and whether the field's place takes the height that
  // the gap and the results leave, so that the results end 40 px above the bottom (else the
  // results follow the gap).
  bool resultsInColumn = false;
  bool fieldTakesRest = false;
  // How far the field slides up while the focus is below it.
  int fieldRise = 0;
  // The results: under the field, half the page plus 20 high; when set, at the bottom,
  // half the page high, less this while the focus is on the field.
  std::optional<int> resultsShortOfHalf;
};

struct SkinParams {
  QString name;         // the namespace: "Korvane"
  QString serviceName;  // the launcher's service name that opens the skin
  ContinueWatchingList continueWatching;
  BarParams bar;
  QColor carouselGlow;
  CarouselBand carouselBand;
  CarouselLook carousel;
  RowParams rows;
  // The unit of the font sizes the skin's description gives (bar pills, row titles).
  FontUnit fontUnit = FontUnit::Points;
  qreal fontPx(qreal size) const { return skin::fontPx(fontUnit, size); }
  // The unit of the try-again and empty panels' sizes (their lines 25 and 15, the button 12).
  FontUnit panelFontUnit = FontUnit::Points;
  // Initial focus columns (the focus row starts on the bar).
  int homeInitialColumn = 1;
  int moviesInitialColumn = 3;
  int seriesInitialColumn = 2;
  bool refusedKeysRebuild = true;
  HomeParams home;
  GridParams grid;
  SearchParams search;
  QString channelsRowTitle = QStringLiteral("TV channels");
  qreal channelsRowTitleSize = 15;
  SeriePageLook seriePage;
  MoviePageLook moviePage;
  SkinRoutes routes;
  SkinViews views;
};

}  // namespace skin
