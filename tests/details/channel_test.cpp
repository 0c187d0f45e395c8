// The classic channel page: its header, the focus pair under the D-pad, the chooser of
// links and what each choice opens, the premium prompt, my list and Back; a double tap on a
// header button, here and on the movie and series pages.
#include <QLabel>

#include <vireo/blur.h>
#include <vireo/network_image.h>
#include <vireo/platform.h>
#include <vireo/secure_store.h>
#include <vireo/star_bar.h>
#include <vireo/timers.h>

#include "Components/loading_indicator.h"
#include "details_env.h"
#include "account/account_screens.h"
#include "details/channel_detail.h"
#include "details/channel_widget.h"
#include "details/channels_widget.h"
#include "details/playweb.h"
#include "details/sources_dialog.h"
#include "details/subscribe_dialog.h"
#include "details/detail_parts.h"
#include "details/movie.h"
#include "details/serie.h"
#include "player/video_player.h"

namespace {

using namespace details;

// An empty `premium` leaves the field as source() made it, so a test that needs it unset has to
// reset it itself.
Source link(const QString& type, const QString& url, const QString& premium = {}, bool external = false) {
  Source s = source(type, url);
  s.title = type + QStringLiteral(" link");
  s.external = external;
  if (!premium.isEmpty()) s.premium = premium;
  return s;
}

// The default categories 3 and 7 decide which address the page asks for related channels:
// "/channel/random/3,7/". Tests that set that answer by hand depend on them.
Channel channel(qint64 id, QList<Source> sources, QList<qint64> categories = {3, 7}) {
  Channel c;
  c.id = id;
  c.title = QStringLiteral("Channel %1").arg(id);
  c.rating = 4;
  c.classification = QStringLiteral("+12");
  c.website = QStringLiteral("https://channel.example/");
  c.sources = std::move(sources);
  for (qint64 cid : categories) {
    Category cat;
    cat.id = cid;
    cat.title = QStringLiteral("Cat%1").arg(cid);
    c.categories.append(cat);
  }
  return c;
}

QJsonObject channelJson(qint64 id) {
  return QJsonObject{{"id", id},
                     {"title", QStringLiteral("Related %1").arg(id)},
                     {"description", ""},
                     {"rating", 3},
                     {"categories", QJsonArray{}},
                     {"countries", QJsonArray{}},
                     {"sources", QJsonArray{}}};
}

class ChannelPage : public DetailsTest {
 protected:
  // The ids count up from 100, so the channel in column n has the id 100 + n. That lets a test
  // tell from the id which card was opened.
  void setRelatedChannels(const QString& ids, int count) {
    QJsonArray a;
    for (int i = 0; i < count; ++i) a.append(channelJson(100 + i));
    server->setContent("/channel/random/" + ids.toStdString() + "/", 200, json(a));
  }
  // The related answer is put in place under the ids the page will work out for itself, and before
  // the push, because the page asks for it on opening. The test goes on once the answer is in and
  // the page has the focus that the key presses rely on.
  ChannelDetailState* open(const Channel& c, int relatedCount = 3) {
    setRelatedChannels(ChannelDetail::categoriesIdsOf(c), relatedCount);
    auto* s = push<ChannelDetailState>(vireo::make<ChannelDetail>(c));
    EXPECT_TRUE(testenv::waitUntil([&] { return !s->relatedLoading && s->focusNode->hasFocus(); }));
    s->flushBuild();
    return s;
  }
  // Play, then Down to row `index` of the chooser and OK.
  void chooseWithKeys(int index) {
    // This counts on the focus pair being at 0,0, where OK means Play, and on the chooser starting
    // at its first row. Index 2 is therefore OK, Down, Down, OK.
    press(Qt::Key_Return);
    for (int i = 0; i < index; ++i) press(Qt::Key_Down);
    press(Qt::Key_Return);
  }
  QString topName() const { return window->topName(); }
  // It looks through the whole stack and not just the top, so a page opened twice is counted
  // twice. Each comparison adds 0 or 1.
  int routesNamed(const QString& name) const {
    int n = 0;
    for (vireo::Route* r : window->nav->routes()) n += r->screen->typeName() == name;
    return n;
  }
};

// The title carries markup and must be shown letter for letter. The two last buttons have an empty
// text because neither has the focus on opening.
TEST_F(ChannelPage, HeaderShowsTheChannelAndAsksForItsRelatedChannels) {
  Channel c = channel(42, {link("mp4", "http://127.0.0.1:9/a.mp4")});
  c.rating = 3.5;
  c.title = QStringLiteral("<b>News</b>");
  auto* s = open(c);
  EXPECT_EQ(server->countRequests("GET", content("/channel/random/3,7/")), 1);
  EXPECT_EQ(s->titleLabel()->text(), "<b>News</b>");
  EXPECT_EQ(s->titleLabel()->textFormat(), Qt::PlainText);
  EXPECT_EQ(s->ratingLabel()->text(), "3.5");
  EXPECT_DOUBLE_EQ(s->stars()->value(), 3.5);
  EXPECT_EQ(s->metaLabel()->text(), QString::fromUtf8(" +12   • Cat3 • Cat7"));
  EXPECT_DOUBLE_EQ(s->backdrop()->sigma(), 10);
  const QStringList labels = {"Play Channel", "Visit website", "Add to My List", "Rate Channel", "", ""};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(s->button(i)->text(), labels[i]) << i;
  EXPECT_EQ(s->relatedRow()->channels().size(), 3);
  // A whole rating gets one decimal, while a finer one such as 2.25 is not rounded to it.
  EXPECT_EQ(ChannelDetail::ratingText(4), "4.0");
  EXPECT_EQ(ChannelDetail::ratingText(2.25), "2.25");
}

TEST_F(ChannelPage, CommentsAndReviewsShowTheirLabelOnlyWhileFocused) {
  auto* s = open(channel(42, {}));
  // The width without a label is measured before the focus arrives and serves both waits below:
  // first for the button to grow well past it, then for it to return to exactly this value.
  const int narrow = s->button(4)->width();
  for (int i = 0; i < 4; ++i) press(Qt::Key_Right);
  s->flushBuild();
  EXPECT_EQ(s->button(4)->text(), "Comments");
  EXPECT_EQ(s->button(5)->text(), "");
  // The width is waited for, not read at once after the flush, as it may take a while to reach its
  // new value.
  EXPECT_TRUE(testenv::waitUntil([&] { return s->button(4)->width() > narrow + 40; }));
  press(Qt::Key_Right);
  s->flushBuild();
  EXPECT_EQ(s->button(4)->text(), "");
  EXPECT_EQ(s->button(5)->text(), "Reviews");
  EXPECT_TRUE(testenv::waitUntil([&] { return s->button(4)->width() == narrow; }));
}

// The ids are joined into the path, and an empty list joins to nothing, which leaves the two
// slashes side by side.
TEST_F(ChannelPage, AChannelWithoutCategoriesAsksForTheEmptyPath) {
  open(channel(42, {}, {}));
  EXPECT_EQ(server->countRequests("GET", content("/channel/random//")), 1);
}

TEST_F(ChannelPage, ARelatedAnswerThatDoesNotDecodeShowsTheEmptyRow) {
  const Channel c = channel(42, {});
  // The page is pushed by hand here because open() would set a readable answer over this one.
  server->setContent("/channel/random/3,7/", 200, "{not json");
  auto* s = push<ChannelDetailState>(vireo::make<ChannelDetail>(c));
  ASSERT_TRUE(testenv::waitUntil([&] { return !s->relatedLoading; }));
  s->flushBuild();
  // An answer that cannot be read ends the loading like an empty list: the row takes its place and
  // the placeholder goes.
  EXPECT_TRUE(s->relatedList.isEmpty());
  EXPECT_TRUE(s->relatedRow()->isVisible());
  EXPECT_FALSE(s->relatedPlaceholder()->isVisible());
}

// `related` is how many channels the server answers with, and `sounds` how many of the keys are
// refused, since a refused key plays the sound and a move does not.
struct KeyCase {
  const char* name;
  int related;
  std::vector<int> keys;
  int row, column, sounds;
};
// GoogleTest finds this by argument type and prints the case's name in its messages instead of the
// raw bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class ChannelKeys : public ChannelPage, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ChannelKeys, MoveTheFocusPair) {
  const KeyCase& c = GetParam();
  auto* s = open(channel(42, {link("mp4", "http://127.0.0.1:9/a.mp4")}), c.related);
  // Whatever was printed while the page opened is dropped, so the count covers the keys of the
  // case alone.
  console.clear();
  for (int k : c.keys) press(k);
  EXPECT_EQ(s->focusedRow, c.row);
  EXPECT_EQ(s->focusedColumn, c.column);
  EXPECT_EQ(count(console.lines(), "play sound"), c.sounds);
  EXPECT_EQ(topName(), "ChannelDetail");
}

