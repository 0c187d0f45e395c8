// Ostrel live TV against the fixture server: the D-pad table (bar, filter row, pickers,
// rows of six, paging), what the centre key runs, the requests sent and in which path
// order, reloads that drop the old filter's pages, a reload by tap while scrolled, bad
// answers, and Back.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QScreen>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>
#include <cstring>
#include <QThread>

#include <vireo/grid_list.h>
#include <vireo/print.h>
#include <vireo/timers.h>

#include "Ostrel/Screens/channels.h"
#include "Ostrel/Screens/skin.h"
#include "skin/grid_screen.h"
#include "skin/home_screen.h"
#include "skin/nav_bar.h"
#include "skin/try_again_panel.h"
#include "key_hold.h"
#include "paint_watch.h"
#include "skins_env.h"
#include "details/channel_detail.h"
#include "details/channel_widget.h"
#include "list_view.h"
#include "Ostrel/Screens/live_filter_dialogs.h"

using skintest::ScreenTest;
using skintest::server;

namespace {

// A screen that only says what it is and with which colour it was opened.
class Opened : public vireo::Screen {
 public:
  Opened(QString name, QColor color) : name(std::move(name)), color(color) {}
  const QString name;
  const QColor color;
  vireo::State* createState() const override { return new vireo::State(); }
  QString typeName() const override { return name; }
};

// The Ostrel bar and its targets, each target a plain named screen.
const skin::SkinParams& testParams() {
  static const skin::SkinParams p = [] {
    skin::SkinParams s;
    s.name = QStringLiteral("Ostrel");
    s.bar.pills = {
        {1, QStringLiteral("Home"), 14, skin::BarTarget::Home},
        {2, QStringLiteral("Web-Series"), 15, skin::BarTarget::Series},
        {3, QStringLiteral("Movies"), 15, skin::BarTarget::Movies},
        {4, QStringLiteral("Live TV"), 15, skin::BarTarget::Extra},
    };
    s.bar.searchColumn = 5;
    s.routes.home = [](QColor c) { return std::make_shared<Opened>(QStringLiteral("Ostrel::Home"), c); };
    s.routes.movies = [](QColor c) { return std::make_shared<Opened>(QStringLiteral("Ostrel::Movies"), c); };
    s.routes.series = [](QColor c) { return std::make_shared<Opened>(QStringLiteral("Ostrel::Series"), c); };
    s.routes.search = [](QColor c) { return std::make_shared<Opened>(QStringLiteral("Ostrel::Search"), c); };
    s.routes.extra = [](QColor) { return std::make_shared<Ostrel::Channels>(testParams()); };
    return s;
  }();
  return p;
}

std::string channelList(int first, int n) {
  QJsonArray a;
  for (int i = first; i < first + n; ++i)
    a.append(QJsonObject{{"id", i},
                         {"title", QStringLiteral("Channel %1").arg(i)},
                         {"image", QStringLiteral("{{HTTPS_BASE}}/images/channels/%1.png").arg(i % 12 + 1)},
                         {"sources", QJsonArray{}},
                         {"categories", QJsonArray{}},
                         {"countries", QJsonArray{}}});
  return QJsonDocument(a).toJson(QJsonDocument::Compact).toStdString();
}

std::string filtres(int category, int country, int page, const char* order) {
  return QStringLiteral("/channel/by/filtres/tv/%1/%2/%3/%4/").arg(category).arg(country).arg(page).arg(order).toStdString();
}

class OstrelChannels : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    server().setContent("/category/all/", 200, R"([{"id":1,"title":"News"},{"id":2,"title":"Sports"}])");
    server().setContent("/country/all/", 200, R"([{"id":1,"title":"France"},{"id":2,"title":"Japan"}])");
  }
  // Opens the screen and waits for its first answer (and the two filter lists).
  Ostrel::ChannelsState* open(bool waitAnswered = true) {
    nav->setHome(std::make_shared<Ostrel::Channels>(testParams()));
    auto* s = top<Ostrel::ChannelsState>();
    if (s && waitAnswered) {
      EXPECT_TRUE(testenv::waitUntil([&] {
        return (s->dataShown || s->loadFailed) && s->categories.size() == 3 && s->countries.size() == 3 &&
               s->focusNode->hasFocus();
      }));
      s->flushBuild();
    }
    return s;
  }
  void keys(std::initializer_list<int> ks) {
    for (int k : ks) press(k);
  }
  int sent(const std::string& endpoint) { return server().countRequests("GET", server().contentPath(endpoint)); }
};

TEST_F(OstrelChannels, StartsOnLiveTvAndAsksForEverythingByCreationDate) {
  server().setContent(filtres(0, 0, 0, "created"), 200, channelList(1, 4));
  vireo::PrintCapture printed;
  Ostrel::ChannelsState* s = open();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->focusedRow, -2);
  EXPECT_EQ(s->focusedColumn, 4);
  EXPECT_TRUE(s->bar()->pill(4)->isFocusedLook());
  EXPECT_TRUE(s->bar()->pill(4)->isCurrent());
  EXPECT_EQ(sent(filtres(0, 0, 0, "created")), 1);
  EXPECT_TRUE(printed.lines().contains(QStringLiteral("2")));  // the sort position in force
  EXPECT_TRUE(s->dataShown);
  EXPECT_EQ(s->grid()->itemCount(), 4);
  EXPECT_EQ(s->categoryButton()->title(), QStringLiteral("All Categories"));
  EXPECT_EQ(s->countryButton()->title(), QStringLiteral("All countries"));
  EXPECT_EQ(s->categories.first().title, QStringLiteral("All Categories"));
  EXPECT_EQ(s->countries.at(2).title, QStringLiteral("Japan"));
}

