#pragma once
// What a skin home does with a key and with the front-page answer, apart from any view:
// the focus pair and the rows it moves over, the key table, the Enter actions in their
// order and the decoding of the answer into carousel, channels row and genre rows.
#include <QList>
#include <QString>
#include <optional>

#include <vireo/http.h>
#include <vireo/keys.h>

#include "model/channel.h"
#include "model/poster.h"
#include "model/slide.h"
#include "skin/skin_params.h"

namespace skin {

// The Enter actions of a home, in the order Enter runs them.
enum class HomeAction {
  GoToSearch,
  OpenSlide,
  GoToMovies,
  GoToSeries,
  GoToExtra,  // the skin's own bar pill (live TV): Enter does what its tap does
  TryAgain,
  GoToMovieDetail,
  GoToChannelDetail,
  GoContinueWatching,
};
QString actionName(HomeAction a);

// The fields of a home's state that its keys read and move. Focus rows: -2 the bar,
// -1 the carousel (or the try-again button), -3 the continue-watching row, 0.. the
// content rows; an empty entry of `rows` (only ever the first) is the channels row.
struct HomeModel {
  int focusedRow = -2;
  int focusedColumn = 1;
  int slideIndex = 0;
  QList<Slide> slides;
  QList<Channel> channels;
  QList<std::optional<Genre>> rows;
  QList<int> rowColumns;
  QList<int> rowLengths;
  QList<ContinueWatchingEntry> continueWatching;
  bool errorVisible = false;
  bool loaded = false;
};

struct HomeKeyResult {
  enum class Scroll {
    None,
    ToIndexXY,  // the row to the column and the list of rows to the row
    List,       // only the row to the column
  };
  bool rebuild = true;
  int carouselTurn = 0;  // -1 previous page, +1 next page
  bool continueWatchingToStart = false;
  Scroll scroll = Scroll::None;
  int scrollColumn = 0;
  int scrollRow = 0;
  QList<HomeAction> actions;  // Enter and Select: what runs, in order
};

// The display steps every home runs (the skins' and the classic one): the rows shown,
// the try-again panel shown, and the tap on the up arrow (the focus back to the carousel).
void showData(HomeModel& m);
void showTryAgain(HomeModel& m);
void upArrowTap(HomeModel& m);

// Moves `m` for one key-down and says what else the home must do.
HomeKeyResult homeKey(const SkinParams& params, HomeModel& m, vireo::LogicalKey key);
// The Enter actions that act at the present focus, in the order they run.
QList<HomeAction> homeEnterActions(const SkinParams& params, const HomeModel& m);

// A front-page answer turned into the home's lists.
struct HomeContent {
  bool ok = false;
  QString error;  // why a load failed
  QList<Slide> slides;
  QList<Channel> channels;
  QList<std::optional<Genre>> rows;
  QList<int> rowLengths;
};
// No answer, a status other than 200, or a body that does not decode: not ok.
HomeContent decodeHomeAnswer(const std::optional<vireo::HttpResponse>& response);

}  // namespace skin