// Twenty presses go past the end of every row in the table, so the number of refusals shows where
// the focus stopped.
const std::vector<int> kRight20(20, Qt::Key_Right);
// The keys are taken by value, so putting Down in front leaves the shared list as it was.
std::vector<int> downThen(std::vector<int> keys) {
  keys.insert(keys.begin(), Qt::Key_Down);
  return keys;
}

// Sounds are presses minus moves. The header has columns 0 to 5, so 20 presses give 5 moves and 15
// sounds. Three channels allow 2 moves and 18 sounds. With twenty channels the column still stops
// at 13, which leaves 7. A refused Down on the related row sets the column back to 0, although the
// row stays the same.
INSTANTIATE_TEST_SUITE_P(
    Table, ChannelKeys,
    ::testing::Values(KeyCase{"header_right_stops_at_five", 3, kRight20, 0, 5, 15},
                      KeyCase{"related_right_stops_at_the_last_channel", 3, downThen(kRight20), 1, 2, 18},
                      KeyCase{"related_right_never_passes_column_13", 20, downThen(kRight20), 1, 13, 7},
                      KeyCase{"up_on_the_header_is_refused", 3, {Qt::Key_Up}, 0, 0, 1},
                      KeyCase{"down_on_the_related_row_is_refused_and_resets_the_column", 3,
                              {Qt::Key_Down, Qt::Key_Right, Qt::Key_Down}, 1, 0, 1},
                      KeyCase{"up_resets_the_column", 3, {Qt::Key_Down, Qt::Key_Right, Qt::Key_Up}, 0, 0, 0},
                      KeyCase{"left_at_zero_is_refused", 3, {Qt::Key_Left}, 0, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChannelPage, KeysPrintTheirCodeAndOkOnARelatedChannelOpensIt) {
  auto* s = open(channel(42, {}), 3);
  console.clear();
  press(Qt::Key_Down);
  press(Qt::Key_Right);
  EXPECT_TRUE(console.lines().contains("Focus Node 0 22"));
  press(Qt::Key_Return);
  ASSERT_EQ(topName(), "ChannelDetail");
  // The opened page has the same type name as the one below it, so the name alone would not show
  // that anything opened. The depth does: the blank page, the first channel and the second one.
  EXPECT_EQ(window->nav->depth(), 3);
  auto& opened = static_cast<const ChannelDetail&>(*window->nav->topRoute()->screen);
  // Down and one Right put the focus on column 1, which is the channel with id 101.
  EXPECT_EQ(opened.channel.id, std::optional<qint64>(101));
  (void)s;
}

// One row per kind of link. `chosen` is a row of the chooser, whereas `startIndex` counts in the
// player's list, which can be shorter. `browserUrl` is empty when no link may go to the browser.
struct SourceCase {
  const char* name;
  QList<Source> sources;
  int chosen;
  QString page;           // top page afterwards
  QStringList listTypes;  // the player's list
  int startIndex;
  QString browserUrl;
  bool prompt;
};
void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }

class OpenSource : public ChannelPage, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(OpenSource, TheChosenLinkDecides) {
  const SourceCase& c = GetParam();
  auto* s = open(channel(42, c.sources));
  chooseWithKeys(c.chosen);
  // A link ends either in a player page, checked here, or on the channel page with the prompt or
  // the browser, checked in the other branch.
  if (!c.page.isEmpty() && c.page != "ChannelDetail") {
    ASSERT_TRUE(testenv::waitUntil([&] { return topName() == c.page; })) << topName().toStdString();
    const auto& player = static_cast<const VideoPlayer2&>(*window->nav->topRoute()->screen);
    EXPECT_EQ(typesOf(player.sources), c.listTypes);
    EXPECT_EQ(player.sourceIndex, c.startIndex);
    EXPECT_FALSE(player.poster.has_value());
    if (c.page == "VideoPlayer2") {
      EXPECT_EQ(player.videoId, "42");
    }
    // The printed type is that of the channel's first link, not of the chosen one. With dash first
    // and m3u8 chosen it still reads "Type dash".
    EXPECT_TRUE(console.lines().contains("Type " + c.sources.first().type.value_or("")));
  } else {
    // The page on top is the same before and after in these cases, so the wait has to be for the
    // prompt's flag or the browser's list.
    ASSERT_TRUE(testenv::waitUntil([&] { return c.prompt ? s->subscribeDialogVisible : !browser.opened.isEmpty(); }));
    s->flushBuild();
    EXPECT_EQ(topName(), "ChannelDetail");
    EXPECT_EQ(s->subscribeDialog()->isVisible(), c.prompt);
    // OK on the chooser opens it again at once, over which the prompt lies.
    EXPECT_TRUE(s->sourcesDialogVisible);
    EXPECT_EQ(s->sourceCursor, c.chosen);
  }
  // Both kinds of player are counted over the whole stack: one for a link that plays, none for the
  // others, so a second player below the top would be noticed.
  EXPECT_EQ(routesNamed("VideoPlayer2") + routesNamed("CustomPlayerFragment"), c.page.startsWith("ChannelDetail") ? 0 : 1);
  if (c.browserUrl.isEmpty())
    EXPECT_TRUE(browser.opened.isEmpty());
  else
    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl(c.browserUrl)});
}