struct KeyCase {
  const char* name;
  int channels;
  std::vector<int> keys;
  int row, column;
  std::vector<int> rowLengths;
  std::string alsoSent;  // a page asked for on the way ("" none)
  std::string lastLine;  // the last console line
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class ChannelKeys : public OstrelChannels, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ChannelKeys, MoveTheFocusAsTheTableSays) {
  const KeyCase& c = GetParam();
  server().setContent(filtres(0, 0, 0, "created"), 200, channelList(1, c.channels));
  server().setContent(filtres(0, 0, 1, "created"), 200, "[]");
  Ostrel::ChannelsState* s = open();
  ASSERT_TRUE(s);
  vireo::PrintCapture printed;
  for (int k : c.keys) press(k);
  EXPECT_EQ(s->focusedRow, c.row);
  EXPECT_EQ(s->focusedColumn, c.column);
  EXPECT_EQ(std::vector<int>(s->rowLengths.begin(), s->rowLengths.end()), c.rowLengths);
  if (!c.alsoSent.empty()) EXPECT_TRUE(testenv::waitUntil([&] { return sent(c.alsoSent) == 1; }));
  else EXPECT_EQ(sent(filtres(0, 0, 1, "created")), 0);
  // The line the last key (or the page it asked for) wrote.
  if (c.lastLine.empty()) EXPECT_TRUE(printed.lines().isEmpty()) << printed.lines().join('\n').toStdString();
  else EXPECT_TRUE(testenv::waitUntil([&] { return !printed.lines().isEmpty() && printed.lines().last() == QString::fromStdString(c.lastLine); }))
      << printed.lines().join('\n').toStdString();
  s->flushBuild();
  EXPECT_EQ(s->grid()->focusedRow(), c.row);
  if (c.row >= 0) {
    auto* tile = qobject_cast<ChannelWidget*>(s->grid()->tileWidget(c.row * 6 + c.column));
    ASSERT_TRUE(tile);
    EXPECT_TRUE(tile->focused());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChannelKeys,
    ::testing::Values(
        // Down to the filter row, into row 0, Right to the fifth and past it: an edge.
        KeyCase{"five_right_stops_on_the_fifth", 5,
                {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right},
                0, 4, {5}, "", "playing sound "},
        KeyCase{"five_down_from_row_0_is_an_edge", 5, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, 0, 0, {5}, "",
                "playing sound "},
        // 3 rows = row 0 + 3: the next page at once.
        KeyCase{"thirteen_down_to_row_0_asks_page_1", 13, {Qt::Key_Down, Qt::Key_Down}, 0, 0, {6, 6, 1},
                filtres(0, 0, 1, "created"), "us[6, 6, 1]"},
        KeyCase{"thirteen_last_row_is_cut_to_its_tile", 13,
                {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down},
                2, 0, {6, 6, 1}, filtres(0, 0, 1, "created"), "us[6, 6, 1]"},
        KeyCase{"none_down_from_the_filter_row_is_an_edge", 0, {Qt::Key_Down, Qt::Key_Down}, -1, 0, {}, "",
                "playing sound "},
        KeyCase{"bar_left_stops_at_home", 4, {Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left}, -2, 1, {4}, "",
                "playing sound "},
        KeyCase{"bar_right_stops_at_search", 4, {Qt::Key_Right, Qt::Key_Right}, -2, 5, {4}, "", "playing sound "},
        // Four rows: no key here reaches the next page.
        KeyCase{"up_from_row_0_lands_on_the_category_button", 20,
                {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Up}, -1, 0, {6, 6, 6, 2}, "",
                "_counts_x_line_saver sound 6"},
        KeyCase{"up_from_the_filter_row_lands_on_live_tv", 20,
                {Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Up}, -2, 4, {6, 6, 6, 2}, "", ""},
        KeyCase{"filter_row_right_stops_at_column_5", 20,
                {Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right},
                -1, 5, {6, 6, 6, 2}, "", "playing sound "},
        // Two rows: reaching the filter row (-1 + 3 = 2 rows) asks for the next page.
        KeyCase{"eight_down_to_the_filter_row_asks_page_1", 8, {Qt::Key_Down}, -1, 0, {6, 2},
                filtres(0, 0, 1, "created"), "us[6, 2]"}),
    [](const ::testing::TestParamInfo<KeyCase>& i) { return std::string(i.param.name); });


TEST_F(OstrelChannels, TheSortChosenAtColumn3AsksViewsForTheFirstAndEveryLaterPage) {
  server().setContent(filtres(0, 0, 0, "created"), 200, channelList(1, 4));
  server().setContent(filtres(0, 0, 0, "views"), 200, channelList(1, 13));
  server().setContent(filtres(0, 0, 1, "views"), 200, channelList(14, 6));
  Ostrel::ChannelsState* s = open();
  ASSERT_TRUE(s);
  vireo::PrintCapture printed;
  keys({Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Return});
  EXPECT_EQ(s->selectedOrder, 3);
  EXPECT_TRUE(s->loading);
  EXPECT_TRUE(printed.lines().contains(QStringLiteral("3")));
  ASSERT_TRUE(testenv::waitUntil([&] { return s->dataShown; }));
  EXPECT_EQ(sent(filtres(0, 0, 0, "views")), 1);
  EXPECT_EQ(s->rowLengths, (QList<int>{6, 6, 1}));
  keys({Qt::Key_Down});
  ASSERT_TRUE(testenv::waitUntil([&] { return s->channels.size() == 19; }));
  EXPECT_EQ(sent(filtres(0, 0, 1, "views")), 1);
  EXPECT_EQ(sent(filtres(0, 0, 1, "created")), 0);
  EXPECT_EQ(s->rowLengths, (QList<int>{6, 6, 6, 1}));
  EXPECT_TRUE(printed.lines().contains(QStringLiteral("us[6, 6, 6, 1]")));
  EXPECT_TRUE(printed.lines().contains(QStringLiteral("3 : 1")));
}

// Category, then country: the path names the category first. Each pick empties the grid,
// shows the loading state and asks for page 0 of the new filter.
TEST_F(OstrelChannels, PickedFiltersEmptyTheGridAndAskPage0CategoryFirst) {
  server().setContent(filtres(0, 0, 0, "created"), 200, channelList(1, 13));
  server().setContent(filtres(1, 0, 0, "created"), 200, channelList(100, 2));
  server().setContent(filtres(1, 2, 0, "created"), 200, channelList(200, 3));
  server().failPath(server().contentPath(filtres(1, 0, 0, "created")), {fixture::FailKind::SlowBody, 200, 600});
  Ostrel::ChannelsState* s = open();
  ASSERT_TRUE(s);
  keys({Qt::Key_Down, Qt::Key_Return});  // the category picker
  EXPECT_TRUE(s->categoryPickerOpen);
  EXPECT_TRUE(s->categoriesDialog()->visibleFlag());
  keys({Qt::Key_Down, Qt::Key_Return});  // "News"
  EXPECT_FALSE(s->categoryPickerOpen);
  EXPECT_EQ(s->selectedCategory, 1);
  s->flushBuild();
  EXPECT_TRUE(s->loading);
  EXPECT_FALSE(s->contentPanel()->isVisible());
  EXPECT_EQ(s->grid()->itemCount(), 0);
  ASSERT_TRUE(testenv::waitUntil([&] { return s->dataShown; }));
  s->flushBuild();
  EXPECT_EQ(s->grid()->itemCount(), 2);
  EXPECT_EQ(s->categoryButton()->title(), QStringLiteral("News"));
  // Right on the first row stops at its new length.
  keys({Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right});
  EXPECT_EQ(s->focusedColumn, 1);

  keys({Qt::Key_Up, Qt::Key_Right, Qt::Key_Return});  // the country picker
  ASSERT_TRUE(s->countryPickerOpen);
  keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});  // "Japan", id 2
  ASSERT_TRUE(testenv::waitUntil([&] { return s->dataShown && s->channels.size() == 3; }));
  s->flushBuild();
  EXPECT_EQ(s->countryButton()->title(), QStringLiteral("Japan"));
  EXPECT_EQ(sent(filtres(1, 2, 0, "created")), 1);
  EXPECT_EQ(sent(filtres(2, 1, 0, "created")), 0);
  bool categoryFirst = false;
  for (const fixture::Request& r : server().requests())
    if (r.path.find("/channel/by/filtres/tv/1/2/0/created/") != std::string::npos) categoryFirst = true;
  EXPECT_TRUE(categoryFirst);
}

