#pragma once
// What a movies, series or live TV grid does with a key and with its answers, apart from
// any view: the focus pair over the bar, the filter row and the rows of tiles, the key
// table, the Enter actions in their order, when the next page is asked for, and how a
// page of posters is read.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include <vireo/http.h>
#include <vireo/keys.h>

#include "model/poster.h"
#include "skin/skin_params.h"

namespace skin {

// Live TV: channels in place of posters, two pickers (categories, countries) before the
// sort positions, and its own bar pill, the extra one.
enum class GridKind { Movies, Series, LiveTv };

// The Enter actions of a grid, in the order Enter runs them.
enum class GridAction {
  SelectFilter,
  GoToSearch,
  GoToHome,
  GoToSeries,       // the movies grid
  GoToMovies,       // the series grid
  GoToSettings,
  GoToProfile,
  GoToExtra,        // the skin's own bar pill (live TV): Enter does what its tap does
  GoToMovieDetail,  // the movies grid
  GoToSerieDetail,  // the series grid
  GoToChannelDetail,  // live TV
  TryAgain,
  SelectedGenre,     // the first picker (live TV: the categories)
  ShowGenresDialog,
  SelectedCountry,   // live TV's second picker
  ShowCountriesDialog,
};
QString actionName(GridAction a);

// The bar target of the grid's own page, and of the other grid.
BarTarget ownTarget(GridKind kind);
BarTarget otherTarget(GridKind kind);

// The fields of a grid's state that its keys read and move. Focus rows: -2 the bar, -1
// the filter row (or "Try again"), 0.. the rows of posters. The filter row holds the
// pickers' buttons from column 0, then one column per sort order.
struct GridModel {
  int focusedColumn = 3;
  int focusedRow = -2;
  QStringList orders;
  QList<Genre> genres;
  QList<Poster> posters;
  int page = 0;
  int selectedOrder = 1;
  int selectedIndex = 0;  // the poster last focused in the grid
  int dialogCursor = 0;
  int selectedGenre = 0;
  QList<int> rowLengths;
  bool dialogVisible = false;
  bool errorVisible = false;
  bool loaded = false;
  // Live TV: the arrows are turned away while its first page loads; its first picker's
  // lines are not genres; its second picker sits in filter column 1.
  bool loading = false;
  // The last page answered held no poster: no further page is asked for until a reload.
  bool pagesEnded = false;
  std::optional<int> firstPickerLines;  // none: one line per genre
  bool secondDialogVisible = false;
  int secondDialogCursor = 0;
  int secondPickerLines = 0;

  int rowCount() const { return static_cast<int>(rowLengths.size()); }
  // One length per row of `tilesPerRow` posters.
  void countRows(int tilesPerRow);
  // The poster at the focus, or none.
  std::optional<int> focusedPoster(int tilesPerRow) const;
  // After a reload: the focus and the last focused poster kept inside what is there.
  void clampFocus();
};

struct GridKeyResult {
  bool rebuild = true;
  bool scroll = false;  // the row to the column and the grid to the row
  int scrollColumn = 0;
  int scrollRow = 0;
  bool loadMore = false;
  QList<GridAction> actions;  // Enter: what runs, in order
  QStringList prints;         // console lines, in order
};

// Moves `m` for one key-down and says what else the grid must do.
GridKeyResult gridKey(const SkinParams& params, GridKind kind, GridModel& m, vireo::LogicalKey key);
// The movies and series grids hold fewer rows than two below the focus (a server that
// answers less than that a page), and a further page may still come.
bool wantsMoreRows(GridKind kind, const GridModel& m);
// The Enter actions that act at the present focus, in the order they run.
QList<GridAction> gridEnterActions(const SkinParams& params, GridKind kind, const GridModel& m);

// A page of posters: none for no answer, a status other than 200 or a body that is not a
// list of posters (`error` says which).
std::optional<QList<Poster>> decodePosterPage(const std::optional<vireo::HttpResponse>& response,
                                              QString* error = nullptr);
// The genre list offered by the picker: "All genres" first, then the server's genres
// that have an id (a failed list leaves "All genres" alone).
QList<Genre> genresFromAnswer(const std::optional<vireo::HttpResponse>& response, QString* error = nullptr);
Genre allGenres();

}  // namespace skin