// The three addresses differ so that the browser check can tell which link was handed over.
const QString kA = "http://127.0.0.1:9/a";
const QString kB = "http://127.0.0.1:9/b";
const QString kC = "http://127.0.0.1:9/c";

// Premium "2" brings up the prompt, while "3" plays. Of youtube, mp4 and embed the player gets mp4
// and embed, so row 1 of the chooser becomes index 0. Without a youtube link the index stays as
// chosen, as in the last row. When the first link is dash the dash page opens, even with the m3u8
// link chosen.
INSTANTIATE_TEST_SUITE_P(
    Table, OpenSource,
    ::testing::Values(
        SourceCase{"premium_2_shows_the_prompt_and_plays_nothing",
                   {link("mp4", kA), link("m3u8", kB, "2")}, 1, "ChannelDetail", {}, 0, {}, true},
        SourceCase{"premium_3_is_only_a_star_and_plays",
                   {link("mp4", kA, "3")}, 0, "VideoPlayer2", {"mp4"}, 0, {}, false},
        SourceCase{"embed_goes_to_the_browser",
                   {link("youtube", kA), link("mp4", kB), link("embed", kC)}, 2, "ChannelDetail", {}, 0, kC, false},
        SourceCase{"youtube_goes_to_the_browser",
                   {link("youtube", kA), link("mp4", kB), link("embed", kC)}, 0, "ChannelDetail", {}, 0, kA, false},
        SourceCase{"a_stream_after_youtube_starts_the_list_at_its_place",
                   {link("youtube", kA), link("mp4", kB), link("embed", kC)}, 1, "VideoPlayer2", {"mp4", "embed"}, 0,
                   {}, false},
        SourceCase{"a_first_dash_link_opens_the_dash_page_with_the_list",
                   {link("dash", kA), link("m3u8", kB)}, 1, "CustomPlayerFragment", {"dash", "m3u8"}, 0, {}, false},
        SourceCase{"a_stream_plays_the_chosen_index_without_a_poster",
                   {link("mp4", kA), link("m3u8", kB)}, 1, "VideoPlayer2", {"mp4", "m3u8"}, 1, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Choosing with OK leaves the chooser open below the prompt, which makes three layers: prompt,
// chooser, page. Each Back may take away just one, from the top down.
TEST_F(ChannelPage, BackClosesThePromptThenTheChooserThenLeaves) {
  auto* s = open(channel(42, {link("mp4", kA, "2")}));
  chooseWithKeys(0);
  ASSERT_TRUE(testenv::waitUntil([&] { return s->subscribeDialogVisible; }));
  press(Qt::Key_Escape);
  EXPECT_FALSE(s->subscribeDialogVisible);
  EXPECT_TRUE(s->sourcesDialogVisible);
  press(Qt::Key_Escape);
  EXPECT_FALSE(s->sourcesDialogVisible);
  EXPECT_EQ(topName(), "ChannelDetail");
  press(Qt::Key_Escape);
  EXPECT_TRUE(testenv::waitUntil([&] { return topName() == "Blank"; }));
}

// A tap differs from OK: the chooser is gone by the time the prompt shows, so there is nothing
// left beneath it but the page.
TEST_F(ChannelPage, APremiumLinkTappedShowsOnlyThePromptAndItsVeilClosesIt) {
  auto* s = open(channel(42, {link("mp4", kA), link("mp4", kB, "2")}));
  press(Qt::Key_Return);
  s->flushBuild();
  ASSERT_TRUE(s->sourcesDialog()->isVisible());
  SourceWidget* row = nullptr;
  // rowAt() gives null until the row has been built, so the row is waited for and kept for the
  // click.
  ASSERT_TRUE(testenv::waitUntil([&] { return (row = s->sourcesDialog()->rowAt(1)) != nullptr; }));
  QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
  ASSERT_TRUE(testenv::waitUntil([&] { return s->subscribeDialogVisible; }));
  s->flushBuild();
  EXPECT_FALSE(s->sourcesDialog()->isVisible());
  EXPECT_TRUE(s->subscribeDialog()->isVisible());
  EXPECT_EQ(routesNamed("VideoPlayer2"), 0);
  // The panel takes a tap and does nothing; the veil closes.
  QWidget* panel = s->subscribeDialog()->panel();
  QTest::mouseClick(panel, Qt::LeftButton, {}, panel->rect().center());
  s->flushBuild();
  EXPECT_TRUE(s->subscribeDialog()->isVisible());
  // The point 10,10 lies in the corner of the dialog, outside the centred panel, so the click
  // lands on the veil.
  QTest::mouseClick(s->subscribeDialog(), Qt::LeftButton, {}, QPoint(10, 10));
  s->flushBuild();
  EXPECT_FALSE(s->subscribeDialogVisible);
  EXPECT_FALSE(s->subscribeDialog()->isVisible());
}

TEST_F(ChannelPage, ADelayedTapAfterOkStartsNoSecondPlayer) {
  auto* s = open(channel(42, {link("mp4", kA), link("mp4", kB)}));
  chooseWithKeys(0);
  ASSERT_TRUE(testenv::waitUntil([&] { return topName() == "VideoPlayer2"; }));
  // This stands for a tap whose action comes late, when OK has already opened the player.
  s->selectSource(1);
  // The condition is never true, so the wait runs its full time, 150 ms more than the selection's
  // delay. A second player would have had time to open by then, and the count is taken only after
  // that. The result of the wait is of no interest.
  testenv::waitUntil([] { return false; }, ChannelDetailState::kSelectMs + 150);
  EXPECT_EQ(routesNamed("VideoPlayer2"), 1);
}

// `before` is whether the channel is already in the list when the button is pressed; `label` is
// what the button must read once the answer is in.
struct MyListCase {
  const char* name;
  int status;
  std::string body;
  bool before;
  QString label;
};
void PrintTo(const MyListCase& c, std::ostream* os) { *os << c.name; }

class MyList : public ChannelPage, public ::testing::WithParamInterface<MyListCase> {};

TEST_P(MyList, TheLabelFollowsTheAnswer) {
  const MyListCase& c = GetParam();
  // The token goes to a store in memory, which keeps the test away from the stored secrets of the
  // machine it runs on.
  vireo::SecureStore::instance().useMemoryBackend();
  ASSERT_TRUE(testenv::runVoid([]() -> QCoro::Task<void> {
    co_await vireo::SecureStore::instance().write("TOKEN_USER", "tok-1");
  }()));
  vireo::SecureStore::instance().clearCache();
  // All three values are needed for the request: the login flag, the user id and the token written
  // above. Without the flag OK would open the login page instead.
  vireo::Preferences::instance().setBool("LOGGED_USER", true);
  vireo::Preferences::instance().setInt("ID_USER", 5);
  server->setContent("/add/mylist/", c.status, c.body);
  auto* s = open(channel(42, {}));
  // The state is set directly after loading, so the case does not depend on what the page found
  // out for itself on opening.
  s->inMyList = c.before;
  press(Qt::Key_Right);
  press(Qt::Key_Right);
  press(Qt::Key_Return);
  // The request is waited for first. The loading flag is also false before the request starts, so
  // waiting for the flag alone could end too early.
  ASSERT_TRUE(testenv::waitUntil([&] { return server->countRequests("POST", content("/add/mylist/")) == 1; }));
  ASSERT_TRUE(testenv::waitUntil([&] { return !s->myListLoading; }));
  s->flushBuild();
  EXPECT_EQ(s->button(2)->text(), c.label);
  // Icon and label have to change together, so the expected icon is derived from the expected
  // label.
  EXPECT_EQ(s->button(2)->glyph(), c.label == "Add to My List" ? char32_t(0xF055) : char32_t(0xF057));
  for (const auto& r : server->requests()) {
    // The list also holds the GET requests of the page, which have no form to look into.
    if (r.method != "POST") continue;
    EXPECT_EQ(r.form.at("key"), "tok-1");
    EXPECT_EQ(r.form.at("user"), "5");
    EXPECT_EQ(r.form.at("id"), "42");
    EXPECT_EQ(r.form.at("type"), "channel");
  }
}

// Both the status and the body count. Status 200 with the body "200" means added, and with another
// body removed. A 500 changes nothing, even though its body is "200" as well.
INSTANTIATE_TEST_SUITE_P(Table, MyList,
                         ::testing::Values(MyListCase{"ok_200_adds", 200, "200", false, "Remove from List"},
                                           MyListCase{"ok_other_body_removes", 200, "0", true, "Add to My List"},
                                           MyListCase{"error_keeps_the_label", 500, "200", true, "Remove from List"}),
                         [](const auto& info) { return std::string(info.param.name); });

// While a my-list request is under way the button reads "Loading ..." and, in its icon's
// place, a small black ring of stroke 2 turns; the answer puts the icon back.
TEST_F(ChannelPage, MyListShowsATurningSpinnerWhileItLoads) {
  vireo::SecureStore::instance().useMemoryBackend();
  ASSERT_TRUE(testenv::runVoid([]() -> QCoro::Task<void> {
    co_await vireo::SecureStore::instance().write("TOKEN_USER", "tok-1");
  }()));
  vireo::Preferences::instance().setBool("LOGGED_USER", true);
  vireo::Preferences::instance().setInt("ID_USER", 5);
  server->setContent("/add/mylist/", 200, "200");
  // The answer's body is held back for 3 seconds, which leaves time to look at the button while
  // the request is still open.
  fixture::Failure slow;
  slow.kind = fixture::FailKind::SlowBody;
  slow.slowMs = 3000;
  server->failPath(content("/add/mylist/"), slow);
  auto* s = open(channel(42, {}));
  LoadingIndicator* spinner = s->myListSpinner();
  ASSERT_TRUE(spinner);
  // The spinner exists from the start and is merely hidden, so the pointer taken here serves for
  // the whole test.
  EXPECT_FALSE(spinner->isVisible());
  EXPECT_EQ(s->button(2)->glyph(), char32_t(0xF055));
  press(Qt::Key_Right);
  press(Qt::Key_Right);
  press(Qt::Key_Return);
  s->flushBuild();
  ASSERT_TRUE(s->myListLoading);
  EXPECT_EQ(s->button(2)->text(), "Loading ...");
  EXPECT_TRUE(spinner->isVisible());
  EXPECT_EQ(spinner->parentWidget(), s->button(2));
  EXPECT_EQ(s->button(2)->glyph(), char32_t(0));  // the ring stands in the icon's place
  // The spinner is a child of the button, so its geometry is in the button's coordinates, the same
  // ones the icon's box uses.
  EXPECT_TRUE(detail::DetailButton::iconBox().contains(spinner->geometry().center()));
  EXPECT_LE(spinner->width(), detail::DetailButton::iconBox().width());
  EXPECT_EQ(spinner->color(), QColor(Qt::black));
  EXPECT_EQ(spinner->strokeWidth(), 2);
  const int step = spinner->step();
  // The wait also ends when the loading does. An answer that comes too early then fails with the
  // message below, not with a bare timeout.
  ASSERT_TRUE(testenv::waitUntil([&] { return spinner->step() != step || !s->myListLoading; }));
  EXPECT_TRUE(s->myListLoading) << "the answer came before the ring turned";
  // The limit has to be well above the 3 seconds by which the answer is held back.
  ASSERT_TRUE(testenv::waitUntil([&] { return !s->myListLoading; }, 15000));
  s->flushBuild();
  EXPECT_FALSE(spinner->isVisible());
  EXPECT_EQ(s->button(2)->text(), "Remove from List");
  EXPECT_EQ(s->button(2)->glyph(), char32_t(0xF057));
}

// Rate, comments and reviews draw the outline icons of the newer icon font; the others the
// solid ones. As drawn, an outline leaves far less ink than the solid icon would.
TEST_F(ChannelPage, RateCommentsAndReviewsShowOutlineIcons) {
  auto* s = open(channel(42, {}));
  using vireo::IconSet;
  // The columns are those of the header buttons from left to right. The first three use the solid
  // set and the last three the outline set.
  const struct {
    int column;
    char32_t glyph;
    IconSet set;
  } cases[] = {{0, 0xF04B, IconSet::FontAwesome},        {1, 0xF0AC, IconSet::FontAwesome},
               {2, 0xF055, IconSet::FontAwesome},        {3, 0xF5C0, IconSet::FontAwesomeRegular},
               {4, 0xF086, IconSet::FontAwesomeRegular}, {5, 0xF005, IconSet::FontAwesomeRegular}};
  // Dark pixels in the icon's box of the button, focused (a black icon on white).
  auto ink = [](detail::DetailButton* b) {
    const QImage img = b->grab().toImage();
    int n = 0;
    const QRect box = detail::DetailButton::iconBox();
    // QRect's bottom() and right() are the last pixels inside the box, hence the loops that
    // include them.
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) n += qGray(img.pixel(x, y)) < 100;
    return n;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    detail::DetailButton* b = s->button(c.column);
    EXPECT_EQ(b->glyph(), c.glyph);
    EXPECT_EQ(b->iconSet(), c.set);
    if (c.set != IconSet::FontAwesomeRegular) continue;
    // The count looks for dark pixels, so the button must be in its focused look, where the icon
    // is black on white.
    b->setFocusedLook(true);
    const int outline = ink(b);
    // Without this lower bound a glyph missing from the font would leave no ink and pass the
    // comparison below with ease.
    EXPECT_GT(outline, 25);  // drawn: the font holds the glyph
    b->setIconSet(IconSet::FontAwesome);
    // The old solid font has no half star; its star and comments are filled.
    if (c.glyph != 0xF5C0) {
      // In whole numbers this says that the outline has less than 80 percent of the solid icon's
      // ink: if the solid one has 200 dark pixels, the outline must have fewer than 160.
      EXPECT_LT(outline * 10, ink(b) * 8);
    }
    // The button gets its own set back, as the page goes on using it for the cases that follow.
    b->setIconSet(c.set);
  }
}

// Two conditions are taken in turn. Logged out, OK leads to the login page. Logged in but with no
// token stored, the loading ends without a request and the label stays.
TEST_F(ChannelPage, MyListAsksForLoginOrSendsNothingWithoutAToken) {
  vireo::SecureStore::instance().useMemoryBackend();
  auto* s = open(channel(42, {}));
  press(Qt::Key_Right);
  press(Qt::Key_Right);
  press(Qt::Key_Return);
  EXPECT_EQ(topName(), "Login");
  window->nav->pop();
  vireo::Preferences::instance().setBool("LOGGED_USER", true);
  vireo::Preferences::instance().setInt("ID_USER", 5);
  // The focus is still on column 2 after the login page has been popped, so OK presses the same
  // button again.
  press(Qt::Key_Return);
  ASSERT_TRUE(testenv::waitUntil([&] { return !s->myListLoading && topName() == "ChannelDetail"; }));
  s->flushBuild();
  EXPECT_EQ(server->countRequests("POST", content("/add/mylist/")), 0);
  EXPECT_EQ(s->button(2)->text(), "Add to My List");
}

// An empty `opened` means that the button leads to the browser and that the channel page stays on
// top.
struct ButtonCase {
  const char* name;
  int column;
  bool logged;
  QString opened;
};
void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }
class HeaderOk : public ChannelPage, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(HeaderOk, OpensItsPage) {
  const ButtonCase& c = GetParam();
  // The flag is set before the page opens, so it holds from the page's first look at it.
  if (c.logged) vireo::Preferences::instance().setBool("LOGGED_USER", true);
  open(channel(42, {}));
  for (int i = 0; i < c.column; ++i) press(Qt::Key_Right);
  press(Qt::Key_Return);
  if (c.opened.isEmpty()) {
    EXPECT_EQ(topName(), "ChannelDetail");
    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl("https://channel.example/")});
  } else {
    EXPECT_EQ(topName(), c.opened);
  }
}

