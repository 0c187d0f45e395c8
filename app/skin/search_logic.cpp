/*
 * Turns keys and server answers into changes of a search's focus and data without touching a
 * widget. searchKey moves the focus pair inside the model it is given and returns what else the
 * caller has to do: scroll, rebuild, focus the field or run the Enter actions in order.
 * decodeSearchAnswer is independent of it and yields either posters or a reason for the failure.
 */
#include "skin/search_logic.h"

#include "model/json_reader.h"

namespace skin {

QString resultRowTitle() { return QStringLiteral("Films and TV series"); }

const Poster* SearchModel::focusedPoster() const {
  if (focusedRow < 0 || focusedRow >= rows.size()) return nullptr;
  const QList<Poster>& list = rows[focusedRow].posters;
  if (focusedColumn < 0 || focusedColumn >= list.size()) return nullptr;
  return &list[focusedColumn];
}

// With no rows left, a focus on row 0 becomes -1 and the column stays as it was; a missing or zero
// row length clamps the column to 0.
void SearchModel::clampFocus() {
  if (focusedRow >= rows.size()) focusedRow = static_cast<int>(rows.size()) - 1;
  if (focusedRow >= 0) focusedColumn = std::clamp(focusedColumn, 0, std::max(0, rowLengths.value(focusedRow) - 1));
}

// The conditions are tested separately, so with an error showing and a poster at row 0 both
// TryAgain and GoToMovieDetail are returned, in that order.
QList<SearchAction> searchEnterActions(const SearchModel& m) {
  QList<SearchAction> out;
  if (m.focusedRow == -2) out.append(SearchAction::FocusField);
  if (m.errorVisible && m.focusedRow == 0) out.append(SearchAction::TryAgain);
  if (m.focusedPoster()) out.append(SearchAction::GoToMovieDetail);
  return out;
}

SearchKeyResult searchKey(const SkinParams& p, SearchModel& m, vireo::LogicalKey key) {
  using K = vireo::LogicalKey;
  SearchKeyResult res;
  int& r = m.focusedRow;
  int& c = m.focusedColumn;
  auto refuse = [&] { res.prints.append(QStringLiteral("playing sound ")); };
  // Callers pass only rows that exist. The column comes from rowColumns, so a row left at column 3
  // is entered again at column 3; a row with no entry starts at 0.
  auto toRow = [&](int row) {
    r = row;
    c = m.rowColumns.value(row, 0);
    res.scroll = true;
    res.scrollColumn = c;
    res.scrollRow = row;
  };
  const bool results = !m.posters.isEmpty() && !m.rows.isEmpty();

  if (key == K::Enter || key == K::Select) {
    res.actions = searchEnterActions(m);
    return res;
  }

  if (m.errorVisible) {
    // "Try again" sits at row 0; the field and the empty row lead to it by few moves.
    switch (key) {
      case K::ArrowUp:
        if (r == 0) r = -1, c = 0;
        else if (r == -2) refuse();
        break;
      case K::ArrowDown:
        if (r < 0 && p.search.downReachesTryAgain) r = 0;
        else refuse();
        break;
      case K::ArrowLeft:
        if (r == -2) r = -1;
        else refuse();
        break;
      case K::ArrowRight:
        if (r == -1) refuse();
        break;
      default:
        break;
    }
    return res;
  }

  switch (key) {
    case K::ArrowUp:
      if (r == -2) {
        refuse();
      } else if (r == -1) {
        r = -2;
        c = 1;
      } else if (r == 0) {
        r = -2;
        c = 0;
        res.fieldTakesFocus = true;
      } else if (r > 0) {
        toRow(r - 1);
      }
      break;
    case K::ArrowDown:
      if (!results) {
        refuse();
        res.rebuild = p.refusedKeysRebuild;
      } else if (r >= 0 && r >= m.rows.size() - 1) {
        refuse();
      } else {
        toRow(r < 0 ? 0 : r + 1);
      }
      break;
    case K::ArrowLeft:
    case K::ArrowRight: {
      const bool left = key == K::ArrowLeft;
      if (r == -2 && p.search.fieldLastColumn) {
        if (left ? c > 0 : c < *p.search.fieldLastColumn) c += left ? -1 : 1;
        else refuse();
        break;
      }
      if (r < 0) break;  // the field's caret, or nothing
      // In a row of length 4 the columns are 0 to 3, so Right at 3 is refused; a new column is
      // stored in rowColumns for toRow to find later.
      if (left ? c > 0 : c < m.rowLengths.value(r) - 1) {
        c += left ? -1 : 1;
        if (r < m.rowColumns.size()) m.rowColumns[r] = c;
        res.scroll = true;
        res.scrollColumn = c;
        res.scrollRow = r;
      } else {
        refuse();
      }
      break;
    }
    default:
      break;
  }
  return res;
}

std::optional<QList<Poster>> decodeSearchAnswer(const std::optional<vireo::HttpResponse>& response, QString* error) {
  if (!response) {
    if (error) *error = QStringLiteral("no answer");
    return std::nullopt;
  }
  if (response->statusCode != 200) {
    if (error) *error = QStringLiteral("status %1").arg(response->statusCode);
    return std::nullopt;
  }
  const std::optional<model::JsonDocument> doc = model::JsonDocument::parse(response->body, error);
  if (!doc) return std::nullopt;
  const std::optional<model::JsonObject> o = model::asObject(doc->root());
  if (!o) {
    if (error) *error = QStringLiteral("expected an object, got %1").arg(model::kindName(doc->root()));
    return std::nullopt;
  }
  model::JsonReader reader(*o);
  QList<Poster> posters = reader.listOrEmpty<Poster>("posters");
  // An empty list is a success and is returned as such; only a reader failure becomes nullopt
  // here, so the caller can tell no matches from a broken answer.
  if (reader.failed()) {
    if (error) *error = reader.error();
    return std::nullopt;
  }
  return posters;
}

}  // namespace skin
