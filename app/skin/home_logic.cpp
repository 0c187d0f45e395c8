/*
 * Holds the home's rules as plain functions over HomeModel, so focus moves can be worked out with
 * no widget involved. A key goes to homeKey(), which moves the focus pair inside the model and
 * returns a HomeKeyResult naming the scrolls, carousel turn and Enter actions left for the caller.
 * decodeHomeAnswer() builds the rows those moves run over, with a channels row, if there is one,
 * at index 0 as an empty optional. It fills rowLengths but not rowColumns, which the caller must
 * keep as long as the rows.
 */
#include "skin/home_logic.h"

namespace skin {

QString actionName(HomeAction a) {
  switch (a) {
    case HomeAction::GoToSearch: return QStringLiteral("_goToSearch");
    case HomeAction::OpenSlide: return QStringLiteral("_openSlide");
    case HomeAction::GoToMovies: return QStringLiteral("_goToMovies");
    case HomeAction::GoToSeries: return QStringLiteral("_goToSeries");
    case HomeAction::GoToExtra: return QStringLiteral("_goToExtra");
    case HomeAction::TryAgain: return QStringLiteral("_tryAgain");
    case HomeAction::GoToMovieDetail: return QStringLiteral("_goToMovieDetail");
    case HomeAction::GoToChannelDetail: return QStringLiteral("_goToChannelDetail");
    case HomeAction::GoContinueWatching: return QStringLiteral("_goContinuewatching");
  }
  return {};
}

namespace {

// A negative column means the bar has no Home entry; the skin's initial column stands in for it.
int homeColumn(const SkinParams& p) {
  const int c = p.bar.columnOf(BarTarget::Home);
  return c < 0 ? p.homeInitialColumn : c;
}

int rowCount(const HomeModel& m) { return static_cast<int>(m.rows.size()); }

// Restores the column last used in that row, or 0 if none is recorded. The row is not checked
// here, so callers must pass one that exists.
void moveToRow(HomeModel& m, HomeKeyResult& r, int row) {
  m.focusedRow = row;
  m.focusedColumn = m.rowColumns.value(row, 0);
  r.scroll = HomeKeyResult::Scroll::ToIndexXY;
  r.scrollColumn = m.focusedColumn;
  r.scrollRow = row;
}

}  // namespace

void showData(HomeModel& m) {
  m.errorVisible = false;
  m.loaded = true;
}

void showTryAgain(HomeModel& m) {
  m.errorVisible = true;
  m.loaded = false;
}

void upArrowTap(HomeModel& m) { m.focusedRow = -1; }

// Each test stands alone instead of forming an else chain, so the order of the lines is the order
// of the actions. On row -1, errorVisible decides between opening the slide and trying again.
QList<HomeAction> homeEnterActions(const SkinParams& params, const HomeModel& m) {
  QList<HomeAction> out;
  const int r = m.focusedRow;
  const int c = m.focusedColumn;
  if (r == -2 && c == params.bar.searchColumn) out.append(HomeAction::GoToSearch);
  if (r == -1 && !m.errorVisible && m.slideIndex >= 0 && m.slideIndex < m.slides.size()) out.append(HomeAction::OpenSlide);
  if (r == -2 && c == params.bar.columnOf(BarTarget::Movies)) out.append(HomeAction::GoToMovies);
  if (r == -2 && c == params.bar.columnOf(BarTarget::Series)) out.append(HomeAction::GoToSeries);
  if (r == -2 && c == params.bar.columnOf(BarTarget::Extra) && params.routes.extra) out.append(HomeAction::GoToExtra);
  if (m.errorVisible && r == -1) out.append(HomeAction::TryAgain);
  // The has_value() test must come before the posters are read, because the channels row has no
  // Genre behind it.
  if (r >= 0 && r < m.rows.size() && m.rows[r].has_value() && c >= 0 && c < m.rows[r]->posters.size())
    out.append(HomeAction::GoToMovieDetail);
  if (r == 0 && !m.channels.isEmpty() && c >= 0 && c < m.channels.size()) out.append(HomeAction::GoToChannelDetail);
  if (r == -3 && c >= 0 && c < m.continueWatching.size()) out.append(HomeAction::GoContinueWatching);
  return out;
}

HomeKeyResult homeKey(const SkinParams& params, HomeModel& m, vireo::LogicalKey key) {
  HomeKeyResult res;
  const bool quietRefusals = !params.refusedKeysRebuild;
  // References into the model: every assignment to r or c below moves the focus itself.
  int& r = m.focusedRow;
  int& c = m.focusedColumn;
  using K = vireo::LogicalKey;

  if (key == K::Enter || key == K::Select) {
    res.actions = homeEnterActions(params, m);
    return res;
  }
  const bool arrow = key == K::ArrowUp || key == K::ArrowDown || key == K::ArrowLeft || key == K::ArrowRight;
  if (!arrow) return res;

  if (m.errorVisible) {
    // The try-again panel leaves the arrows only one move: between the bar and the button.
    if (key == K::ArrowDown && r == -2) {
      r = -1;
    } else if (key == K::ArrowUp && r == -1) {
      r = -2;
      // Without a column set by the skin for this case, Up lands on the Home entry.
      c = params.home.tryAgainUpColumn.value_or(homeColumn(params));
    } else if (r == -2 && params.home.barMovesWhileTryAgain && key == K::ArrowLeft && c > 0) {
      --c;
    } else if (r == -2 && params.home.barMovesWhileTryAgain && key == K::ArrowRight && c < params.bar.lastColumn()) {
      ++c;
    } else {
      res.rebuild = !quietRefusals;
    }
    return res;
  }

  switch (key) {
    case K::ArrowUp:
      if (r == -2) {
        res.rebuild = !quietRefusals;
      } else if (r == -1) {
        r = -2;
        c = homeColumn(params);
      } else if (r == -3) {
        r = -1;
      } else if (r == 0) {
        // The continue-watching position, also when its list is empty and nothing shows there.
        if (params.home.continueWatchingPosition) {
          r = -3;
          res.continueWatchingToStart = true;
        } else {
          r = -1;
        }
        // Both targets start at column 0; the column left in row 0 stays in rowColumns for a later
        // return.
        c = 0;
      } else if (r > 0) {
        moveToRow(m, res, r - 1);
      }
      break;
    case K::ArrowDown:
      // Tested first because with no rows rowCount(m) - 1 is -1: the carousel is then the bottom,
      // and Down must not reach moveToRow(). With three rows the focus stops at row 2.
      if (r == rowCount(m) - 1) {
        // The last content row, or the carousel when there are no rows.
        res.rebuild = !quietRefusals;
      } else if (r == -2) {
        r = -1;
      } else if (r == -1 && params.home.continueWatchingPosition) {
        r = -3;
        c = 0;
        res.continueWatchingToStart = true;
      } else if (r == -1) {
        moveToRow(m, res, 0);
      } else if (r == -3) {
        // Enters row 0 at its first column instead of the remembered one, and asks for a row
        // scroll only.
        if (rowCount(m) > 0) {
          r = 0;
          c = 0;
          res.scroll = HomeKeyResult::Scroll::List;
          res.scrollColumn = 0;
          res.scrollRow = 0;
        }
      } else if (r >= 0) {
        moveToRow(m, res, r + 1);
      }
      break;
    case K::ArrowLeft:
      if (r == -2) {
        if (c > 0) --c;
      } else if (r == -1) {
        // slideIndex is left alone here; only the turn is requested, and only once there are
        // slides to turn.
        if (m.loaded && !m.slides.isEmpty()) res.carouselTurn = -1;
      } else if (r == -3) {
        if (c > 0) --c;
      } else if (r >= 0 && r < rowCount(m)) {
        if (c > 0) {
          --c;
          // Indexed writing needs an entry for this row, so rowColumns may not be shorter than
          // rows.
          m.rowColumns[r] = c;
          res.scroll = HomeKeyResult::Scroll::ToIndexXY;
          res.scrollColumn = c;
          res.scrollRow = r;
        }
      }
      break;
    case K::ArrowRight:
      if (r == -2) {
        if (c < params.bar.lastColumn()) ++c;
      } else if (r == -1) {
        if (m.loaded && !m.slides.isEmpty()) res.carouselTurn = 1;
      } else if (r == -3) {
        // An empty list gives 0 - 1 = -1, so the column cannot move.
        if (c < m.continueWatching.size() - 1) ++c;
      } else if (r >= 0 && r < rowCount(m)) {
        if (c < m.rowLengths.value(r) - 1) {
          ++c;
          m.rowColumns[r] = c;
          res.scroll = HomeKeyResult::Scroll::ToIndexXY;
          res.scrollColumn = c;
          res.scrollRow = r;
        }
      }
      break;
    default:
      break;
  }
  return res;
}

// Every failure returns with ok false and a reason in error, before any list is filled.
HomeContent decodeHomeAnswer(const std::optional<vireo::HttpResponse>& response) {
  HomeContent out;
  if (!response) {
    out.error = QStringLiteral("no answer");
    return out;
  }
  if (response->statusCode != 200) {
    out.error = QStringLiteral("status %1").arg(response->statusCode);
    return out;
  }
  QString why;
  const std::optional<HomeData> data = HomeData::fromBody(response->body, &why);
  if (!data) {
    out.error = why;
    return out;
  }
  out.ok = true;
  out.slides = data->slides;
  out.channels = data->channels;
  // rows and rowLengths grow together, one entry each. Six channels and genres of 10, 0 and 4
  // posters give three rows with lengths 6, 10 and 4.
  if (!out.channels.isEmpty()) {
    out.rows.append(std::nullopt);
    out.rowLengths.append(static_cast<int>(out.channels.size()));
  }
  for (const Genre& g : data->genres) {
    // Skipping empty genres keeps column 0 valid in every genre row.
    if (g.posters.isEmpty()) continue;
    out.rows.append(g);
    out.rowLengths.append(static_cast<int>(g.posters.size()));
  }
  return out;
}

}  // namespace skin