// The login matters for rating alone in this table: logged out it leads to the login page, logged
// in to the form. Comments and reviews open without it.
const ButtonCase kHeaderButtons[] = {{"website", 1, false, {}},
                                     {"rate_logged_out", 3, false, "Login"},
                                     {"rate_logged_in", 3, true, "ReviewAdd"},
                                     {"comments", 4, false, "Comments"},
                                     {"reviews", 5, false, "Reviews"}};

INSTANTIATE_TEST_SUITE_P(Table, HeaderOk, ::testing::ValuesIn(kHeaderButtons),
                         [](const auto& info) { return std::string(info.param.name); });

// A double tap on a header button opens its page, or its link, once, as one tap does: the
// second tap joins the first while that one's action still waits for its delay. The
// browser here takes each link at once, so nothing on its way holds a second one back.
enum class TapPage { Channel, Movie, Serie };
struct DoubleTapCase {
  const char* name;
  TapPage page;
  int column;
  bool logged;
  QString opened;  // empty: the link goes to the browser
  QString link;
};
void PrintTo(const DoubleTapCase& c, std::ostream* os) { *os << c.name; }
class HeaderDoubleTap : public ChannelPage, public ::testing::WithParamInterface<DoubleTapCase> {
 protected:
  // The page's button at `column`, the page shown and loaded.
  detail::DetailButton* openButton(const DoubleTapCase& c) {
    const QColor color(0x12, 0x34, 0x56);
    Poster p = poster(7, "Trailer title", c.page == TapPage::Serie ? "serie" : "movie");
    // The link of the case becomes the trailer of the poster. It is empty for the channel's page
    // buttons, which do not use the poster.
    p.trailer = source("youtube", c.link);
    setCast(7, {actor(1, "A")});
    setRelated("", {});
    switch (c.page) {
      case TapPage::Channel:
        return open(channel(42, {}))->button(c.column);
      case TapPage::Movie: {
        auto* m = push<MovieState>(vireo::make<Movie>(color, p));
        EXPECT_TRUE(testenv::waitUntil([&] { return !m->castLoading && !m->relatedLoading; }));
        m->flushBuild();
        return c.column == 1 ? m->trailerButton() : m->playButton();
      }
      case TapPage::Serie: {
        // A series also loads its seasons, so it needs one more answer and one more flag in the
        // wait than a movie.
        setSeasons(7, {});
        auto* t = push<SerieState>(vireo::make<Serie>(color, p));
        EXPECT_TRUE(testenv::waitUntil([&] { return !t->seasonsLoading && !t->castLoading && !t->relatedLoading; }));
        t->flushBuild();
        return c.column == 1 ? t->trailerButton() : t->playButton();
      }
    }
    // The switch returns for each of the three pages. A null would be caught by the test's
    // assertion before the click.
    return nullptr;
  }
};