// A page of the old filter still on its way when the filter changes is dropped when it
// comes: one filter's channels never mix with another's.
TEST_F(OstrelChannels, APageOfTheOldFilterArrivingLateIsDropped) {
  server().setContent(filtres(0, 0, 0, "created"), 200, channelList(1, 13));
  server().setContent(filtres(0, 0, 1, "created"), 200, channelList(14, 12));
  server().failPath(server().contentPath(filtres(0, 0, 1, "created")), {fixture::FailKind::SlowBody, 200, 1500});
  server().setContent(filtres(1, 0, 0, "created"), 200, channelList(100, 2));
  Ostrel::ChannelsState* s = open();
  ASSERT_TRUE(s);
  keys({Qt::Key_Down, Qt::Key_Down});  // row 0 of 3: page 1 is asked for
  ASSERT_TRUE(testenv::waitUntil([&] { return sent(filtres(0, 0, 1, "created")) == 1; }));
  keys({Qt::Key_Up, Qt::Key_Return, Qt::Key_Down, Qt::Key_Return});
  ASSERT_TRUE(testenv::waitUntil([&] { return s->dataShown && s->channels.size() == 2; }));
  ASSERT_TRUE(testenv::waitUntil([&] { return s->staleAnswers() == 1; }, 10000));
  EXPECT_EQ(s->channels.size(), 2);
  EXPECT_EQ(s->channels.first().id, 100);
  EXPECT_EQ(s->rowLengths, (QList<int>{2}));
  EXPECT_EQ(s->page, 1);
}

