// The subtitle settings: what the rows show and store for the keys and the arrow taps,
// the wrap-around of the colour tables, and the two rows that open other pages.
#include "account_env.h"
#include "settings/contact.h"
#include "settings/privacy.h"
#include "settings/settings.h"

namespace {

using namespace accounttest;

class SettingsTest : public AccountTest {
 protected:
  // Stores the three values, or removes the key where none is given, so that nothing left by an
  // earlier case is read. This is done before the page opens, because the page shows what it finds
  // stored.
  QPointer<SettingsState> openSettings(std::optional<int> size, std::optional<int> colour, std::optional<int> back) {
    for (const auto& [key, v] : {std::pair{settings::kSizeKey, size}, std::pair{settings::kColorKey, colour},
                                 std::pair{settings::kBackgroundKey, back}}) {
      if (v) prefs().setInt(key, *v);
      else prefs().remove(key);
    }
    QPointer<SettingsState> s = open<Settings, SettingsState>();
    // Keys pressed before the focus arrives would not reach the page. EXPECT is used because
    // GoogleTest's ASSERT macros need a function that returns void; the callers assert the pointer
    // themselves where they need to.
    EXPECT_TRUE(s && testenv::waitUntil([&] { return s->focusNode->hasFocus(); }));
    return s;
  }
  // An absent key gives an empty optional, which compares unequal to any number, so "not stored"
  // cannot pass for a stored 0.
  std::optional<qint64> stored(const QString& key) const { return prefs().getInt(key); }
  int selectedRow(SettingsState* s) const {
    const auto rows = s->rows();
    for (int i = 0; i < rows.size(); ++i)
      if (rows[i]->selected()) return i;
    return -1;
  }
};

TEST_F(SettingsTest, ShowsTheSixRowsWithTheStoredValuesAndTheFirstHighlighted) {
  QPointer<SettingsState> s = openSettings(20, 3, 0);
  ASSERT_TRUE(s);
  QStringList titles, subtitles;
  // Rows are read in their order on the page. The other tests rely on it: 0 to 2 are the values, 3
  // is Privacy, 4 is Contact and 5 is Version.
  for (SettingRow* r : s->rows()) {
    titles << r->title();
    subtitles << r->subtitle();
  }
  EXPECT_EQ(titles, (QStringList{"Subtitle size", "Subtitle color", "Subtitle background color", "Privacy Policy",
                                 "Contact us", "Version"}));
  EXPECT_EQ(subtitles, (QStringList{"Subtitle text size", "Subtitle text color", "Subtitle text background color",
                                    "Privacy Policy/Terms and Conditions ", "support and report bugs", "2.3"}));
  EXPECT_EQ(s->sizeRow()->shownValue(), "20");
  EXPECT_EQ(s->colorRow()->shownColor(), QColor(0x4C, 0xAF, 0x50)) << "index 3 is green";
  EXPECT_TRUE(s->backgroundRow()->showsPicture()) << "index 0 shows the transparent picture";
  EXPECT_EQ(selectedRow(s), 0);
  EXPECT_TRUE(QFile::exists(vireo::Assets::path(QString::fromLatin1(settings::kTransparentPicture))));
}

TEST_F(SettingsTest, ReadingStopsAtTheFirstAbsentValueAndOutOfRangeValuesAreBroughtIn) {
  // Values are read in the order size, colour, background, and reading ends at the first gap: with
  // the colour absent, the stored background 7 is ignored and 0 is shown, while the size 40 before
  // it counts. Values out of range go to the nearest end, so 99 becomes 45, -4 becomes 0 and 12
  // becomes 11.
  const struct {
    const char* name;
    std::optional<int> size, colour, back;
    int wantSize, wantColour, wantBack;
  } cases[] = {
      {"all absent", {}, {}, {}, 33, 0, 0},
      {"colour absent", 40, {}, 7, 40, 0, 0},
      {"all present", 6, 10, 11, 6, 10, 11},
      {"out of range", 99, -4, 12, 45, 0, 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QPointer<SettingsState> s = openSettings(c.size, c.colour, c.back);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->sizeRow()->shownValue(), QString::number(c.wantSize));
    EXPECT_EQ(s->colorRow()->value(), c.wantColour);
    EXPECT_EQ(s->backgroundRow()->value(), c.wantBack);
    window->nav->pop();
  }
}

TEST_F(SettingsTest, LeftAndRightStepTheFocusedRowAndStoreEveryStep) {
  // The size stops at its ends, 5 and 45, while the two colour rows wrap. The background table has
  // one entry more, the transparent one at 0, so its last index is 11 where the text colour's is
  // 10.
  const struct {
    const char* name;
    int row;  // the row the keys act on
    int size, colour, back;
    Qt::Key key;
    QString storedKey;
    qint64 want;
  } cases[] = {
      {"size 45 and Right stays 45", 0, 45, 1, 0, Qt::Key_Right, settings::kSizeKey, 45},
      {"size 5 and Left stays 5", 0, 5, 1, 0, Qt::Key_Left, settings::kSizeKey, 5},
      {"size 33 and Right", 0, 33, 1, 0, Qt::Key_Right, settings::kSizeKey, 34},
      {"colour 10 and Right wraps to black", 1, 33, 10, 0, Qt::Key_Right, settings::kColorKey, 0},
      {"colour 0 and Left wraps to teal", 1, 33, 0, 0, Qt::Key_Left, settings::kColorKey, 10},
      {"background 0 and Left wraps to teal", 2, 33, 1, 0, Qt::Key_Left, settings::kBackgroundKey, 11},
      {"background 11 and Right wraps to transparent", 2, 33, 1, 11, Qt::Key_Right, settings::kBackgroundKey, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QPointer<SettingsState> s = openSettings(c.size, c.colour, c.back);
    ASSERT_TRUE(s);
    // Removed once the page has read it, so that only a write by the key press can bring it back.
    // Otherwise the cases that stay at 45 or 5 would pass without anything being stored.
    prefs().remove(c.storedKey);
    for (int i = 0; i < c.row; ++i) press(Qt::Key_Down);
    // The Downs that lead to the row are logged too; clearing leaves just the line of the key
    // under test, 21 for Left and 22 for Right.
    console.clear();
    press(c.key);
    s->flushBuild();
    EXPECT_EQ(stored(c.storedKey), c.want) << "the value is stored at once, changed or not";
    EXPECT_TRUE(console.contains(QStringLiteral("Focus Node 0 %1").arg(c.key == Qt::Key_Left ? 21 : 22)));
    EXPECT_EQ(selectedRow(s), c.row);
    window->nav->pop();
  }
  // What the rows show after a wrap.
  QPointer<SettingsState> s = openSettings(33, 10, 1);
  // Row 1 goes from 10 to 0, which is black. Row 2 then goes from 1 to 0, the transparent entry,
  // so it shows the picture and its colour has an alpha of 0.
  press(Qt::Key_Down);
  press(Qt::Key_Right);
  press(Qt::Key_Down);
  press(Qt::Key_Left);
  s->flushBuild();
  EXPECT_EQ(s->colorRow()->shownColor(), QColor(Qt::black));
  EXPECT_TRUE(s->backgroundRow()->showsPicture());
  EXPECT_EQ(s->backgroundRow()->shownColor().alpha(), 0);
}

TEST_F(SettingsTest, ArrowTapsChangeTheirOwnRowWhileTheFocusStaysOnRowFour) {
  QPointer<SettingsState> s = openSettings(30, 2, 5);
  ASSERT_TRUE(s);
  // Moves the focus to a row without arrows, so a tap that acted on the focused row instead of its
  // own would show up.
  for (int i = 0; i < 4; ++i) press(Qt::Key_Down);
  s->flushBuild();
  ASSERT_EQ(selectedRow(s), 4);
  for (int i = 0; i < 3; ++i) {
    tap(s->sizeRow()->rightArrow());
    s->flushBuild();
    // The size starts at 30, so the three taps have to store 31, 32 and 33. The colour then goes
    // down from 2 to 1 and the background up from 5 to 6.
    EXPECT_EQ(stored(settings::kSizeKey), 31 + i) << "each tap is stored";
  }
  tap(s->colorRow()->leftArrow());
  tap(s->backgroundRow()->rightArrow());
  s->flushBuild();
  EXPECT_EQ(s->sizeRow()->shownValue(), "33");
  EXPECT_EQ(stored(settings::kColorKey), 1);
  EXPECT_EQ(stored(settings::kBackgroundKey), 6);
  EXPECT_EQ(selectedRow(s), 4) << "taps on arrows leave the focus where it was";
  EXPECT_EQ(window->topName(), "Settings");
}

TEST_F(SettingsTest, DownStopsAtVersionAndEnterOpensPrivacyOrContactOnTheirRowsOnly) {
  QPointer<SettingsState> s = openSettings(33, 1, 0);
  ASSERT_TRUE(s);
  // Seven presses from row 0 are two more than needed; the highlight must stay on row 5 and not
  // wrap.
  for (int i = 0; i < 7; ++i) press(Qt::Key_Down);
  s->flushBuild();
  EXPECT_EQ(selectedRow(s), 5);
  press(Qt::Key_Return);
  EXPECT_EQ(window->topName(), "Settings") << "Enter on Version does nothing";
  press(Qt::Key_Up);
  press(Qt::Key_Return);
  ASSERT_TRUE(testenv::waitUntil([&] { return window->topName() == "Contact"; }));
  window->nav->back();
  ASSERT_TRUE(testenv::waitUntil([&] { return window->topName() == "Settings"; }));
  s->flushBuild();
  EXPECT_EQ(selectedRow(s), 4) << "the row stays highlighted after the page closes";
  press(Qt::Key_Up);
  press(Qt::Key_Return);
  ASSERT_TRUE(testenv::waitUntil([&] { return window->topName() == "Privacy"; }));
  // The three pages are "Blank", Settings and Privacy; the contact page opened before must be gone
  // from the stack.
  EXPECT_EQ(window->nav->depth(), 3);
  window->nav->back();
  ASSERT_TRUE(testenv::waitUntil([&] { return window->topName() == "Settings"; }));
  // Keys that are not the remote's change nothing; Escape closes the page.
  press(Qt::Key_A);
  s->flushBuild();
  EXPECT_EQ(selectedRow(s), 3);
  press(Qt::Key_Escape);
  EXPECT_TRUE(testenv::waitUntil([&] { return window->topName() == "Blank"; }));
}

TEST_F(SettingsTest, TapsOnTheRowsOpenTheirPagesAndHighlightTheRow) {
  QPointer<SettingsState> s = openSettings(33, 1, 0);
  ASSERT_TRUE(s);
  tap(s->rows()[4]);
  ASSERT_TRUE(testenv::waitUntil([&] { return window->topName() == "Contact"; }));
  window->nav->pop();
  s->flushBuild();
  EXPECT_EQ(selectedRow(s), 4);
  // Row 5 has no action, so a tap on it does not take the highlight either: it stays on 4, where
  // the tap on Contact had put it.
  tap(s->rows()[5]);
  s->flushBuild();
  EXPECT_EQ(window->topName(), "Settings") << "Version has no action";
  EXPECT_EQ(selectedRow(s), 4);
  tap(s->rows()[3]);
  ASSERT_TRUE(testenv::waitUntil([&] { return window->topName() == "Privacy"; }));
}

TEST_F(SettingsTest, EnterHeldOrPressedTwiceOpensOnePage) {
  QPointer<SettingsState> s = openSettings(33, 1, 0);
  ASSERT_TRUE(s);
  for (int i = 0; i < 4; ++i) press(Qt::Key_Down);
  press(Qt::Key_Return);
  // Sent without waiting for the first Enter to finish. If Settings handled it as well, a second
  // contact page would make the depth 4.
  press(Qt::Key_Return);
  ASSERT_TRUE(testenv::waitUntil([&] { return window->topName() == "Contact"; }));
  EXPECT_EQ(window->nav->depth(), 3) << "the second Enter went to the contact form";
}

}  // namespace