TEST_P(HeaderDoubleTap, OpensOnce) {
  const DoubleTapCase& c = GetParam();
  if (c.logged) vireo::Preferences::instance().setBool("LOGGED_USER", true);
  detail::DetailButton* button = openButton(c);
  ASSERT_TRUE(button);
  vireo::State* page = top();
  const QString pageName = topName();
  // The clock is made after the page has loaded, because the waits during loading depend on real
  // time. From here on the taps' delays pass when the test advances it.
  vireo::FakeClock clock;
  const int depth = window->nav->depth();
  QTest::mouseClick(button, Qt::LeftButton);
  // The second tap comes 80 ms after the first, and then a full second passes, so a second action
  // that was still waiting would show up in the checks.
  clock.advance(80);
  QTest::mouseClick(button, Qt::LeftButton);
  clock.advance(1000);
  if (c.opened.isEmpty()) {
    // The whole list is compared, so a link opened twice fails as well as a wrong one.
    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl(c.link)});
    EXPECT_EQ(top(), page);
    EXPECT_EQ(topName(), pageName);
    EXPECT_EQ(window->nav->depth(), depth);
    return;
  }
  EXPECT_EQ(topName(), c.opened);
  // Finding the page once and the stack one deeper together rule out a second copy and any other
  // page in between.
  EXPECT_EQ(routesNamed(c.opened), 1);
  EXPECT_EQ(window->nav->depth(), depth + 1);
}