// Scrolled down by the keys, then reloaded with a category or a country of fewer channels
// picked by taps: the rows come back to their start, so the panel under the filter row
// shows the new channels from the first, not the tail of them or blank space.
TEST_F(OstrelChannels, AGridReloadedByATapWhileScrolledShowsItsFirstRow) {
  struct Case {
    const char* name;
    bool country;
    int line;  // "News", or "Japan"
    std::string picked;
    int channels;
  };
  const Case cases[] = {
      {"category", false, 1, filtres(1, 0, 0, "created"), 14},
      {"country", true, 2, filtres(0, 2, 0, "created"), 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server().setContent(filtres(0, 0, 0, "created"), 200, channelList(1, 60));
    server().setContent(filtres(0, 0, 1, "created"), 200, "[]");
    server().setContent(c.picked, 200, channelList(100, c.channels));
    Ostrel::ChannelsState* s = open();
    ASSERT_TRUE(s && s->dataShown);
    const auto settled = [&] { return !s->loading && sent(filtres(0, 0, 1, "created")) == s->moreLoads(); };
    vireo::ItemList* rows = s->grid()->rowsList();
    keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down});
    ASSERT_TRUE(testenv::waitUntil(settled));
    ASSERT_GT(rows->offset(), 0.0);

    vireo::FakeClock clock;
    skin::GenreButton* button = c.country ? s->countryButton() : s->categoryButton();
    testenv::tapThroughWindow(button, button->titleRect().center().toPoint());
    s->flushBuild();
    PickerDialog* picker = c.country ? static_cast<PickerDialog*>(s->countriesDialog()) : s->categoriesDialog();
    ASSERT_TRUE(picker->visibleFlag());
    PickerLine* line = nullptr;
    ASSERT_TRUE(testenv::waitUntil([&] { return (line = picker->lineAt(c.line)) && line->isVisible(); }));
    testenv::tapThroughWindow(line, line->rect().center());
    clock.advance(Ostrel::ChannelsState::kPickLineMs);
    ASSERT_EQ(c.country ? s->selectedCountry : s->selectedCategory, c.line);
    ASSERT_TRUE(testenv::waitUntil([&] { return s->dataShown && s->channels.size() == c.channels; }));
    s->flushBuild();
    EXPECT_EQ(sent(c.picked), 1);
    EXPECT_TRUE(s->contentPanel()->isVisible());
    EXPECT_EQ(s->grid()->itemCount(), c.channels);
    EXPECT_TRUE(testenv::showsItsFirstRow(s->grid()));
  }
}

// A reload leaves the focus on the filter row, where the first load only arrived by Down:
// a first page of two rows asks for the next one as that Down would, so the list goes on
// past them.
TEST_F(OstrelChannels, AReloadOfTwoRowsAsksForTheNextPageAsTheFilterRowsDownWould) {
  server().setContent(filtres(0, 0, 0, "created"), 200, channelList(1, 20));
  server().setContent(filtres(0, 0, 0, "views"), 200, channelList(100, 8));
  server().setContent(filtres(0, 0, 1, "views"), 200, channelList(200, 6));
  Ostrel::ChannelsState* s = open();
  ASSERT_TRUE(s);
  keys({Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Return});  // sort by views
  ASSERT_TRUE(testenv::waitUntil([&] { return s->dataShown && s->channels.size() == 14; }));
  EXPECT_EQ(sent(filtres(0, 0, 1, "views")), 1);
  EXPECT_EQ(sent(filtres(0, 0, 1, "created")), 0);
  keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down});
  EXPECT_EQ(s->focusedRow, 2);
  EXPECT_EQ(s->rowLengths, (QList<int>{6, 6, 2}));
  EXPECT_EQ(s->channels.at(8).id, 200);
}

// Pages are read on a worker, never on the UI thread; a page the worker still reads when
// the filter changes is dropped when it is done, however late.
TEST_F(OstrelChannels, PagesAreReadOffTheUiThreadAndAPageReadAcrossAFilterChangeIsDropped) {
  server().setContent(filtres(0, 0, 0, "created"), 200, channelList(1, 13));
  server().setContent(filtres(0, 0, 1, "created"), 200, channelList(14, 12));
  server().setContent(filtres(0, 0, 0, "views"), 200, channelList(100, 4));
  Ostrel::ChannelsState* s = open();
  ASSERT_TRUE(s);
  QMutex mutex;
  QList<QThread*> readOn;
  QSemaphore held;  // the first page read off the UI thread waits for it
  // Whatever fails below, no worker is left waiting.
  const auto letGo = qScopeGuard([&] { held.release(10); });
  s->pageDecoder = [&](const std::optional<vireo::HttpResponse>& response, QString* error) {
    bool hold = false;
    {
      QMutexLocker lock(&mutex);
      readOn.append(QThread::currentThread());
      // Held only off the UI thread: on it, the wait would never end.
      hold = readOn.size() == 1 && QThread::currentThread() != qApp->thread();
    }
    if (hold) held.acquire();
    return Ostrel::decodeChannelPage(response, error);
  };
  auto reads = [&] {
    QMutexLocker lock(&mutex);
    return readOn;
  };
  keys({Qt::Key_Down, Qt::Key_Down});  // row 0 of 3: page 1 is asked for
  ASSERT_TRUE(testenv::waitUntil([&] { return !reads().isEmpty(); }));
  ASSERT_NE(reads().first(), qApp->thread()) << "page 1 was read on the UI thread";
  keys({Qt::Key_Up, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Return});  // sort by views
  ASSERT_TRUE(testenv::waitUntil([&] { return s->dataShown && s->channels.size() == 4; }));
  held.release();
  ASSERT_TRUE(testenv::waitUntil([&] { return s->staleAnswers() == 1; }));
  EXPECT_EQ(s->channels.size(), 4);
  EXPECT_EQ(s->channels.first().id, 100);
  EXPECT_EQ(s->rowLengths, (QList<int>{4}));
  EXPECT_EQ(s->page, 1);
  const QList<QThread*> threads = reads();
  ASSERT_EQ(threads.size(), 2);
  for (QThread* t : threads) EXPECT_NE(t, qApp->thread());
}

