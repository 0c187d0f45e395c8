#pragma once
// What a skin search does with a key and with an answer, apart from any view: the focus
// pair over the field (-2), the empty row (-1) and the result rows (0..), the two key
// tables (with and without "Try again"), the Enter steps in their order, and how an
// answer becomes the result row.
#include <QList>
#include <QStringList>
#include <optional>

#include <vireo/http.h>
#include <vireo/keys.h>

#include "model/poster.h"
#include "skin/skin_params.h"

namespace skin {

enum class SearchAction { FocusField, TryAgain, GoToMovieDetail };

struct SearchModel {
  int focusedRow = -2;
  int focusedColumn = 5;
  QList<Poster> posters;
  QList<Genre> rows;  // at most one: the result row
  QList<int> rowColumns;
  QList<int> rowLengths;
  bool keyboardShown = false;
  bool errorVisible = false;
  bool loaded = false;

  // The poster at the focus, if there is one.
  const Poster* focusedPoster() const;
  // After an answer: the focus kept on a row that exists and a column of that row.
  void clampFocus();
};

struct SearchKeyResult {
  bool rebuild = true;
  bool scroll = false;  // the row to the column and the list of rows to the row
  int scrollColumn = 0;
  int scrollRow = 0;
  bool fieldTakesFocus = false;  // Up from the first row: the field again, and the keyboard
  QList<SearchAction> actions;   // Enter: what runs, in order
  QStringList prints;
};

SearchKeyResult searchKey(const SkinParams& params, SearchModel& m, vireo::LogicalKey key);
QList<SearchAction> searchEnterActions(const SearchModel& m);

// An answer to a search: none when it failed (no answer, a status other than 200, a body
// that is not an object with a list of posters); else the posters, maybe none.
std::optional<QList<Poster>> decodeSearchAnswer(const std::optional<vireo::HttpResponse>& response,
                                                QString* error = nullptr);
// The title of the one result row.
QString resultRowTitle();

}  // namespace skin