// This has to stay equal to the website that channel() sets, as the channel page opens that one
// and not the link of the case.
const QString kSite = QStringLiteral("https://channel.example/");
const QString kTrailer = QStringLiteral("https://t.example.com/trailer");
const DoubleTapCase kDoubleTaps[] = {{"website", TapPage::Channel, 1, false, {}, kSite},
                                     {"rate_logged_out", TapPage::Channel, 3, false, "Login", {}},
                                     {"rate_logged_in", TapPage::Channel, 3, true, "ReviewAdd", {}},
                                     {"comments", TapPage::Channel, 4, false, "Comments", {}},
                                     {"reviews", TapPage::Channel, 5, false, "Reviews", {}},
                                     {"movie_trailer", TapPage::Movie, 1, false, {}, kTrailer},
                                     {"serie_trailer", TapPage::Serie, 1, false, {}, kTrailer}};

INSTANTIATE_TEST_SUITE_P(Table, HeaderDoubleTap, ::testing::ValuesIn(kDoubleTaps),
                         [](const auto& info) { return std::string(info.param.name); });

// "Visit website" twice, by OK or by taps, while the first link is still on its way to the
// browser opens it once; once the browser has taken it, the next press opens it again.
class WebsiteTwice : public ChannelPage, public ::testing::WithParamInterface<bool> {};