// Rows scrolled up by a Down move what was drawn: the tiles in view before and after the
// scroll are not painted again, only the two whose focus changes and the row that comes in.
TEST_F(OstrelChannels, AScrollRepaintsOnlyTheRowsItBringsInAndTheFocusedTiles) {
  QJsonArray page;
  for (int id = 1; id <= 60; ++id)  // no pictures: nothing arrives during the scroll
    page.append(QJsonObject{{"id", id}, {"title", QStringLiteral("Channel %1").arg(id)}, {"sources", QJsonArray{}},
                            {"categories", QJsonArray{}}, {"countries", QJsonArray{}}});
  server().setContent(filtres(0, 0, 0, "created"), 200, QJsonDocument(page).toJson().toStdString());
  server().setContent(filtres(0, 0, 1, "created"), 200, "[]");
  Ostrel::ChannelsState* s = open();
  ASSERT_TRUE(s);
  keys({Qt::Key_Down, Qt::Key_Down});
  ASSERT_EQ(s->focusedRow, 0);
  vireo::ItemList* rows = s->grid()->rowsList();
  ASSERT_TRUE(testenv::waitForQuiet(s->window(), [&] { return !rows->isScrolling(); }));
  ASSERT_DOUBLE_EQ(rows->offset(), 0.0);
  // The tiles in full view now that stay in full view one row further down.
  const QList<QWidget*> staying = testenv::tilesThatStayInView(
      rows, Ostrel::ChannelsState::kRowHeight, 60, 6, [&](int index) { return s->grid()->tileWidget(index); });
  ASSERT_GE(staying.size(), 20);

  testenv::PaintWatch watch(s->window());
  press(Qt::Key_Down);
  ASSERT_EQ(s->focusedRow, 1);
  ASSERT_TRUE(testenv::waitForQuiet(s->window(), [&] { return !rows->isScrolling(); }));
  ASSERT_GT(rows->offset(), 0.0);
  // The newly focused tile; the old one may have left the view before its next paint.
  EXPECT_TRUE(watch.paintedInside(s->grid()->tileWidget(6)));
  int repainted = 0;
  for (QWidget* tile : staying)
    if (watch.paintedInside(tile)) ++repainted;
  EXPECT_EQ(repainted, 0) << "of " << staying.size() << " tiles that only moved";
  // What was painted lies in the two focused tiles' paths and the strip that came in.
  const QRegion outside = testenv::paintedBeyondScroll(
      watch, rows, {s->grid()->tileWidget(0), s->grid()->tileWidget(6)}, static_cast<int>(rows->offset()));
  EXPECT_TRUE(outside.isEmpty()) << "painted " << outside.boundingRect().height() << " px high outside";
  // What the window shows after the moves is what drawing the rows afresh gives.
  EXPECT_EQ(testenv::rowsUnlikeAFreshDrawing(rows), 0) << "pixel rows differ from a fresh drawing";
}

