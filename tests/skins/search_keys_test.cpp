// The key tables of the skin search, with and without "Try again", run against each
// skin's parameters.
#include <gtest/gtest.h>

#include "Brisolt/Screens/skin.h"
#include "Halvex/Screens/skin.h"
#include "Korvane/Screens/skin.h"
#include "Quorrin/Screens/skin.h"
#include "Ostrel/Screens/skin.h"
#include "Classic/Screens/skin.h"
#include "skin/search_logic.h"

using skin::SearchAction;
using skin::SearchKeyResult;
using skin::SearchModel;
using skin::SkinParams;
using K = vireo::LogicalKey;

namespace {

// The three states a key press can meet; model() builds each one, and every table case names the
// state it starts from.
enum class Shown { Results, NothingFound, Failed };

// Results: one row of 5 posters, the third a series.
SearchModel model(Shown s) {
  SearchModel m;
  // A failed search leaves loaded false and the lists empty, so errorVisible is the only thing
  // that sets this state apart from a default model.
  if (s == Shown::Failed) {
    m.errorVisible = true;
    return m;
  }
  m.loaded = true;
  // Loaded with no rows is what "nothing found" means here: Down from the field then has no row to
  // land on.
  if (s == Shown::NothingFound) return m;
  for (int i = 0; i < 5; ++i) m.posters.append(Poster{});
  // rows, rowColumns and rowLengths run in parallel, one entry per row. The length must match the
  // posters appended above, since the cases expect Right to stop at column 4, the last of 5.
  m.rows.append(Genre{0, skin::resultRowTitle(), m.posters});
  m.rowColumns.append(0);
  m.rowLengths.append(5);
  return m;
}

// One key press: the focus before, the key, and the focus and effects expected after. Row -2 is
// the field, -1 the empty row, and 0 the result row or, after a failure, "Try again". The cases
// fill the fields by position, so swapping two of the bools would still compile but change what
// the cases check.
struct Case {
  const char* name;
  Shown shown;
  int fromRow, fromColumn;
  K key;
  int toRow, toColumn;
  QList<SearchAction> actions = {};
  bool sound = false;
  bool scroll = false;
  bool fieldFocus = false;
  std::function<void(SearchModel&)> tweak = nullptr;
};

TEST(SearchKeys, TablesWithAndWithoutTryAgain) {
  // The table is built anew for each skin because some expected values come from its parameters:
  // Down from the field after a failure ends on row 0 silently where downReachesTryAgain is set,
  // and otherwise stays on -2 with the sound.
  for (const SkinParams* p : {&Korvane::skinParams(), &Brisolt::skinParams(), &Halvex::skinParams(), &Quorrin::skinParams(),
                               &Ostrel::skinParams(), &classic::skinParams()}) {
    const std::vector<Case> cases = {
        {"up on the field", Shown::Results, -2, 5, K::ArrowUp, -2, 5, {}, true},
        {"down to the row at its column", Shown::Results, -2, 5, K::ArrowDown, 0, 3, {}, false, true, false,
         [](SearchModel& m) { m.rowColumns[0] = 3; }},
        {"down from the empty row", Shown::Results, -1, 1, K::ArrowDown, 0, 0, {}, false, true},
        {"down without results", Shown::NothingFound, -2, 5, K::ArrowDown, -2, 5, {}, true},
        {"down on the last row", Shown::Results, 0, 2, K::ArrowDown, 0, 2, {}, true},
        {"up from the empty row", Shown::Results, -1, 0, K::ArrowUp, -2, 1},
        {"up from the row: the field again", Shown::Results, 0, 2, K::ArrowUp, -2, 0, {}, false, false, true},
        {"right in the row", Shown::Results, 0, 2, K::ArrowRight, 0, 3, {}, false, true},
        {"right stops at the end", Shown::Results, 0, 4, K::ArrowRight, 0, 4, {}, true},
        {"left stops at 0", Shown::Results, 0, 0, K::ArrowLeft, 0, 0, {}, true},
        // A field with columns of its own (the classic one) walks them; elsewhere the caret moves.
        {"left on the field", Shown::Results, -2, 5, K::ArrowLeft, -2, p->search.fieldLastColumn ? 4 : 5},
        {"enter on the field", Shown::Results, -2, 5, K::Enter, -2, 5, {SearchAction::FocusField}},
        {"enter on a poster", Shown::Results, 0, 2, K::Enter, 0, 2, {SearchAction::GoToMovieDetail}},
        {"enter on the empty row", Shown::Results, -1, 0, K::Enter, -1, 0},
        {"enter past the row's end opens nothing", Shown::Results, 0, 7, K::Enter, 0, 7},
        // "Try again" at row 0.
        {"failed: up on the field", Shown::Failed, -2, 5, K::ArrowUp, -2, 5, {}, true},
        {"failed: left from the field", Shown::Failed, -2, 5, K::ArrowLeft, -1, 5},
        {"failed: up from the button", Shown::Failed, 0, 3, K::ArrowUp, -1, 0},
        {"failed: down from the field", Shown::Failed, -2, 5, K::ArrowDown, p->search.downReachesTryAgain ? 0 : -2, 5,
         {}, !p->search.downReachesTryAgain},
        {"failed: down on the button", Shown::Failed, 0, 5, K::ArrowDown, 0, 5, {}, true},
        {"failed: right on the empty row", Shown::Failed, -1, 5, K::ArrowRight, -1, 5, {}, true},
        {"failed: enter on the button", Shown::Failed, 0, 5, K::Enter, 0, 5, {SearchAction::TryAgain}},
        {"failed: enter on the field", Shown::Failed, -2, 5, K::Enter, -2, 5, {SearchAction::FocusField}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(p->name.toStdString() + ": " + c.name);
      // searchKey changes the model in place, so each case needs a fresh one.
      SearchModel m = model(c.shown);
      if (c.tweak) c.tweak(m);
      m.focusedRow = c.fromRow;
      m.focusedColumn = c.fromColumn;
      const SearchKeyResult r = skin::searchKey(*p, m, c.key);
      EXPECT_EQ(m.focusedRow, c.toRow);
      EXPECT_EQ(m.focusedColumn, c.toColumn);
      EXPECT_EQ(r.actions, c.actions);
      EXPECT_EQ(r.prints, c.sound ? QStringList{QStringLiteral("playing sound ")} : QStringList{});
      EXPECT_EQ(r.scroll, c.scroll);
      // The scroll target is compared only when a scroll is expected. All those cases end on row
      // 0, so its remembered column must equal the new focus column.
      if (c.scroll) {
        EXPECT_EQ(r.scrollRow, c.toRow);
        EXPECT_EQ(r.scrollColumn, c.toColumn);
        EXPECT_EQ(m.rowColumns.value(0), c.toColumn);
      }
      EXPECT_EQ(r.fieldTakesFocus, c.fieldFocus);
    }
  }
}

// A row left at column 3 by Up is at column 3 again by Down; a new answer's row starts at 0.
TEST(SearchKeys, TheRowRemembersItsColumn) {
  const SkinParams& p = Korvane::skinParams();
  SearchModel m = model(Shown::Results);
  // Down enters the row at column 0 and three Rights reach 3. Up then resets the focused column,
  // so the 3 seen after the next Down can only come from rowColumns.
  skin::searchKey(p, m, K::ArrowDown);
  for (int i = 0; i < 3; ++i) skin::searchKey(p, m, K::ArrowRight);
  skin::searchKey(p, m, K::ArrowUp);
  EXPECT_EQ(m.focusedRow, -2);
  skin::searchKey(p, m, K::ArrowDown);
  EXPECT_EQ(m.focusedRow, 0);
  EXPECT_EQ(m.focusedColumn, 3);
  // An answer with two posters: the focus is kept inside the row.
  m.posters.resize(2);
  m.rows[0].posters = m.posters;
  // The length has to shrink along with the posters: with 2 left, column 3 is pulled back to 1,
  // the last valid index.
  m.rowLengths = {2};
  m.clampFocus();
  EXPECT_EQ(m.focusedColumn, 1);
  // An answer with none: no row to stand on.
  m.rows.clear();
  // With the row gone the focus falls from 0 to -1, the empty row, and not back to the field at
  // -2.
  m.rowLengths.clear();
  m.clampFocus();
  EXPECT_EQ(m.focusedRow, -1);
}

}  // namespace