TEST_P(WebsiteTwice, OpensOneBrowserUntilTheFirstHasTakenTheLink) {
  const bool taps = GetParam();
  auto* s = open(channel(42, {}));
  vireo::FakeClock clock;
  // A tap goes to the button itself and then lets 40 ms pass on the clock. OK goes to the button
  // that has the focus.
  const auto pressWebsite = [&] {
    if (taps) {
      QTest::mouseClick(s->button(1), Qt::LeftButton);
      clock.advance(40);
    } else {
      press(Qt::Key_Return);
    }
  };
  // Keys need the focus on column 1 first; a tap does not.
  if (!taps) press(Qt::Key_Right);
  // The desktop's opener has the link until it hands it on.
  std::vector<std::unique_ptr<vireo::UrlLauncher::Launch>> onItsWay;
  // While a Launch object lives, its link counts as still on its way. Keeping the objects in the
  // vector therefore holds the browser back until the test lets go.
  browser.onOpen = [&](const QUrl&) { onItsWay.push_back(std::make_unique<vireo::UrlLauncher::Launch>()); };
  console.clear();
  pressWebsite();
  pressWebsite();
  clock.advance(500);
  const QList<QUrl> once = {QUrl("https://channel.example/")};
  // The second press is dropped without a word: no second link, and no message about a failed
  // launch either.
  EXPECT_EQ(browser.opened, once);
  EXPECT_FALSE(console.contains("Could not launch "));
  // Destroying the held objects is what tells the launcher that the browser has taken the link, so
  // the next press may open it again.
  onItsWay.clear();
  pressWebsite();
  clock.advance(500);
  EXPECT_EQ(browser.opened, once + once);
  EXPECT_EQ(topName(), "ChannelDetail");
  // The handler refers to a local vector, while the browser belongs to the fixture and outlives
  // it. It has to be removed before the vector goes.
  browser.onOpen = nullptr;
}

INSTANTIATE_TEST_SUITE_P(KeysAndTaps, WebsiteTwice, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "taps" : "keys"); });

// The chooser on its own.
TEST_F(ChannelPage, ChooserRowsShowTypeBadgePremiumStarAndHighlight) {
  QWidget host;
  host.resize(1200, 700);
  int closed = 0;
  QList<int> picked;
  vireo::ItemScrollController controller;
  QList<Source> list = {link("youtube", kA, "2"), link("embed", kB, "3", true), link("mp4", kC, "1"),
                        link("m3u8", kC, "0"), link("dash", kC, "")};
  // link() leaves the field alone for an empty text, so it is cleared here to have one row with no
  // premium value at all.
  list[4].premium.reset();
  // The dialog is built on a bare host without a page. Row 2 is the highlighted one, and the two
  // callbacks only count closings and note picks.
  SourcesDialog d([&] { ++closed; }, 2, [&](int i) { picked.append(i); }, list, &controller, true, &host);
  host.show();
  QList<SourceWidget*> rows;
  // Rows may appear one after another, so each try starts from an empty list and succeeds when all
  // five are there at once.
  ASSERT_TRUE(testenv::waitUntil([&] {
    rows.clear();
    for (int i = 0; i < 5; ++i)
      if (SourceWidget* r = d.rowAt(i)) rows.append(r);
    return rows.size() == 5;
  }));
  // Youtube is shown by an icon. The embed row has none, which is the value 0, and shows its type
  // as text instead.
  EXPECT_EQ(rows[0]->getIcon(), char32_t(0xF167));
  EXPECT_EQ(rows[1]->getIcon(), char32_t(0));
  EXPECT_EQ(rows[1]->badgeText(), "EMBED");
  // The values "2" and "3" get the star; "1", "0" and no value do not.
  const bool premium[] = {true, true, false, false, false};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(rows[i]->premium(), premium[i]) << i;
    EXPECT_EQ(rows[i]->selected(), i == 2) << i;
  }
  EXPECT_EQ(d.title(), "Select your source");
  QTest::mouseClick(rows[2], Qt::LeftButton, {}, rows[2]->rect().center());
  EXPECT_EQ(picked, QList<int>{2});
  QWidget* header = d.panel()->findChild<QWidget*>("pickerHeader");
  // A click on the header must not fall through to the veil behind the panel, where the next click
  // closes the dialog.
  QTest::mouseClick(header, Qt::LeftButton, {}, header->rect().center());
  EXPECT_EQ(closed, 0);
  QTest::mouseClick(&d, Qt::LeftButton, {}, QPoint(50, 50));
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(picked, QList<int>{2});
  // The same dialog is now told to hide, with an empty list and a highlighted row, 7, that does
  // not exist in it.
  d.setValues([&] { ++closed; }, 7, [&](int i) { picked.append(i); }, {}, &controller, false);
  EXPECT_FALSE(d.isVisible());
}