struct FailureCase {
  const char* name;
  fixture::Failure failure;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class ChannelFailures : public OstrelChannels, public ::testing::WithParamInterface<FailureCase> {};

// A first page that fails or does not read shows the panel; Try Again brings the channels.
TEST_P(ChannelFailures, ShowTheErrorPanelAndTryAgainRecovers) {
  server().setContent(filtres(0, 0, 0, "created"), 200, channelList(1, 7));
  server().failPath(server().contentPath(filtres(0, 0, 0, "created")), GetParam().failure);
  Ostrel::ChannelsState* s = open();
  ASSERT_TRUE(s);
  ASSERT_TRUE(s->loadFailed);
  EXPECT_TRUE(s->_tryAgainWidget()->isVisible());
  EXPECT_EQ(s->_tryAgainWidget()->title(), QStringLiteral("Something wrong !"));
  EXPECT_EQ(s->_tryAgainWidget()->hint(), QStringLiteral("Please check your internet connexion and try again  !"));
  EXPECT_EQ(s->_tryAgainWidget()->button()->label(), QStringLiteral("Try Again"));
  EXPECT_FALSE(s->contentPanel()->isVisible());
  server().clearFailures();
  // From the bar's first item, so the centre runs no filter action besides.
  keys({Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Down});
  EXPECT_EQ(s->focusedRow, -1);
  EXPECT_EQ(s->focusedColumn, 1);
  EXPECT_TRUE(s->_tryAgainWidget()->button()->focusedLook());
  keys({Qt::Key_Left, Qt::Key_Right, Qt::Key_Down});  // edges on the button
  EXPECT_EQ(s->focusedColumn, 1);
  // A dropped connection may be sent again by the network stack itself.
  const int before = sent(filtres(0, 0, 0, "created"));
  keys({Qt::Key_Return});
  ASSERT_TRUE(testenv::waitUntil([&] { return s->dataShown; }));
  s->flushBuild();
  EXPECT_FALSE(s->_tryAgainWidget()->isVisible());
  EXPECT_EQ(s->grid()->itemCount(), 7);
  EXPECT_EQ(sent(filtres(0, 0, 0, "created")), before + 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChannelFailures,
                         ::testing::Values(FailureCase{"status_500", {fixture::FailKind::Status, 500}},
                                           FailureCase{"bad_body", {fixture::FailKind::BadBody}},
                                           FailureCase{"dropped", {fixture::FailKind::Drop}}),
                         [](const ::testing::TestParamInfo<FailureCase>& i) { return std::string(i.param.name); });

struct ErrorCentreCase {
  int column;
  const char* orderAsked;  // the order of the reload
  bool countryPicker;
};

class ErrorCentre : public OstrelChannels, public ::testing::WithParamInterface<ErrorCentreCase> {};

// The error panel's centre also runs the filter row's action of the column it was reached at.
TEST_P(ErrorCentre, ReloadsAndRunsThatColumnsFilterAction) {
  const ErrorCentreCase& c = GetParam();
  server().setContent(filtres(0, 0, 0, "created"), 500, "{}");
  Ostrel::ChannelsState* s = open();
  ASSERT_TRUE(s && s->loadFailed);
  for (int col = 4; col > c.column; --col) press(Qt::Key_Left);
  for (int col = 4; col < c.column; ++col) press(Qt::Key_Right);
  keys({Qt::Key_Down});
  ASSERT_EQ(s->focusedColumn, c.column);
  server().clearRequests();
  keys({Qt::Key_Return});
  EXPECT_TRUE(s->loading);
  EXPECT_EQ(s->countryPickerOpen, c.countryPicker);
  EXPECT_TRUE(testenv::waitUntil([&] { return sent(filtres(0, 0, 0, c.orderAsked)) == 1; }));
  EXPECT_EQ(s->listLoads(), 2);
}

INSTANTIATE_TEST_SUITE_P(Columns, ErrorCentre,
                         ::testing::Values(ErrorCentreCase{1, "created", true}, ErrorCentreCase{2, "created", false},
                                           ErrorCentreCase{3, "views", false}, ErrorCentreCase{4, "rating", false},
                                           ErrorCentreCase{5, "title", false}),
                         [](const ::testing::TestParamInfo<ErrorCentreCase>& i) {
                           return "column_" + std::to_string(i.param.column);
                         });

TEST_F(OstrelChannels, BackClosesThePickerThenReplacesTheScreenWithTheHome) {
  server().setContent(filtres(0, 0, 0, "created"), 200, channelList(1, 7));
  for (bool country : {false, true}) {
    SCOPED_TRACE(country ? "country" : "category");
    Ostrel::ChannelsState* s = open();
    ASSERT_TRUE(s);
    keys({Qt::Key_Down});
    if (country) press(Qt::Key_Right);
    keys({Qt::Key_Return});
    ASSERT_TRUE(country ? s->countryPickerOpen : s->categoryPickerOpen);
    keys({Qt::Key_Escape});
    EXPECT_FALSE(s->categoryPickerOpen || s->countryPickerOpen);
    ASSERT_EQ(topType(), QStringLiteral("Ostrel::Channels"));
    keys({Qt::Key_Escape});
    ASSERT_EQ(topType(), QStringLiteral("Ostrel::Home"));
    EXPECT_EQ(static_cast<const Opened&>(*nav->topRoute()->screen).color, QColor(Qt::black));
    EXPECT_EQ(nav->depth(), 1);
    EXPECT_EQ(topTransition(), vireo::Transition::Default);
  }
}

struct BarCase {
  int column;
  const char* opened;
  int depth;  // search is pushed, the others replace the screen
};

class ChannelBar : public OstrelChannels, public ::testing::WithParamInterface<BarCase> {};

TEST_P(ChannelBar, CentreOnABarItemOpensItsPage) {
  const BarCase& c = GetParam();
  server().setContent(filtres(0, 0, 0, "created"), 200, channelList(1, 3));
  Ostrel::ChannelsState* s = open();
  ASSERT_TRUE(s);
  for (int col = 4; col > c.column; --col) press(Qt::Key_Left);
  for (int col = 4; col < c.column; ++col) press(Qt::Key_Right);
  keys({Qt::Key_Return});
  EXPECT_EQ(topType(), QString::fromLatin1(c.opened));
  EXPECT_EQ(nav->depth(), c.depth);
  EXPECT_EQ(topTransition(), vireo::Transition::ZeroLength);
  if (c.column != 4 && c.depth == 1) {
    EXPECT_EQ(static_cast<const Opened&>(*nav->topRoute()->screen).color, QColor(Qt::black));
  }
}

INSTANTIATE_TEST_SUITE_P(Items, ChannelBar,
                         ::testing::Values(BarCase{1, "Ostrel::Home", 1}, BarCase{2, "Ostrel::Series", 1},
                                           BarCase{3, "Ostrel::Movies", 1}, BarCase{4, "Ostrel::Channels", 1},
                                           BarCase{5, "Ostrel::Search", 2}),
                         [](const ::testing::TestParamInfo<BarCase>& i) {
                           return "column_" + std::to_string(i.param.column);
                         });

TEST_F(OstrelChannels, ATileOpensItsChannelByCentreOrByATapAfterAQuarterSecond) {
  server().setContent(filtres(0, 0, 0, "created"), 200, channelList(1, 9));
  Ostrel::ChannelsState* s = open();
  ASSERT_TRUE(s);
  keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right});
  keys({Qt::Key_Return});
  ASSERT_EQ(topType(), QStringLiteral("ChannelDetail"));
  EXPECT_EQ(static_cast<const ChannelDetail&>(*nav->topRoute()->screen).channel.id, 9);
  nav->pop();
  ASSERT_EQ(nav->topState(), s);
  s->tapTile(0, 4);
  EXPECT_EQ(s->focusedRow, 0);
  EXPECT_EQ(s->focusedColumn, 4);
  EXPECT_EQ(topType(), QStringLiteral("Ostrel::Channels"));
  ASSERT_TRUE(testenv::waitUntil([&] { return topType() == QStringLiteral("ChannelDetail"); }));
  EXPECT_EQ(static_cast<const ChannelDetail&>(*nav->topRoute()->screen).channel.id, 5);
}

