/*
 * Decides what a key does in the movie, series and live TV grids, working on a plain model without
 * touching widgets. Focus row -2 is the top bar, -1 the filter row, and 0 upwards are rows of
 * posters. gridKey changes the model in place and returns what the screen must still do: actions
 * to run, lines to print, a scroll, a rebuild or a request for more posters. For Enter and Select
 * it leaves the choice to gridEnterActions, which only reads the model. The last functions turn
 * server answers into posters and genres.
 */
#include "skin/grid_logic.h"

#include "model/json_reader.h"

namespace skin {

// The switch has no default, so the compiler can warn when a new action lacks a name. A value
// outside the enum gives an empty string.
QString actionName(GridAction a) {
  switch (a) {
    case GridAction::SelectFilter: return QStringLiteral("_selectFilter");
    case GridAction::GoToSearch: return QStringLiteral("_goToSearch");
    case GridAction::GoToHome: return QStringLiteral("_goToHome");
    case GridAction::GoToSeries: return QStringLiteral("_goToSeries");
    case GridAction::GoToMovies: return QStringLiteral("_goToMovies");
    case GridAction::GoToSettings: return QStringLiteral("_goToSettings");
    case GridAction::GoToProfile: return QStringLiteral("_goToProfile");
    case GridAction::GoToExtra: return QStringLiteral("_goToExtra");
    case GridAction::GoToMovieDetail: return QStringLiteral("_goToMovieDetail");
    case GridAction::GoToSerieDetail: return QStringLiteral("_goToSerieDetail");
    case GridAction::GoToChannelDetail: return QStringLiteral("_goToChannelDetail");
    case GridAction::TryAgain: return QStringLiteral("_tryAgain");
    case GridAction::SelectedGenre: return QStringLiteral("_selectedGenre");
    case GridAction::ShowGenresDialog: return QStringLiteral("_showGenresDialog");
    case GridAction::SelectedCountry: return QStringLiteral("_selectedCountry");
    case GridAction::ShowCountriesDialog: return QStringLiteral("_showCountriesDialog");
  }
  return {};
}

BarTarget ownTarget(GridKind kind) {
  if (kind == GridKind::LiveTv) return BarTarget::Extra;
  return kind == GridKind::Movies ? BarTarget::Movies : BarTarget::Series;
}
// Live TV would get Movies here too, but gridEnterActions asks only for the other two grids and
// handles live TV separately.
BarTarget otherTarget(GridKind kind) { return kind == GridKind::Movies ? BarTarget::Series : BarTarget::Movies; }

// Fourteen posters at 6 per row give lengths 6, 6 and 2, and no posters give no rows. No row is
// ever empty, which clampFocus relies on. tilesPerRow must be positive, or the loop would not
// advance.
void GridModel::countRows(int tilesPerRow) {
  rowLengths.clear();
  const int n = static_cast<int>(posters.size());
  for (int start = 0; start < n; start += tilesPerRow) rowLengths.append(std::min(tilesPerRow, n - start));
}

// Gives the index into posters, or none when the focus is on the bar, on the filter row or outside
// the rows. At 6 per row, row 2 and column 1 give 13.
std::optional<int> GridModel::focusedPoster(int tilesPerRow) const {
  if (focusedRow < 0 || focusedRow >= rowCount() || focusedColumn < 0 || focusedColumn >= rowLengths[focusedRow])
    return std::nullopt;
  return focusedRow * tilesPerRow + focusedColumn;
}

// Call after the rows were counted again, since a shorter list can leave the focus past its end.
// With no rows left the focus falls to the filter row. The inner max keeps the upper bound of
// selectedIndex at 0 when there are no posters, as std::clamp needs bounds in order.
void GridModel::clampFocus() {
  if (focusedRow >= rowCount()) {
    focusedRow = rowCount() - 1;
    if (focusedRow == -1) focusedColumn = std::min(focusedColumn, static_cast<int>(orders.size()));
  }
  if (focusedRow >= 0) focusedColumn = std::clamp(focusedColumn, 0, rowLengths[focusedRow] - 1);
  selectedIndex = std::clamp(selectedIndex, 0, std::max(0, static_cast<int>(posters.size()) - 1));
}

namespace {
// The pickers take the first columns of the filter row and the orders follow. With 3 orders, live
// TV has its orders in columns 2 to 4, the other grids in 1 to 3.
int pickerCount(GridKind kind) { return kind == GridKind::LiveTv ? 2 : 1; }
}  // namespace

// True while fewer than two rows lie below the focus: on row 0, two loaded rows ask for more and
// three do not. It also holds on the filter row, but not on the bar.
bool wantsMoreRows(GridKind kind, const GridModel& m) {
  return kind != GridKind::LiveTv && !m.pagesEnded && m.focusedRow >= -1 && m.rowCount() < m.focusedRow + 3;
}

// The tests are mostly independent, so one press can yield several actions, and their order in the
// list is the order of the tests. With the error shown, focus on column 0 of the filter row and
// filterActionsWhileTryAgain set, the result is TryAgain followed by ShowGenresDialog.
QList<GridAction> gridEnterActions(const SkinParams& p, GridKind kind, const GridModel& m) {
  QList<GridAction> out;
  const int r = m.focusedRow;
  const int c = m.focusedColumn;
  const bool live = kind == GridKind::LiveTv;
  const bool filterActs = !m.errorVisible || p.grid.filterActionsWhileTryAgain || live;
  const int firstOrder = pickerCount(kind);
  if (r == -1 && c >= firstOrder && c < firstOrder + m.orders.size() && filterActs)
    out.append(GridAction::SelectFilter);
  if (r == -2 && c == p.bar.searchColumn) out.append(GridAction::GoToSearch);
  if (r == -2 && c == p.bar.columnOf(BarTarget::Home)) out.append(GridAction::GoToHome);
  const bool movies = kind == GridKind::Movies;
  if (live) {
    // Both grids are elsewhere; its own pill does nothing.
    if (r == -2 && c == p.bar.columnOf(BarTarget::Movies)) out.append(GridAction::GoToMovies);
    if (r == -2 && c == p.bar.columnOf(BarTarget::Series)) out.append(GridAction::GoToSeries);
  } else {
    if (r == -2 && c == p.bar.columnOf(otherTarget(kind)))
      out.append(movies ? GridAction::GoToSeries : GridAction::GoToMovies);
    // A negative column switches the settings action off, and the profile action below works the
    // same way.
    if (r == -2 && p.grid.settingsColumn >= 0 && c == p.grid.settingsColumn) out.append(GridAction::GoToSettings);
    if (r == -2 && p.grid.profileColumn >= 0 && c == p.grid.profileColumn) out.append(GridAction::GoToProfile);
    if (r == -2 && c == p.bar.columnOf(BarTarget::Extra) && p.routes.extra) out.append(GridAction::GoToExtra);
  }
  if (m.focusedPoster(p.grid.tilesPerRow))
    out.append(live ? GridAction::GoToChannelDetail : movies ? GridAction::GoToMovieDetail : GridAction::GoToSerieDetail);
  if (m.errorVisible && r == -1) out.append(GridAction::TryAgain);
  if (m.dialogVisible) out.append(GridAction::SelectedGenre);
  else if (r == -1 && c == 0 && filterActs) out.append(GridAction::ShowGenresDialog);
  if (!live) return out;
  if (m.secondDialogVisible) out.append(GridAction::SelectedCountry);
  else if (r == -1 && c == 1) out.append(GridAction::ShowCountriesDialog);
  return out;
}

namespace {
// The TV code a logical key stands for (the classic traces print it).
int tvCode(vireo::LogicalKey key) {
  using K = vireo::LogicalKey;
  switch (key) {
    case K::ArrowUp: return vireo::tvkeys::kUp;
    case K::ArrowDown: return vireo::tvkeys::kDown;
    case K::ArrowLeft: return vireo::tvkeys::kLeft;
    case K::ArrowRight: return vireo::tvkeys::kRight;
    default: return vireo::tvkeys::kCentre;
  }
}
}  // namespace

GridKeyResult gridKey(const SkinParams& p, GridKind kind, GridModel& m, vireo::LogicalKey key) {
  using K = vireo::LogicalKey;
  GridKeyResult res;
  const bool traces = kind == GridKind::Series;
  // Live TV traces every key it turns away and rebuilds after every key.
  const bool live = kind == GridKind::LiveTv;
  auto print = [&](const char* line) {
    if (traces) res.prints.append(QString::fromUtf8(line));
  };
  // Called for a key that moves nothing. The trace depends on the grid and the skin, and so does
  // the rebuild, separately from it.
  auto refuse = [&](const char* line = "playing sound ") {
    if (traces || live || p.grid.moviesTraceRefusals) res.prints.append(QString::fromUtf8(line));
    res.rebuild = live || p.refusedKeysRebuild;
  };
  // The open picker's cursor and its number of lines.
  int* cursor = m.dialogVisible ? &m.dialogCursor : m.secondDialogVisible ? &m.secondDialogCursor : nullptr;
  // A set firstPickerLines overrides the number of genres. Cursor movement stops at pickerLines -
  // 1.
  const int pickerLines = m.dialogVisible ? m.firstPickerLines.value_or(static_cast<int>(m.genres.size()))
                                          : m.secondPickerLines;
  const int lastFilterColumn = pickerCount(kind) + static_cast<int>(m.orders.size()) - 1;
  // References into the model: changing r or c below moves the real focus.
  int& r = m.focusedRow;
  int& c = m.focusedColumn;
  const int tiles = p.grid.tilesPerRow;
  const int ownPill = p.bar.columnOf(ownTarget(kind));
  const bool pickerBefore = m.dialogVisible;
  // Call only after r and c have their new values, as it copies them for the scroll. Row 1, column
  // 2 at 6 per row selects poster 8.
  auto focusInGrid = [&] {
    res.scroll = true;
    res.scrollColumn = c;
    res.scrollRow = r;
    m.selectedIndex = r * tiles + c;
  };
  print(qPrintable(QStringLiteral("Focus Node 0 ") +
                   (p.grid.traceKeyCodes ? QString::number(tvCode(key)) : QStringLiteral("null"))));

  bool showIndex = true;
  switch (key) {
    case K::Enter:
    case K::Select:
      res.actions = gridEnterActions(p, kind, m);
      break;
    case K::ArrowUp:
      if (live && m.loading) {
        refuse();
      } else if (m.errorVisible) {
        showIndex = false;
        if (r == -1) {
          r = -2;
          c = live ? ownPill : p.grid.tryAgainUpColumn.value_or(ownPill);
          print("go to menu");
        } else {
          refuse();
        }
      } else if (cursor) {
        if (*cursor > 0) --*cursor;
        else refuse("play sound");
      } else if (r == -2) {
        refuse();
      } else if (r == -1) {
        r = -2;
        c = ownPill;
        print("go to menu");
      } else if (r == 0) {
        r = -1;
        c = 0;
        print("go to slide");
      } else {
        --r;
        // The column is limited to the new row's last tile.
        c = std::min(c, m.rowLengths.value(r) - 1);
        focusInGrid();
      }
      break;
    case K::ArrowDown:
      if (m.errorVisible) {
        showIndex = false;
        if (r == -2) r = -1;
        else refuse();
      } else if (live && m.loading) {
        refuse();
      } else if (cursor) {
        if (*cursor < pickerLines - 1) ++*cursor;
        else refuse("play sound");
      } else if (r >= -1 && r + 1 >= m.rowCount()) {
        // The last row of posters, or the filter row while there are none.
        refuse();
      } else {
        // From the bar this always reaches the filter row, even without posters, because the check
        // above skips row -2.
        ++r;
        if (r == -1) {
          c = 0;
        } else {
          // The last row may be shorter: coming from column 5 into a row of 2 tiles lands on
          // column 1.
          c = std::min(c, m.rowLengths[r] - 1);
          focusInGrid();
        }
        // Two rows left below the new focus: the next page is asked for now.
        res.loadMore = !m.pagesEnded && (m.rowCount() == r + 3 || wantsMoreRows(kind, m));
      }
      break;
    case K::ArrowLeft:
    case K::ArrowRight: {
      const bool left = key == K::ArrowLeft;
      if (cursor) {
        refuse();
      } else if (r == -2) {
        // The bar is tested before the error and loading states, so left and right keep working
        // there in both.
        if (left ? c > p.grid.barLowestColumn : c < p.bar.lastColumn()) c += left ? -1 : 1;
        else refuse();
      } else if (m.errorVisible || (live && m.loading)) {
        showIndex = false;
        refuse();
      } else if (r == -1) {
        if (left ? c > 0 : c < lastFilterColumn) c += left ? -1 : 1;
        else refuse();
      } else if (r < m.rowCount()) {
        // Printed before the edge test, so it appears even when the focus is already on the last
        // tile and the key is then refused.
        if (live && !left) res.prints.append(QStringLiteral("_counts_x_line_saver sound %1").arg(m.rowLengths[r]));
        if (left ? c > 0 : c < m.rowLengths[r] - 1) {
          c += left ? -1 : 1;
          focusInGrid();
        } else {
          refuse();
        }
      }
      break;
    }
    default:
      break;
  }
  if (pickerBefore && (key == K::ArrowUp || key == K::ArrowDown || key == K::ArrowLeft || key == K::ArrowRight))
    showIndex = false;
  // print drops its line for grids other than series, so this trace is the series grid's alone.
  // posterTraceEveryKey brings it back for keys that cleared showIndex.
  if (showIndex || p.grid.posterTraceEveryKey) print(qPrintable(QStringLiteral("_focused_poster %1").arg(m.selectedIndex)));
  return res;
}

Genre allGenres() { return Genre{0, QStringLiteral("All genres"), {}}; }

// No value means failure: no answer, a status other than 200, or a body that could not be decoded.
// The reason goes into error, which may be null.
std::optional<QList<Poster>> decodePosterPage(const std::optional<vireo::HttpResponse>& response, QString* error) {
  if (!response) {
    if (error) *error = QStringLiteral("no answer");
    return std::nullopt;
  }
  if (response->statusCode != 200) {
    if (error) *error = QStringLiteral("status %1").arg(response->statusCode);
    return std::nullopt;
  }
  return model::decodeListBody<Poster>(response->body, error);
}

// The list always starts with the "All genres" entry, so the picker has a line even after a
// failure, when error carries the reason. Three received genres, one of them without an id, give
// three entries: the fixed one and two from the server.
QList<Genre> genresFromAnswer(const std::optional<vireo::HttpResponse>& response, QString* error) {
  QList<Genre> out{allGenres()};
  if (!response || response->statusCode != 200) {
    if (error) *error = response ? QStringLiteral("status %1").arg(response->statusCode) : QStringLiteral("no answer");
    return out;
  }
  const std::optional<QList<Genre>> list = model::decodeListBody<Genre>(response->body, error);
  if (!list) return out;
  // A genre without an id cannot be asked for.
  for (const Genre& g : *list)
    if (g.id) out.append(g);
  return out;
}

}  // namespace skin