// `w` drawn over `ground`, without a window's background.
QImage drawnOver(QWidget& w, QColor ground) {
  QImage img(w.size(), QImage::Format_ARGB32);
  img.fill(ground);
  // Passing DrawChildren alone leaves out DrawWindowBackground, which is among the default flags
  // and would paint over the ground. Where the widget draws nothing, the ground can be seen.
  w.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
  return img;
}

// Any other type than "youtube" shows in a small box filled white, in black capitals.
TEST(SourceRow, TheTypeShowsInAFilledWhiteBox) {
  // The middle grey can be mistaken neither for the white of the box nor for a letter, as the
  // count takes values below 60.
  const QColor ground(128, 128, 128);
  for (const char* type : {"embed", "m3u8"}) {
    SCOPED_TRACE(type);
    SourceWidget row(false, link(QString::fromLatin1(type), kA));
    row.resize(400, 56);
    const QImage img = drawnOver(row, ground);
    // The box may lie between whole pixels and is widened outwards to them. Its outermost pixels
    // can be blended with the ground, so the checks look 2 pixels further in.
    const QRect box = row.typeBox().toAlignedRect();
    // Filled: white just inside its edge, where no letter reaches.
    EXPECT_EQ(img.pixelColor(box.left() + 2, box.center().y()), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(box.right() - 2, box.center().y()), QColor(Qt::white));
    int black = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) black += qGray(img.pixel(x, y)) < 60;
    EXPECT_GT(black, 10);  // the type's letters
    EXPECT_EQ(row.badgeText(), QString::fromLatin1(type).toUpper());
  }
}

// The channel tile stands on blue-grey; focused, a purple border 2 px wide runs round it.
TEST(ChannelTile, BlueGreyBoxWithATwoPixelPurpleBorderWhileFocused) {
  const QColor blueGrey(0x60, 0x7d, 0x8b), purple(0x9c, 0x27, 0xb0);
  for (bool focused : {true, false}) {
    SCOPED_TRACE(focused ? "focused" : "not focused");
    // The channel has nothing but an id, so no picture address is set that could cover the box.
    Channel c;
    c.id = 1;
    ChannelWidget tile(focused, c);
    tile.resize(ChannelWidget::kWidth, ChannelWidget::kWidth);
    const QImage img = drawnOver(tile, Qt::black);
    const QRect box = tile.boxRect().toAlignedRect();
    // All samples lie on one line at half height, where rounded corners do not reach.
    const int y = box.center().y();
    // With the focus, the first two pixels from the left are purple and the third is blue-grey
    // again, which fixes the width at exactly 2. Without it the same places are all blue-grey. The
    // black ground would show if the box were not filled.
    const struct {
      const char* where;
      int x;
      QColor expected;
    } rows[] = {
        {"the box's edge", box.left(), focused ? purple : blueGrey},
        {"a pixel in", box.left() + 1, focused ? purple : blueGrey},
        {"two pixels in", box.left() + 2, blueGrey},
        {"the right edge", box.right(), focused ? purple : blueGrey},
        {"two pixels in from the right", box.right() - 2, blueGrey},
        {"inside", box.left() + 12, blueGrey},
    };
    for (const auto& r : rows) EXPECT_EQ(img.pixelColor(r.x, y), r.expected) << r.where;
  }
}

class Addresses : public ChannelPage {
 protected:
  void SetUp() override {
    // The base comes first because it provides the server, whose address is needed for the second
    // variable.
    ChannelPage::SetUp();
    testenv::setVariable("LUMORA_WEBSITE_BASE", "http://site.test:8080/api/");
    testenv::setVariable("LUMORA_QR_SERVICE_URL", QByteArray::fromStdString(server->httpBase()));
  }
  void TearDown() override {
    // The variables belong to the whole process, so they would carry over into later tests if they
    // were left set.
    testenv::clearVariable("LUMORA_WEBSITE_BASE");
    testenv::clearVariable("LUMORA_QR_SERVICE_URL");
    ChannelPage::TearDown();
  }
};

TEST_F(Addresses, ThePromptShowsThePageAndLoadsItsQrPicture) {
  const QString page = "http://site.test:8080/subscription/subscribe.html";
  // The page's path takes the place of "/api/" in the base, and the host and its port stay. The QR
  // address then carries this page address unencoded at its end.
  EXPECT_EQ(SubscribeDialog::pageUrl(), page);
  EXPECT_EQ(SubscribeDialog::qrUrl(),
            QString::fromStdString(server->httpBase()) + "/v1/create-qr-code/?size=500x500&data=" + page);
  auto* s = open(channel(42, {link("mp4", kA, "2")}));
  chooseWithKeys(0);
  ASSERT_TRUE(testenv::waitUntil([&] { return s->subscribeDialogVisible; }));
  s->flushBuild();
  EXPECT_TRUE(s->subscribeDialog()->addressText()->text().contains(page));
  // The picture has to arrive and decode, not just be asked for. The count after it shows that one
  // request was enough.
  EXPECT_TRUE(testenv::waitUntil([&] { return s->subscribeDialog()->qrImage()->isLoaded(); }));
  EXPECT_EQ(server->countRequests("GET", "/v1/create-qr-code/"), 1);
}

}  // namespace