// Rows of fewer channels than fit on the screen: the focus walking to the end of one
// leaves every tile of it on the screen.
TEST_F(OstrelChannels, AShortRowKeepsAllItsTilesOnScreenAsTheFocusReachesItsEnd) {
  server().setContent(filtres(0, 0, 0, "created"), 200, channelList(1, 9));
  Ostrel::ChannelsState* s = open();
  ASSERT_TRUE(s);
  keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right});
  ASSERT_EQ(s->focusedRow, 1);
  ASSERT_EQ(s->focusedColumn, 2);
  vireo::ItemList* row = s->grid()->rowList(1);
  ASSERT_TRUE(row);
  ASSERT_TRUE(testenv::waitUntil([&] { return !row->isScrolling() && !s->grid()->rowsList()->isScrolling(); }));
  for (int index : {6, 7, 8}) {
    QWidget* tile = s->grid()->tileWidget(index);
    ASSERT_TRUE(tile) << "channel " << index;
    const QRect onScreen(tile->mapTo(nav.get(), QPoint(0, 0)), tile->size());
    EXPECT_TRUE(nav->rect().contains(onScreen)) << "channel " << index << " at x " << onScreen.x();
  }
  EXPECT_DOUBLE_EQ(row->offset(), 0.0);
}

// A focus move along a row repaints the two tiles it changes, not the others in view.
TEST_F(OstrelChannels, AFocusMoveRepaintsOnlyTheTwoTilesItChanges) {
  server().setContent(filtres(0, 0, 0, "created"), 200, channelList(1, 12));
  Ostrel::ChannelsState* s = open();
  ASSERT_TRUE(s);
  keys({Qt::Key_Down, Qt::Key_Down});
  ASSERT_EQ(s->focusedRow, 0);
  ASSERT_EQ(s->focusedColumn, 0);
  // Nothing moves and every tile's picture is in (a picture that arrives repaints its tile).
  auto still = [&] {
    for (int r : {0, 1})
      if (vireo::ItemList* row = s->grid()->rowList(r); row && row->isScrolling()) return false;
    for (int index = 0; index < 12; ++index) {
      auto* tile = static_cast<ChannelWidget*>(s->grid()->tileWidget(index));
      if (!tile || !tile->isVisible()) continue;
      const auto status = tile->image().status();
      if (tile->image().decoding() || (status != vireo::ImagePainter::Status::Loaded &&
                                        status != vireo::ImagePainter::Status::Failed))
        return false;
    }
    return !s->grid()->rowsList()->isScrolling();
  };
  ASSERT_TRUE(testenv::waitForQuiet(s->window(), still));
  testenv::PaintWatch watch(s->window());
  press(Qt::Key_Right);
  ASSERT_EQ(s->focusedColumn, 1);
  ASSERT_TRUE(testenv::waitForQuiet(s->window(), still));
  EXPECT_TRUE(watch.paintedInside(s->grid()->tileWidget(0)));
  EXPECT_TRUE(watch.paintedInside(s->grid()->tileWidget(1)));
  for (int index = 2; index < 12; ++index) {
    QWidget* tile = s->grid()->tileWidget(index);
    if (!tile || !tile->isVisible()) continue;
    EXPECT_FALSE(watch.paintedInside(tile)) << "channel " << index;
  }
}

TEST_F(OstrelChannels, ATileTappedTwiceQuicklyOpensOneChannel) {
  server().setContent(filtres(0, 0, 0, "created"), 200, channelList(1, 9));
  Ostrel::ChannelsState* s = open();
  ASSERT_TRUE(s);
  vireo::FakeClock clock;
  s->tapTile(0, 4);
  clock.advance(80);
  s->tapTile(0, 4);
  clock.advance(600);
  EXPECT_EQ(topType(), QStringLiteral("ChannelDetail"));
  EXPECT_EQ(nav->depth(), 2);
}

TEST_F(OstrelChannels, OnlyTheDpadCodesActAndAHeldCentreOpensOnePage) {
  server().setContent(filtres(0, 0, 0, "created"), 200, channelList(1, 9));
  Ostrel::ChannelsState* s = open();
  ASSERT_TRUE(s);
  keys({Qt::Key_Down, Qt::Key_Down});
  const int builds = s->buildCount();
  vireo::PrintCapture printed;
  keys({Qt::Key_A, Qt::Key_Space, Qt::Key_Tab, Qt::Key_PageDown, Qt::Key_Home});
  EXPECT_EQ(s->focusedRow, 0);
  EXPECT_EQ(s->focusedColumn, 0);
  EXPECT_EQ(s->buildCount(), builds);
  EXPECT_TRUE(printed.lines().isEmpty());
  testenv::holdKey(Qt::Key_Return, 1500, [&]() -> QWidget* { return nav->topState(); });
  EXPECT_EQ(nav->depth(), 2);
  EXPECT_EQ(topType(), QStringLiteral("ChannelDetail"));
}


class TestGrid : public skin::GridScreen {
 public:
  using skin::GridScreen::GridScreen;
  QString typeName() const override { return QStringLiteral("TestGrid"); }
};

class TestHome : public skin::HomeScreen {
 public:
  using skin::HomeScreen::HomeScreen;
  QString typeName() const override { return QStringLiteral("TestHome"); }
};

// "Live TV" on the bar of the home and the grids: Enter opens the live-TV screen as a tap
// does, in place of the page and with no transition.
TEST_F(OstrelChannels, EnterOnLiveTvOpensItFromTheHomeAndTheGrids) {
  server().setContent(filtres(0, 0, 0, "created"), 200, channelList(1, 3));
  const std::vector<std::shared_ptr<const vireo::Screen>> pages = {
      std::make_shared<TestGrid>(testParams(), skin::GridKind::Movies, QColor(Qt::black)),
      std::make_shared<TestGrid>(testParams(), skin::GridKind::Series, QColor(Qt::black)),
      std::make_shared<TestHome>(testParams(), QColor(Qt::black)),
  };
  for (const auto& page : pages) {
    SCOPED_TRACE(page->typeName().toStdString());
    nav->setHome(page);
    vireo::State* s = nav->topState();
    ASSERT_TRUE(testenv::waitUntil([&] { return QApplication::focusWidget() && s->isAncestorOf(QApplication::focusWidget()); }));
    auto column = [&] {
      if (auto* g = dynamic_cast<skin::GridState*>(s)) return g->focusedColumn;
      return dynamic_cast<skin::HomeState*>(s)->focusedColumn;
    };
    for (int i = 0; i < 5 && column() != 4; ++i) press(column() < 4 ? Qt::Key_Right : Qt::Key_Left);
    ASSERT_EQ(column(), 4);
    EXPECT_TRUE(static_cast<skin::NavBar*>(s->findChild<skin::NavBar*>())->pill(4)->isFocusedLook());
    press(Qt::Key_Return);
    ASSERT_EQ(topType(), QStringLiteral("Ostrel::Channels"));
    EXPECT_EQ(nav->depth(), 1);
    EXPECT_EQ(topTransition(), vireo::Transition::ZeroLength);
  }
}


// The Ostrel skin itself: "Live TV" on its movies grid opens the live-TV screen with the
// skin's own bar, and the bar's "Home" leads back to the Ostrel home.
TEST_F(OstrelChannels, TheOstrelSkinsLiveTvPillLeadsHereAndItsBarLeadsHome) {
  server().setContent(filtres(0, 0, 0, "created"), 200, channelList(1, 3));
  nav->setHome(vireo::make<Ostrel::Movies>(QColor(Qt::black)));
  auto* grid = top<skin::GridState>();
  ASSERT_TRUE(grid);
  ASSERT_TRUE(testenv::waitUntil([&] { return grid->focusNode->hasFocus() && (grid->loaded || grid->errorVisible); }));
  press(Qt::Key_Right);
  ASSERT_EQ(grid->focusedColumn, 4);
  press(Qt::Key_Return);
  ASSERT_EQ(topType(), QStringLiteral("Ostrel::Channels"));
  auto* s = top<Ostrel::ChannelsState>();
  ASSERT_TRUE(testenv::waitUntil([&] { return s->dataShown && s->focusNode->hasFocus(); }));
  EXPECT_EQ(&s->params(), &Ostrel::skinParams());
  EXPECT_TRUE(s->bar()->pill(4)->isCurrent());
  EXPECT_EQ(s->bar()->pill(4)->text(), QStringLiteral("Live TV"));
  keys({Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Return});
  EXPECT_EQ(topType(), QStringLiteral("Ostrel::Home"));
  EXPECT_EQ(nav->depth(), 1);
}

}  // namespace
