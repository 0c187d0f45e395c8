// The launcher: services as tiles over rotating adverts; choosing one stores it and
// opens its skin.
#include <QBuffer>
#include <algorithm>
#include <set>
#include <QImage>
#include <QLabel>
#include <QProcess>

#include <vireo/network_image.h>
#include <vireo/timers.h>

#include "Brisolt/Screens/skin.h"
#include "Halvex/Screens/skin.h"
#include "Korvane/Screens/skin.h"
#include "Ostrel/Screens/skin.h"
#include "Quorrin/Screens/skin.h"
#include "app_env.h"
#include "faulty_folder.h"
#include "skin/try_again_panel.h"
#include "launcher/newhome2.h"

namespace {

using screens::AppTest;
using screens::service;

// The order is part of the check. valuesOf() lists a record's fields in this same order, and
// LauncherChoice compares the sequence of writes with this list. The last key, "blackColor", takes
// the record's "primarycolor" text, so a key added here needs its field at the same place in
// valuesOf().
const QStringList kChosenKeys = {QStringLiteral("api_url"), QStringLiteral("api_name"), QStringLiteral("api_logo"),
                                 QStringLiteral("api_icon"), QStringLiteral("blackColor")};

// The colour a skin home was opened with, whichever skin it is.
std::optional<QColor> colourOf(const vireo::Screen& s) {
  // Each skin has its own Home class, so the casts are tried one after the other. A screen that is
  // none of them gives nullopt, which compares unequal to an expected colour and makes the check
  // fail instead of reading a wrong type. A new skin needs its line here before LauncherSkins can
  // check its colour.
  if (auto* h = dynamic_cast<const Korvane::Home*>(&s)) return h->color;
  if (auto* h = dynamic_cast<const Halvex::Home*>(&s)) return h->color;
  if (auto* h = dynamic_cast<const Ostrel::Home*>(&s)) return h->color;
  if (auto* h = dynamic_cast<const Brisolt::Home*>(&s)) return h->color;
  if (auto* h = dynamic_cast<const Quorrin::Home*>(&s)) return h->color;
  return std::nullopt;
}

// Tests work in a fixed order: first the server's answers and any stored preferences, then open(),
// then keys or taps. The launcher sends its requests as it starts, so an answer set later would
// miss them.
class Launcher : public AppTest {
 protected:
  // Replaces the answer for the service list, so it has to be called before the application
  // starts. The records go out in the array's order, and the tiles are expected in that order.
  void offer(const QJsonArray& services) { server.setAnswer("/api/services", 200, screens::json(services)); }

  // Starts the application and waits for the launcher, for both of its requests to end
  // and for `services` tiles.
  AndroidTVLauncherState* open(int services = 0) {
    // Returns nullptr when the launcher does not come up or the count does not match, so callers
    // check the result with ASSERT_NE before using it. `services` counts different names and not
    // records: a list with Alpha, Beta and Alpha again is opened with open(2).
    startApp();
    if (!waitForTop(QStringLiteral("AndroidTVLauncher2"))) return nullptr;
    auto* l = qobject_cast<AndroidTVLauncherState*>(nav->topState());
    settle();
    // Both sides are compared, the launcher's own list and the tiles built from it, because the
    // widgets may follow the data a little later. With `services` at 0 this holds even before an
    // answer has arrived, which is why settle() has to come first.
    if (!testenv::waitUntil([&] { return l->_services.size() == services && tileNames().size() == services; }))
      return nullptr;
    // Drops what the start printed, so that a test's checks on `printed` see just the lines its
    // own actions cause. Tests that need the lines of the start call startApp() themselves.
    printed.clear();
    return l;
  }

  // Finds the tiles by their object name, which is "service:" followed by the service's name. The
  // prefix has 8 characters, so mid(8) turns "service:Korvane" into "Korvane".
  QStringList tileNames() const {
    QStringList out;
    for (QWidget* w : view->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^service:"))))
      out.append(w->objectName().mid(8));
    return out;
  }

  // Both fetches have been answered and handled: a request of our own sent after them ends
  // after them, and the frame after that has run.
  void settle() {
    // The counts show merely that the server has received both requests, not that the launcher has
    // dealt with the answers. The request sent below closes that gap. An ASSERT that fails in this
    // helper leaves the helper and not the test: the failure is recorded and the caller goes on.
    ASSERT_TRUE(testenv::waitUntil([&] {
      return server.countRequests("GET", "/api/services") > 0 && server.countRequests("GET", "/api/advertisements") > 0;
    }));
    auto mine = testenv::run(vireo::Http::get(QUrl(QString::fromStdString(url("/sentinel")))));
    ASSERT_TRUE(mine.has_value());
    ASSERT_TRUE(nextFrames(2));
  }

  // Gives nullptr when no tile has that name, so tests check the pointer before they click on it
  // or measure it.
  QWidget* tile(const QString& name) const { return view->findChild<QWidget*>(QStringLiteral("service:") + name); }

  // Reads the stored values in the order of kChosenKeys. A missing key becomes "<absent>", so it
  // cannot be mistaken for a key that was stored with an empty text.
  QStringList chosenValues() const {
    QStringList out;
    for (const QString& k : kChosenKeys)
      out.append(vireo::Preferences::instance().getString(k).value_or(QStringLiteral("<absent>")));
    return out;
  }
  // The fields stand in the order of kChosenKeys, which lets the result be compared directly with
  // chosenValues(). A value that is not a string becomes an empty string through toString(), so
  // this suits only records whose five fields are text.
  static QStringList valuesOf(const QJsonObject& rec) {
    return {rec.value(QStringLiteral("url")).toString(), rec.value(QStringLiteral("name")).toString(),
            rec.value(QStringLiteral("logo")).toString(), rec.value(QStringLiteral("icon")).toString(),
            rec.value(QStringLiteral("primarycolor")).toString()};
  }
};

TEST_F(Launcher, ShowsOneTilePerServiceInOrderWithWelcomeAndVersion) {
  offer({service(QStringLiteral("Korvane")), service(QStringLiteral("Halvex Video")), service(QStringLiteral("Ostrel"))});
  AndroidTVLauncherState* l = open(3);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->_services.keys(), (QStringList{QStringLiteral("Korvane"), QStringLiteral("Halvex Video"), QStringLiteral("Ostrel")}));
  // Starts below zero so that a first tile at x = 0 still counts as lying to the right of it.
  int lastX = -1;
  for (const QString& name : l->_services.keys()) {
    QWidget* t = tile(name);
    ASSERT_NE(t, nullptr) << qPrintable(name);
    EXPECT_TRUE(t->isVisible());
    // A tile's own x() is relative to its parent, which need not be the same for two tiles.
    // Mapping to `view` gives positions that can be compared.
    const int x = t->mapTo(view, QPoint(0, 0)).x();
    EXPECT_GT(x, lastX) << "tiles run left to right in the server's order";
    lastX = x;
  }
  auto* welcome = view->findChild<QLabel*>(QStringLiteral("welcome"));
  ASSERT_NE(welcome, nullptr);
  EXPECT_EQ(welcome->text(), QStringLiteral("Welcome"));
  auto* version = view->findChild<QLabel*>(QStringLiteral("version"));
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version->text(), QStringLiteral("Version: 1.0.9 (10)"));
  EXPECT_EQ(l->_serviceIcons.value(QStringLiteral("Halvex Video")), QStringLiteral("assets/icons/halvex_video.png"));
  // One focus node per service, at the same index as in `_services`. Other tests rely on this when
  // they wait for `_serviceFocusNodes[0]` before pressing a key.
  EXPECT_EQ(static_cast<int>(l->_serviceFocusNodes.size()), 3);
  // The first service holds the focus, so the remote can act at once.
  EXPECT_TRUE(testenv::waitUntil([&] { return l->_serviceFocusNodes[0]->hasFocus(); }));
  EXPECT_EQ(l->_selectedIndex, 0);
}

TEST_F(Launcher, ArrowsMoveTheSelectionWithinTheRowAndEnterOpensTheSelectedService) {
  offer({service(QStringLiteral("Alpha")), service(QStringLiteral("Beta")),
         service(QStringLiteral("Quorrin"), QStringLiteral("#1A2B3C"))});
  AndroidTVLauncherState* l = open(3);
  ASSERT_NE(l, nullptr);
  // Keys go where the focus is, so a press sent before the first tile holds it could be lost. The
  // tests that choose by key wait for this in the same way.
  ASSERT_TRUE(testenv::waitUntil([&] { return l->_serviceFocusNodes[0]->hasFocus(); }));
  // Two presses already bring the selection from 0 to 2, the last of the three tiles. The surplus
  // presses must leave it there, and the focus must have followed the index.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(press(Qt::Key_Right));
  EXPECT_EQ(l->_selectedIndex, 2);
  EXPECT_TRUE(testenv::waitUntil([&] { return l->_serviceFocusNodes[2]->hasFocus(); }));
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(press(Qt::Key_Left));
  EXPECT_EQ(l->_selectedIndex, 0);
  EXPECT_TRUE(testenv::waitUntil([&] { return l->_serviceFocusNodes[0]->hasFocus(); }));
  // Moving the selection prints nothing. open() has emptied `printed`, so a line found here would
  // come from the arrow presses.
  EXPECT_TRUE(printed.lines().isEmpty()) << qPrintable(printed.lines().join(QLatin1Char('\n')));

  ASSERT_TRUE(press(Qt::Key_Right));
  ASSERT_TRUE(press(Qt::Key_Right));
  ASSERT_TRUE(press(Qt::Key_Return));
  EXPECT_EQ(topType(), QStringLiteral("Quorrin::Home"));
  // The text "#1A2B3C" from the record read as hexadecimal pairs: 1A is 26, 2B is 43 and 3C is 60.
  // No alpha is given, so it becomes 255.
  EXPECT_EQ(colourOf(*nav->topRoute()->screen), std::optional<QColor>(QColor(26, 43, 60, 255)));
  // A depth of 1 means that the skin has taken the launcher's place. Had it been put on top, the
  // depth would be 2 and going back would lead to the launcher.
  EXPECT_EQ(nav->depth(), 1);
  EXPECT_EQ(vireo::Preferences::instance().getString(QStringLiteral("api_name")),
            std::optional<QString>(QStringLiteral("Quorrin")));
}

TEST_F(Launcher, WithoutServicesTheKeysDoNothing) {
  // No offer() here: the server's ready-made answer has to hold no service, which open() confirms
  // by waiting for zero tiles.
  AndroidTVLauncherState* l = open();
  ASSERT_NE(l, nullptr);
  EXPECT_TRUE(l->_services.isEmpty());
  EXPECT_TRUE(tileNames().isEmpty());
  // With no tile to take the focus, the launcher's own listener node holds it. The wait makes sure
  // the keys below do reach the launcher, since keys sent elsewhere would also change nothing and
  // prove nothing.
  ASSERT_TRUE(testenv::waitUntil([&] { return l->_listenerFocusNode->hasFocus(); }));
  printed.clear();
  for (Qt::Key k : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Return, Qt::Key_Select, Qt::Key_Enter}) ASSERT_TRUE(press(k));
  // Lets work that a key may have queued run first. Without it the checks that nothing happened
  // could pass too early.
  nextFrames();
  EXPECT_EQ(l->_selectedIndex, 0);
  EXPECT_EQ(nav->topState(), l);
  EXPECT_TRUE(printed.lines().isEmpty()) << qPrintable(printed.lines().join(QLatin1Char('\n')));
  EXPECT_FALSE(vireo::Preferences::instance().containsKey(QStringLiteral("api_url")));
}

struct ChoiceCase {
  const char* name;
  // True chooses with Right and Return as the remote does, false clicks the tile. Both ways must
  // store the same values; they differ in what is printed.
  bool byKey;
};
// GoogleTest finds this overload by the argument's type and uses it when it prints a parameter.
// Without it a failure message would show the struct as raw bytes. The same goes for the other
// PrintTo functions below.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class LauncherChoice : public Launcher, public ::testing::WithParamInterface<ChoiceCase> {};

// A service whose name opens no skin: its values are stored and the launcher stays.
TEST_P(LauncherChoice, StoresTheServiceAndPrintsOnlyForAKey) {
  // Zeta Stream is placed second, so the key case has to move the selection first and a launcher
  // that took the first tile every time would store Alpha's values instead.
  const QJsonObject zeta = service(QStringLiteral("Zeta Stream"), QStringLiteral("#00FF7F"));
  offer({service(QStringLiteral("Alpha")), zeta});
  AndroidTVLauncherState* l = open(2);
  ASSERT_NE(l, nullptr);
  ASSERT_TRUE(testenv::waitUntil([&] { return l->_serviceFocusNodes[0]->hasFocus(); }));
  printed.clear();
  QStringList writes;
  auto& prefs = vireo::Preferences::instance();
  // Records the keys in the order they are written. Writes to other preferences are left out, so
  // the comparison below concerns the choice alone.
  const int listener = prefs.addWriteListener([&](const QString& key) {
    if (kChosenKeys.contains(key)) writes.append(key);
  });
  if (GetParam().byKey) {
    ASSERT_TRUE(press(Qt::Key_Right));
    ASSERT_TRUE(press(Qt::Key_Return));
  } else {
    QWidget* t = tile(QStringLiteral("Zeta Stream"));
    ASSERT_NE(t, nullptr);
    QTest::mouseClick(t, Qt::LeftButton, {}, t->rect().center());
  }
  // Stored before anything else runs, one key after the other in this order.
  EXPECT_EQ(chosenValues(), valuesOf(zeta));
  // Comparing whole lists checks three things at once: no key is missing, none is written twice,
  // and the order is that of kChosenKeys.
  EXPECT_EQ(writes, kChosenKeys);
  // The listener refers to the local `writes`, so it must be gone before this function returns.
  prefs.removeWriteListener(listener);
  nextFrames();
  EXPECT_EQ(nav->topState(), l);
  EXPECT_EQ(nav->depth(), 1);
  if (GetParam().byKey) {
    // One choice by key prints three lines: the name twice, then the name with " Opened", even
    // though no skin opens for this service. A tap stores the same values and prints nothing.
    EXPECT_EQ(printed.lines(), (QStringList{QStringLiteral("Zeta Stream"), QStringLiteral("Zeta Stream"),
                                            QStringLiteral("Zeta Stream Opened")}));
  } else {
    EXPECT_TRUE(printed.lines().isEmpty()) << qPrintable(printed.lines().join(QLatin1Char('\n')));
  }
  // The values are on disk as well.
  auto& reloaded = vireo::Preferences::openForTesting(vireo::Preferences::instance().path());
  EXPECT_EQ(reloaded.getString(QStringLiteral("blackColor")), std::optional<QString>(QStringLiteral("#00FF7F")));
}

// The last argument turns each case into the end of a test's name, such as "by_key". GoogleTest
// accepts letters, digits and underscores there and wants the names to be unique within a suite,
// so `name` in the case structs has to keep to that.
INSTANTIATE_TEST_SUITE_P(Ways, LauncherChoice,
                         ::testing::Values(ChoiceCase{"by_key", true}, ChoiceCase{"by_tap", false}),
                         [](const ::testing::TestParamInfo<ChoiceCase>& i) { return std::string(i.param.name); });

struct SkinCase {
  const char* name;
  const char* service;
  const char* opens;  // type of the screen opened, or "" when the launcher stays
};
void PrintTo(const SkinCase& c, std::ostream* os) { *os << c.name; }

class LauncherSkins : public Launcher, public ::testing::WithParamInterface<SkinCase> {};

TEST_P(LauncherSkins, TheServiceNameChoosesTheSkinExactly) {
  const SkinCase& c = GetParam();
  // One colour serves all the cases: "#E50914" is E5 = 229, 09 = 9 and 14 = 20, the values
  // expected of the skin's home below.
  const QJsonObject rec = service(QString::fromUtf8(c.service), QStringLiteral("#E50914"));
  offer({rec});
  AndroidTVLauncherState* l = open(1);
  ASSERT_NE(l, nullptr);
  ASSERT_TRUE(testenv::waitUntil([&] { return l->_serviceFocusNodes[0]->hasFocus(); }));
  ASSERT_TRUE(press(Qt::Key_Return));
  // The skin's first request reads "api_url": it must be there at once.
  EXPECT_EQ(vireo::Preferences::instance().getString(QStringLiteral("api_url")),
            std::optional<QString>(rec.value(QStringLiteral("url")).toString()));
  // Checked before the two outcomes part: the values are stored whether or not the name opens a
  // skin.
  EXPECT_EQ(chosenValues(), valuesOf(rec));
  if (*c.opens) {
    EXPECT_EQ(topType(), QString::fromUtf8(c.opens));
    EXPECT_EQ(colourOf(*nav->topRoute()->screen), std::optional<QColor>(QColor(229, 9, 20, 255)));
    EXPECT_EQ(nav->depth(), 1) << "the launcher is replaced";
    EXPECT_TRUE(nav->topRoute()->name.isEmpty());
  } else {
    // The name matched no skin, so the launcher is still the top screen although the choice above
    // has been stored.
    EXPECT_EQ(nav->topState(), l);
  }
}

// The last three cases are near misses that must leave the launcher in place: another case
// ("korvane"), part of a name ("Halvex") and a blank at the end ("Ostrel "). The name is compared
// exactly, with no trimming and no folding of case.
INSTANTIATE_TEST_SUITE_P(
    Names, LauncherSkins,
    ::testing::Values(SkinCase{"korvane", "Korvane", "Korvane::Home"},
                      SkinCase{"halvex", "Halvex Video", "Halvex::Home"},
                      SkinCase{"ostrel", "Ostrel", "Ostrel::Home"},
                      SkinCase{"brisolt", "Brisolt Tamrik", "Brisolt::Home"},
                      SkinCase{"quorrin", "Quorrin", "Quorrin::Home"},
                      SkinCase{"lower_case", "korvane", ""}, SkinCase{"short_name", "Halvex", ""},
                      SkinCase{"trailing_blank", "Ostrel ", ""}),
    [](const ::testing::TestParamInfo<SkinCase>& i) { return std::string(i.param.name); });

TEST_F(Launcher, AColourThatIsNotHexadecimalOpensTheSkinInOpaqueBlack) {
  // The colour text and the colour are two separate things here. "red" is stored under
  // "blackColor" unchanged, and black appears only when the text is turned into a colour for the
  // skin.
  offer({service(QStringLiteral("Korvane"), QStringLiteral("red"))});
  AndroidTVLauncherState* l = open(1);
  ASSERT_NE(l, nullptr);
  ASSERT_TRUE(testenv::waitUntil([&] { return l->_serviceFocusNodes[0]->hasFocus(); }));
  ASSERT_TRUE(press(Qt::Key_Return));
  EXPECT_EQ(topType(), QStringLiteral("Korvane::Home"));
  EXPECT_EQ(colourOf(*nav->topRoute()->screen), std::optional<QColor>(QColor(0, 0, 0, 255)));
  EXPECT_EQ(vireo::Preferences::instance().getString(QStringLiteral("blackColor")),
            std::optional<QString>(QStringLiteral("red")));
}

TEST_F(Launcher, ARecordWithAValueThatIsNotTextCannotBeChosen) {
  QJsonObject broken = service(QStringLiteral("Korvane"));
  // Only the url is spoiled, as a number. The name is still text, so the record gets its tile and
  // can hold the focus; it is the choice that has to fail.
  broken.insert(QStringLiteral("url"), 5);
  offer({broken});
  AndroidTVLauncherState* l = open(1);
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(l->_services.size(), 1);
  ASSERT_TRUE(testenv::waitUntil([&] { return l->_serviceFocusNodes[0]->hasFocus(); }));
  ASSERT_TRUE(press(Qt::Key_Return));
  QWidget* t = tile(QStringLiteral("Korvane"));
  ASSERT_NE(t, nullptr);
  // After the Return key the tap is tried too, so both ways of choosing meet the same record.
  QTest::mouseClick(t, Qt::LeftButton, {}, t->rect().center());
  nextFrames();
  EXPECT_EQ(nav->topState(), l);
  // None of the five keys may exist, not even the ones whose values are proper text. A choice is
  // stored whole or not at all, so a skin cannot find a name that belongs to one service beside
  // the url of another.
  for (const QString& k : kChosenKeys) EXPECT_FALSE(vireo::Preferences::instance().containsKey(k)) << qPrintable(k);
}

TEST_F(Launcher, ALaterRecordWithTheSameNameReplacesTheEarlierOneInItsPlace) {
  const QJsonObject second = service(QStringLiteral("Alpha"), QStringLiteral("#123456"));
  QJsonObject first = service(QStringLiteral("Alpha"));
  // The two Alpha records need different urls, and `second` also has its own colour, so the stored
  // values tell which of them was used.
  first.insert(QStringLiteral("url"), QString::fromStdString(url("/content/old")));
  offer({first, service(QStringLiteral("Beta")), second});
  // Three records but two names: the second Alpha adds no tile. It takes over the first one's
  // place ahead of Beta, which is why the expected order is Alpha, Beta.
  AndroidTVLauncherState* l = open(2);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->_services.keys(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
  EXPECT_EQ(tileNames(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
  ASSERT_TRUE(testenv::waitUntil([&] { return l->_serviceFocusNodes[0]->hasFocus(); }));
  // With two tiles, four presses would end at index 0 if the selection wrapped round (1, 0, 1, 0).
  // Ending at 1 shows that it stops at the last tile. The four Left presses show the same for the
  // first one.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(press(Qt::Key_Right));
  EXPECT_EQ(l->_selectedIndex, 1);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(press(Qt::Key_Left));
  ASSERT_TRUE(press(Qt::Key_Return));
  // The choice uses the later record's values, its url and colour included, though the tile stands
  // where the earlier record put it.
  EXPECT_EQ(chosenValues(), valuesOf(second));
}

struct ColourCase {
  const char* text;
  int r, g, b, a;
};
void PrintTo(const ColourCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

// Needs no application and no server, because `_hexToColor` is static and is called directly.
class LauncherColour : public ::testing::TestWithParam<ColourCase> {};

TEST_P(LauncherColour, HexTextBecomesAnOpaqueColour) {
  const ColourCase& c = GetParam();
  EXPECT_EQ(AndroidTVLauncherState::_hexToColor(QString::fromUtf8(c.text)), QColor(c.r, c.g, c.b, c.a));
}

// Every "#" is dropped wherever it stands, so "#1A#2B#3C" equals "1A2B3C". Six digits give alpha
// 255. With eight, the first pair is the alpha: "#801A2B3C" gives 80 = 128, then 26, 43, 60.
// "-12345", "12 345" and "0x1A2B3C" have a fitting length but hold a character that is no
// hexadecimal digit, so they become opaque black like the texts of a wrong length.
INSTANTIATE_TEST_SUITE_P(Table, LauncherColour,
                         ::testing::Values(ColourCase{"#E50914", 229, 9, 20, 255},
                                           ColourCase{"#1A2B3C", 26, 43, 60, 255},
                                           ColourCase{"#1a2b3c", 26, 43, 60, 255},
                                           ColourCase{"1A2B3C", 26, 43, 60, 255},
                                           ColourCase{"#1A#2B#3C", 26, 43, 60, 255},
                                           ColourCase{"#000000", 0, 0, 0, 255},
                                           ColourCase{"#FFFFFF", 255, 255, 255, 255},
                                           ColourCase{"red", 0, 0, 0, 255},
                                           ColourCase{"#GG0000", 0, 0, 0, 255},
                                           ColourCase{"#-12345", 0, 0, 0, 255},
                                           ColourCase{"#12 345", 0, 0, 0, 255},
                                           ColourCase{"0x1A2B3C", 0, 0, 0, 255},
                                           // Only six or eight digits: shorter texts used to
                                           // come out transparent.
                                           ColourCase{"", 0, 0, 0, 255},
                                           ColourCase{"#", 0, 0, 0, 255},
                                           ColourCase{"#FFF", 0, 0, 0, 255},
                                           ColourCase{"#1A2B3C4", 0, 0, 0, 255},
                                           ColourCase{"#1A2B3C4D5", 0, 0, 0, 255},
                                           ColourCase{"FF1A2B3C", 26, 43, 60, 255},
                                           ColourCase{"#801A2B3C", 26, 43, 60, 128}));

// A field without a value means that the preference does not exist before the start, so the
// default is expected afterwards. A field with a value is stored first and must survive.
struct SubtitleCase {
  const char* name;
  std::optional<qint64> size, color, background;
  std::optional<bool> enabled;
};
void PrintTo(const SubtitleCase& c, std::ostream* os) { *os << c.name; }

class LauncherSubtitleDefaults : public Launcher, public ::testing::WithParamInterface<SubtitleCase> {};

TEST_P(LauncherSubtitleDefaults, AreWrittenOnlyWhenAbsent) {
  const SubtitleCase& c = GetParam();
  auto& prefs = vireo::Preferences::instance();
  // Stored before open(), since the defaults are filled in while the application starts.
  if (c.size) prefs.setInt(QStringLiteral("subtitle_size"), *c.size);
  if (c.color) prefs.setInt(QStringLiteral("subtitle_color"), *c.color);
  if (c.background) prefs.setInt(QStringLiteral("subtitle_background"), *c.background);
  if (c.enabled) prefs.setBool(QStringLiteral("subtitle_enabled"), *c.enabled);
  ASSERT_NE(open(), nullptr);
  auto& p = vireo::Preferences::instance();
  // value_or() states the rule in one line: a size stored earlier, such as 40, is still 40, and
  // without one it becomes 33. The other defaults are 1 for the colour, 0 for the background and
  // false for enabled.
  EXPECT_EQ(p.getInt(QStringLiteral("subtitle_size")), std::optional<qint64>(c.size.value_or(33)));
  EXPECT_EQ(p.getInt(QStringLiteral("subtitle_color")), std::optional<qint64>(c.color.value_or(1)));
  EXPECT_EQ(p.getInt(QStringLiteral("subtitle_background")), std::optional<qint64>(c.background.value_or(0)));
  EXPECT_EQ(p.getBool(QStringLiteral("subtitle_enabled")), std::optional<bool>(c.enabled.value_or(false)));
}

// The middle case shows that each key is looked at on its own: the size that is already there
// stays at 40, and the three missing preferences still receive their defaults.
INSTANTIATE_TEST_SUITE_P(Starts, LauncherSubtitleDefaults,
                         ::testing::Values(SubtitleCase{"first_start", {}, {}, {}, {}},
                                           SubtitleCase{"size_already_40", 40, {}, {}, {}},
                                           SubtitleCase{"all_set", 40, 3, 2, true}),
                         [](const ::testing::TestParamInfo<SubtitleCase>& i) { return std::string(i.param.name); });

// Makes a picture of one plain colour and encodes it in memory. PNG keeps pixels without loss, so
// the colour seen on the screen can be compared exactly and not just roughly.
QByteArray png(const QColor& c) {
  QImage img(64, 36, QImage::Format_RGB32);
  img.fill(c);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return bytes;
}

// The length of `shown` also sets how many steps the test takes. Three entries end the run at 10
// s, and a fourth adds 15 s, which is where a list of three adverts comes round to its start.
struct AdvertCase {
  const char* name;
  QList<QColor> adverts;  // an invalid colour: an image that fails to load
  QList<QColor> shown;    // background at 0, 5, 10 and 15 s
};
void PrintTo(const AdvertCase& c, std::ostream* os) { *os << c.name; }

class LauncherAdverts : public Launcher, public ::testing::WithParamInterface<AdvertCase> {};

// What the user sees behind the tiles as the 5 s rotation runs.
TEST_P(LauncherAdverts, RotateEveryFiveSecondsAndShowBlackWhenThereIsNoImage) {
  const AdvertCase& c = GetParam();
  QJsonArray ads;
  for (int i = 0; i < c.adverts.size(); ++i) {
    // The case's name is part of the path, so two cases never share an image address and a picture
    // kept from one cannot appear in another.
    const std::string path = std::string("/images/ads/") + c.name + "-" + std::to_string(i) + ".png";
    // An invalid colour gets no answer of its own, yet its address still goes into the list. The
    // launcher therefore has an advert in its rotation that it cannot load.
    if (c.adverts[i].isValid()) server.setAnswer(path, 200, png(c.adverts[i]).toStdString(), "image/png");
    ads.append(QJsonObject{{QStringLiteral("media_url"), QString::fromStdString(url(path))}});
  }
  server.setAnswer("/api/advertisements", 200, screens::json(ads));
  // Set up before open(), so that the rotation the launcher starts runs on this clock and moves
  // only when advance() is called.
  vireo::FakeClock clock;
  AndroidTVLauncherState* l = open();
  ASSERT_NE(l, nullptr);
  auto* background = l->findChild<vireo::NetworkImage*>(QStringLiteral("advertBackground"));
  ASSERT_NE(background, nullptr);
  ASSERT_EQ(l->_adUrls.size(), c.adverts.size());
  for (int step = 0; step < c.shown.size(); ++step) {
    SCOPED_TRACE(step * 5);
    if (step > 0) {
      // The 5 s are split into 4999 ms and 1 ms to pin the moment of the change. Just before it
      // the index is still the previous step's: at step 3 with three adverts it is 2, and the last
      // millisecond brings it to 3 % 3 = 0. An empty list is handled apart, as a remainder by zero
      // is undefined.
      clock.advance(4999);
      l->flushBuild();
      EXPECT_EQ(l->_adIndex, c.adverts.isEmpty() ? 0 : (step - 1) % c.adverts.size()) << "not before 5 s";
      clock.advance(1);
    }
    // Brings the widgets up to date with the new index at once, so that the background's source
    // can be read without waiting for a frame.
    l->flushBuild();
    const int expectedIndex = c.adverts.isEmpty() ? 0 : step % c.adverts.size();
    EXPECT_EQ(l->_adIndex, expectedIndex);
    EXPECT_EQ(background->source(), c.adverts.isEmpty() ? QString() : l->_adUrls.at(expectedIndex));
    // An advert that cannot be loaded never reports isLoaded(), so a failure ends the wait too.
    // With no advert at all there is nothing to wait for.
    ASSERT_TRUE(testenv::waitUntil(
        [&] { return background->source().isEmpty() || background->isLoaded() || background->hasFailed(); }));
    const QImage frame = l->grab().toImage();
    // Samples a point in the middle of the width and a third of the way down, where the background
    // is expected to show uncovered by the tiles. A layout that puts something there would break
    // this check.
    const QColor seen = frame.pixelColor(frame.width() / 2, frame.height() / 3);
    EXPECT_EQ(seen.rgb(), c.shown[step].rgb()) << seen.name().toStdString() << " instead of "
                                                << c.shown[step].name().toStdString();
  }
}

// kBroken is left without a value, and a QColor made that way is invalid. That is the mark for an
// advert whose image cannot be loaded.
const QColor kRed(220, 20, 30), kGreen(20, 200, 40), kBlue(30, 40, 210), kBroken;
// "three" needs a fourth step to show the return to red at 15 s. In "second_broken" the failed
// advert keeps its turn: the screen is black from 5 s to 10 s instead of going straight to blue or
// staying red.
INSTANTIATE_TEST_SUITE_P(
    Lists, LauncherAdverts,
    ::testing::Values(AdvertCase{"none", {}, {Qt::black, Qt::black, Qt::black}},
                      AdvertCase{"one", {kRed}, {kRed, kRed, kRed}},
                      AdvertCase{"three", {kRed, kGreen, kBlue}, {kRed, kGreen, kBlue, kRed}},
                      AdvertCase{"second_broken", {kRed, kBroken, kBlue}, {kRed, Qt::black, kBlue, kRed}}),
    [](const ::testing::TestParamInfo<AdvertCase>& i) { return std::string(i.param.name); });

// What one start-up asks of the service directory travels over one kept-alive connection
// (one TLS handshake), in the order the start screen and the launcher ask for it.
TEST_F(Launcher, OneStartUpAsksTheDirectoryOverOneConnection) {
  offer({screens::service(QStringLiteral("Korvane"))});
  startApp();
  ASSERT_TRUE(waitForTop(QStringLiteral("AndroidTVLauncher2")));
  ASSERT_TRUE(testenv::waitUntil([&] { return tile(QStringLiteral("Korvane")) != nullptr; }));
  // One more directory request, which waits for those before it.
  auto last = testenv::run(vireo::Http::get(QUrl(QString::fromStdString(url("/api/latest-update")))));
  ASSERT_TRUE(last.has_value() && last->ok());
  // Used as a filter: other requests the server saw, such as those for pictures, count neither for
  // the order nor for the connections.
  const std::vector<std::string> directory = {"/api/latest-update", "/api/check-ip", "/api/advertisements",
                                              "/api/services"};
  std::set<int> connections;
  std::vector<std::string> order;
  for (const fixture::Request& r : server.requests()) {
    if (std::find(directory.begin(), directory.end(), r.path) == directory.end()) continue;
    EXPECT_TRUE(r.tls) << r.path;
    connections.insert(r.connection);
    order.push_back(r.path);
  }
  // Four paths plus the test's own second "/api/latest-update" make five requests. A path asked
  // for twice during the start would raise the number. The order is checked for the first two
  // places only.
  ASSERT_EQ(order.size(), directory.size() + 1);
  // The release check, then the address check, then the launcher's two requests.
  EXPECT_EQ(order[0], "/api/latest-update");
  EXPECT_EQ(order[1], "/api/check-ip");
  EXPECT_EQ(connections.size(), 1u);
  // No other connection was opened for them either.
  EXPECT_EQ(server.tlsHandshakes(), 1);
}

// The adverts are asked for together, and the first one shows as soon as it is there,
// while the others are still arriving.
TEST_F(Launcher, TheFirstAdvertShowsWhileTheOthersAreStillArriving) {
  QJsonArray ads;
  const QList<QColor> colours = {kRed, kGreen, kBlue};
  std::vector<std::string> paths;
  for (int i = 0; i < colours.size(); ++i) {
    const std::string path = "/images/ads/slow-" + std::to_string(i) + ".png";
    server.setAnswer(path, 200, png(colours[i]).toStdString(), "image/png");
    // Far longer than the test waits: these cannot have arrived when the first shows.
    if (i > 0) server.failPath(path, fixture::Failure{fixture::FailKind::SlowBody, 200, 60000});
    ads.append(QJsonObject{{QStringLiteral("media_url"), QString::fromStdString(url(path))}});
    paths.push_back(path);
  }
  server.setAnswer("/api/advertisements", 200, screens::json(ads));
  // open() waits for the two lists and not for the pictures, so it returns although two of the
  // adverts are still being sent.
  AndroidTVLauncherState* l = open();
  ASSERT_NE(l, nullptr);
  auto* background = l->findChild<vireo::NetworkImage*>(QStringLiteral("advertBackground"));
  ASSERT_NE(background, nullptr);
  ASSERT_TRUE(testenv::waitUntil([&] { return background->isLoaded(); }, 20000));
  const QImage frame = l->grab().toImage();
  EXPECT_EQ(frame.pixelColor(frame.width() / 2, frame.height() / 3).rgb(), kRed.rgb());
  // The slow adverts are never finished here, yet each must have been requested once. This shows
  // that they are not held back until the advert before them is complete or its turn comes.
  for (const std::string& path : paths)
    EXPECT_TRUE(testenv::waitUntil([&] { return server.countRequests("GET", path) == 1; })) << path;
}

// Adverts that cannot be shown (over the answer cap, not a picture, refused) are asked
// for once: the rotation coming back to them shows black without a new request.
TEST_F(Launcher, AnAdvertThatFailedIsNotFetchedAgainAtEveryTurn) {
  // The one good picture stands at index 0 and the three bad ones after it. The loop below depends
  // on this when it expects a loaded picture only at index 0.
  const std::vector<std::string> paths = {"/images/ads/good.png", "/images/ads/huge.png", "/images/ads/text.png",
                                          "/images/ads/refused.png"};
  server.setAnswer(paths[0], 200, png(kRed).toStdString(), "image/png");
  // 80 shifted left by 20 bits is 83,886,080, that is 80 MiB, which is meant to lie above the cap
  // on an answer's size.
  server.failPath(paths[1], fixture::Failure{fixture::FailKind::HugeBody, 200, 0, qint64(80) << 20});
  // Status and content type both look right for a picture. It is the body that cannot be decoded,
  // so this failure appears later than the refusal with status 403.
  server.setAnswer(paths[2], 200, "<html>not a picture</html>", "image/png");
  server.failPath(paths[3], fixture::Failure{fixture::FailKind::Status, 403});
  QJsonArray ads;
  for (const std::string& path : paths) ads.append(QJsonObject{{QStringLiteral("media_url"), QString::fromStdString(url(path))}});
  server.setAnswer("/api/advertisements", 200, screens::json(ads));
  vireo::FakeClock clock;
  AndroidTVLauncherState* l = open();
  ASSERT_NE(l, nullptr);
  auto* background = l->findChild<vireo::NetworkImage*>(QStringLiteral("advertBackground"));
  ASSERT_NE(background, nullptr);
  // The rotation must not begin before all four have been asked for. Otherwise the first request
  // for an advert might be made during a turn, and the counts at the end could not tell it from a
  // repeat.
  ASSERT_TRUE(testenv::waitUntil(
      [&] {
        for (const std::string& path : paths)
          if (server.countRequests("GET", path) == 0) return false;
        return background->isLoaded();
      },
      30000));
  // Three times round; each turn waits until the advert shows or has failed.
  for (int turn = 1; turn <= 3 * static_cast<int>(paths.size()); ++turn) {
    SCOPED_TRACE(turn);
    clock.advance(5000);
    l->flushBuild();
    ASSERT_EQ(l->_adIndex, turn % static_cast<int>(paths.size()));
    ASSERT_TRUE(testenv::waitUntil([&] { return background->isLoaded() || background->hasFailed(); }, 30000));
    // The wait above ends on either result, and this line tells which it was: the picture at index
    // 0 loads and the other three fail at every one of their turns.
    EXPECT_EQ(background->isLoaded(), l->_adIndex == 0);
  }
  // Still one request each after three rounds. This holds for the good picture as well, which is
  // shown again without being fetched again.
  for (const std::string& path : paths) EXPECT_EQ(server.countRequests("GET", path), 1) << path;
}

// `status` and `body` are the plain answer for `path`. `failure`, when it is set, is laid over
// that answer and disturbs the way it is delivered.
struct FetchFailure {
  const char* name;
  const char* path;
  int status;
  const char* body;
  std::optional<fixture::FailKind> failure;
  const char* message;  // start of the printed line, "" for none
  QStringList tiles;    // services that still get a tile
};
void PrintTo(const FetchFailure& c, std::ostream* os) { *os << c.name; }

class LauncherFetchFailure : public Launcher, public ::testing::WithParamInterface<FetchFailure> {};

TEST_P(LauncherFetchFailure, IsPrintedAndKeepsWhatCameBefore) {
  const FetchFailure& c = GetParam();
  // Both lists first get a working answer, then the case's path is overwritten. The order matters:
  // done the other way round, the working answer would undo the fault.
  offer({service(QStringLiteral("Korvane"))});
  server.setAnswer("/api/advertisements", 200, "[{\"media_url\":\"{{HTTPS_BASE}}/images/a.png\"}]");
  server.setAnswer(c.path, c.status, c.body);
  if (c.failure) server.failPath(c.path, fixture::Failure{*c.failure, c.status});
  const bool services = std::string(c.path) == "/api/services";
  // A failure line, when there is one, is printed once the failing fetch is handled.
  startApp();
  // open() is not used because it empties `printed`, and the line this test looks for is printed
  // during the start.
  ASSERT_TRUE(waitForTop(QStringLiteral("AndroidTVLauncher2")));
  auto* l = qobject_cast<AndroidTVLauncherState*>(nav->topState());
  settle();
  // When the adverts fail, the services must not suffer: the one tile for Korvane is still
  // expected.
  const int tileCount = services ? static_cast<int>(c.tiles.size()) : 1;
  ASSERT_TRUE(testenv::waitUntil([&] { return tileNames().size() == tileCount; }))
      << qPrintable(tileNames().join(QLatin1Char(',')));
  if (*c.message) {
    ASSERT_TRUE(testenv::waitUntil([&] { return printed.contains(QString::fromUtf8(c.message)); }))
        << qPrintable(printed.lines().join(QLatin1Char('\n')));
    for (const QString& line : printed.lines())
      if (line.contains(QString::fromUtf8(c.message))) {
        EXPECT_TRUE(line.startsWith(QString::fromUtf8(c.message))) << qPrintable(line);
      }
  } else {
    // An answer with another status than 200 is passed over without a line, and so is a service
    // name with a broken byte. Only lines that start with "Error fetching" are looked for, as the
    // start may print others.
    for (const QString& line : printed.lines()) EXPECT_FALSE(line.startsWith(QStringLiteral("Error fetching"))) << qPrintable(line);
  }
  const QStringList tiles = tileNames();
  // Services are taken one by one until a bad record stops the reading. With Alpha, 5 and Gamma,
  // Alpha keeps its tile and Gamma gets none. The list, the tiles and the focus nodes must agree
  // on this.
  if (services) {
    EXPECT_EQ(tiles, c.tiles);
    EXPECT_EQ(l->_services.keys(), c.tiles);
    EXPECT_EQ(static_cast<int>(l->_serviceFocusNodes.size()), c.tiles.size());
  } else {
    EXPECT_EQ(tiles, QStringList{QStringLiteral("Korvane")});
    // Unlike the services, the adverts are taken as a whole: in "adverts_media_url_not_text" the
    // first record is in order, yet the list stays empty because the second one is not.
    EXPECT_TRUE(l->_adUrls.isEmpty());
  }
  EXPECT_EQ(nav->topState(), l);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LauncherFetchFailure,
    ::testing::Values(
        FetchFailure{"services_dropped", "/api/services", 200, "[]", fixture::FailKind::Drop, "Error fetching services: ", {}},
        FetchFailure{"services_not_json", "/api/services", 200, "[]", fixture::FailKind::BadBody, "Error fetching services: ", {}},
        FetchFailure{"services_not_a_list", "/api/services", 200, "{\"name\":\"Korvane\"}", std::nullopt,
                     "Error fetching services: ", {}},
        FetchFailure{"services_record_not_an_object", "/api/services", 200,
                     "[{\"name\":\"Alpha\",\"url\":\"u\",\"logo\":\"l\",\"icon\":\"i\",\"primarycolor\":\"#000000\"},"
                     "5,{\"name\":\"Gamma\",\"url\":\"u\",\"logo\":\"l\",\"icon\":\"i\",\"primarycolor\":\"#000000\"}]",
                     std::nullopt, "Error fetching services: ", {QStringLiteral("Alpha")}},
        FetchFailure{"services_name_not_text", "/api/services", 200,
                     "[{\"name\":\"Alpha\"},{\"name\":7},{\"name\":\"Gamma\"}]", std::nullopt,
                     "Error fetching services: ", {QStringLiteral("Alpha")}},
        FetchFailure{"services_status_500", "/api/services", 500, "[]", std::nullopt, "", {}},
        // One broken byte costs one character, not the list.
        FetchFailure{"services_name_with_a_broken_byte", "/api/services", 200,
                     "[{\"name\":\"Al\xFF" "pha\"},{\"name\":\"Gamma\"}]", std::nullopt, "",
                     {QStringLiteral(u"Al\uFFFDpha"), QStringLiteral("Gamma")}},
        FetchFailure{"adverts_dropped", "/api/advertisements", 200, "[]", fixture::FailKind::Drop,
                     "Error fetching advertisements: ", {}},
        FetchFailure{"adverts_media_url_not_text", "/api/advertisements", 200,
                     "[{\"media_url\":\"{{HTTPS_BASE}}/images/a.png\"},{\"media_url\":3}]", std::nullopt,
                     "Error fetching advertisements: ", {}},
        FetchFailure{"adverts_not_json", "/api/advertisements", 200, "[]", fixture::FailKind::BadBody,
                     "Error fetching advertisements: ", {}},
        FetchFailure{"adverts_status_404", "/api/advertisements", 404, "[]", std::nullopt, "", {}}),
    [](const ::testing::TestParamInfo<FetchFailure>& i) { return std::string(i.param.name); });

struct IconCase {
  const char* name;
  const char* path;  // "" when only the safety rules are checked
};
void PrintTo(const IconCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

// `iconPathFor` is static, so these cases run without the application or a server.
class LauncherIcons : public ::testing::TestWithParam<IconCase> {};

// Service names come from a server: they become a file name under assets/icons only.
TEST_P(LauncherIcons, NamesBecomeSafeIconPaths) {
  const IconCase& c = GetParam();
  const QString path = AndroidTVLauncherState::iconPathFor(QString::fromUtf8(c.name));
  if (*c.path) {
    EXPECT_EQ(path, QString::fromUtf8(c.path));
  }
  // These two are ASSERTs because the lines below depend on them: "assets/icons/" has 13
  // characters, and mid(13) is the bare file name only if the path begins that way.
  ASSERT_TRUE(path.startsWith(QStringLiteral("assets/icons/"))) << qPrintable(path);
  ASSERT_TRUE(path.endsWith(QStringLiteral(".png"))) << qPrintable(path);
  const QString file = path.mid(13);
  EXPECT_FALSE(file.contains(QLatin1Char('/'))) << qPrintable(path);
  EXPECT_FALSE(file.contains(QLatin1Char('\\'))) << qPrintable(path);
  EXPECT_FALSE(file.contains(QStringLiteral(".."))) << qPrintable(path);
  EXPECT_FALSE(file.contains(QLatin1Char(' '))) << qPrintable(path);
  // cleanPath() resolves ".." and doubled slashes in the text of the path. The result has to lie
  // under the icon folder still, whatever the name contained.
  EXPECT_TRUE(QDir::cleanPath(vireo::Assets::root() + QLatin1Char('/') + path)
                  .startsWith(QDir::cleanPath(vireo::Assets::root() + QStringLiteral("/assets/icons/"))));
}

INSTANTIATE_TEST_SUITE_P(Names, LauncherIcons,
                         ::testing::Values(IconCase{"Halvex Video", "assets/icons/halvex_video.png"},
                                           IconCase{"Korvane", "assets/icons/korvane.png"},
                                           IconCase{"Brisolt Tamrik", "assets/icons/brisolt_tamrik.png"},
                                           IconCase{"../x", ""}, IconCase{"../../etc/passwd", ""},
                                           IconCase{"a/b\\c", ""}, IconCase{"/abs", ""},
                                           IconCase{"..", ""}, IconCase{"", ""}));

// The order carries meaning: certificateFault() treats UnknownIssuer and everything after it as a
// certificate fault. A new fault of another kind belongs before UnknownIssuer.
enum class DirectoryFault { Status, BadBody, Dropped, UnknownIssuer, ExpiredCertificate, OtherHostCertificate };

struct DownCase {
  const char* name;
  DirectoryFault fault;
  const char* line;     // the panel's line
  // A part of the console line "Error fetching services: …"; nullptr: no such line.
  const char* console;
};
void PrintTo(const DownCase& c, std::ostream* os) { *os << c.name; }

class LauncherDirectoryDown : public Launcher, public ::testing::WithParamInterface<DownCase> {
 protected:
  // The base class is torn down first, while the second server is still running, and the server
  // goes after it.
  void TearDown() override {
    Launcher::TearDown();
    untrusted.reset();
  }

  // Makes "/api/services" fail the case's way; `heal()` lets the next request through.
  void breakDirectory() {
    // The first three faults are set on the usual server. The certificate faults instead point the
    // directory's address to a second server, so this has to run before startApp().
    switch (GetParam().fault) {
      case DirectoryFault::Status: server.failPath("/api/services", {fixture::FailKind::Status, 503}); break;
      case DirectoryFault::BadBody: server.failPath("/api/services", {fixture::FailKind::BadBody}); break;
      case DirectoryFault::Dropped: server.failPath("/api/services", {fixture::FailKind::Drop}); break;
      case DirectoryFault::UnknownIssuer: serveWith(testenv::makeUntrustedCa()); break;
      case DirectoryFault::ExpiredCertificate: serveWith(badCertificate("expired")); break;
      case DirectoryFault::OtherHostCertificate: serveWith(badCertificate("other_host")); break;
    }
  }
  bool certificateFault() const { return GetParam().fault >= DirectoryFault::UnknownIssuer; }
  // A certificate made now that the trusted test CA signed, yet must be refused.
  static QString badCertificate(const char* kind) {
    // The script writes the certificate and its key into this folder. execute() waits for it to
    // end and gives a negative number if bash cannot be started, so that case returns an empty
    // string like a script that fails, and serveWith() reports it.
    const QString dir = testenv::scratchDir() + QStringLiteral("/bad-certificate");
    const int rc = QProcess::execute(QStringLiteral("bash"),
                                     {qEnvironmentVariable("LUMORA_SOURCE_DIR") + QStringLiteral("/tests/screens/make_bad_server_cert.sh"),
                                      QString::fromStdString(fixture::testCerts().dir), QString::fromLatin1(kind), dir});
    return rc == 0 ? dir : QString();
  }
  // The directory played by a second server that shows the certificate in `dir`.
  void serveWith(const QString& dir) {
    ASSERT_FALSE(dir.isEmpty()) << "the certificate could not be made";
    fixture::Options o;
    o.certFile = (dir + QStringLiteral("/server.pem")).toStdString();
    o.keyFile = (dir + QStringLiteral("/server.key")).toStdString();
    o.http = false;
    untrusted = std::make_unique<fixture::Server>(o);
    ASSERT_TRUE(untrusted->start());
    // The second server has a proper service to give. If its certificate were accepted, a tile for
    // Korvane would appear, so an empty launcher shows that the connection itself was refused.
    untrusted->setAnswer("/api/services", 200, screens::json(QJsonArray{service(QStringLiteral("Korvane"))}));
    testenv::setVariable("LUMORA_DIRECTORY_URL", QByteArray::fromStdString(untrusted->httpsBase()));
  }
  // Undoes both kinds of fault whichever was in force. The application is already running when the
  // address changes back, so the next load has to read the address afresh to reach the usual
  // server.
  void heal() {
    server.clearFailures();
    testenv::setVariable("LUMORA_DIRECTORY_URL", QByteArray::fromStdString(server.httpsBase()));
  }

  skin::TryAgainPanel* panel() const { return view->findChild<skin::TryAgainPanel*>(QStringLiteral("tryAgainPanel")); }
  // Before the panel exists findChild() gives nullptr, so that is tested first; waitUntil() may
  // call this from the first moment of the start.
  bool panelShown() const { return panel() && panel()->isVisible(); }
  // Counts on the usual server only. In the certificate cases the requests go to `untrusted` and
  // do not appear here, so those cases skip the comparison of counts.
  int servicesRequests() const { return server.countRequests("GET", "/api/services"); }

  std::unique_ptr<fixture::Server> untrusted;
};

// Services that cannot be read leave a message and a way on, for the remote and the
// pointer alike; once the server answers, Try again brings the tiles.
TEST_P(LauncherDirectoryDown, ShowsTheMessageAndTryAgainLoadsTheTiles) {
  offer({service(QStringLiteral("Korvane")), service(QStringLiteral("Ostrel"))});
  breakDirectory();
  startApp();
  ASSERT_TRUE(waitForTop(QStringLiteral("AndroidTVLauncher2")));
  auto* l = qobject_cast<AndroidTVLauncherState*>(nav->topState());
  ASSERT_TRUE(testenv::waitUntil([&] { return panelShown(); })) << "no message after the failure";
  const QString line = QStringLiteral("The services could not be loaded: ") + QString::fromUtf8(GetParam().line);
  EXPECT_EQ(panel()->title(), QStringLiteral("Something wrong !"));
  EXPECT_EQ(panel()->hint(), line);
  EXPECT_EQ(panel()->button()->label(), QStringLiteral("Try again"));
  EXPECT_TRUE(tileNames().isEmpty());
  // The console keeps the reason.
  const QStringList lines = printed.lines().filter(QStringLiteral("Error fetching services: "));
  EXPECT_EQ(lines.size(), GetParam().console ? 1 : 0) << qPrintable(printed.lines().join(QLatin1Char('\n')));
  if (GetParam().console && !lines.isEmpty()) {
    EXPECT_TRUE(lines.first().contains(QString::fromUtf8(GetParam().console), Qt::CaseInsensitive))
        << qPrintable(lines.first());
  }
  // The remote lands on Try again at once, and every arrow keeps it there.
  ASSERT_TRUE(testenv::waitUntil([&] { return l->tryAgainFocusNode->hasFocus(); }));
  EXPECT_TRUE(panel()->button()->focusedLook());
  // Try again is the one thing to act on while there are no tiles. If an arrow could move the
  // focus away, the remote might have no way back to it.
  for (Qt::Key k : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right}) {
    ASSERT_TRUE(press(k));
    EXPECT_TRUE(l->tryAgainFocusNode->hasFocus()) << k;
  }

  // Pressed while the server still fails: one more request, the panel stays.
  const int before = certificateFault() ? 0 : servicesRequests();
  ASSERT_TRUE(press(Qt::Key_Return));
  // The load has ended by then, and the frames after it let the panel settle, so the checks below
  // see the panel after the second failure and not the one left from the first.
  ASSERT_TRUE(testenv::waitUntil([&] { return !l->servicesLoading; }));
  nextFrames();
  EXPECT_TRUE(panelShown());
  EXPECT_EQ(panel()->hint(), line);
  if (GetParam().fault == DirectoryFault::Dropped) {
    // The network stack itself resends a GET whose connection dropped, a varying number of
    // times, so the server may count more than the one load the press started.
    EXPECT_GE(servicesRequests(), before + 1);
  } else if (!certificateFault()) {
    EXPECT_EQ(servicesRequests(), before + 1);
  }
  EXPECT_TRUE(l->tryAgainFocusNode->hasFocus());

  heal();
  ASSERT_TRUE(press(Qt::Key_Enter));
  // Two tiles also tell where the answer came from: the usual server offers Korvane and Ostrel,
  // the one with the bad certificate Korvane alone.
  ASSERT_TRUE(testenv::waitUntil([&] { return tileNames().size() == 2; }));
  EXPECT_EQ(l->_services.keys(), (QStringList{QStringLiteral("Korvane"), QStringLiteral("Ostrel")}));
  ASSERT_TRUE(testenv::waitUntil([&] { return !panelShown(); }));
  // Success clears the stored failure, hides the panel and hands the focus to the first tile.
  // Right and Return can then reach Ostrel, the second service.
  EXPECT_TRUE(l->servicesFailure.isEmpty());
  ASSERT_TRUE(testenv::waitUntil([&] { return l->_serviceFocusNodes[0]->hasFocus(); }));
  // The launcher works as ever from here.
  ASSERT_TRUE(press(Qt::Key_Right));
  ASSERT_TRUE(press(Qt::Key_Return));
  EXPECT_EQ(topType(), QStringLiteral("Ostrel::Home"));
}

// The three certificate cases share one line on the panel, and just the console names the actual
// reason. A bad status is the opposite: the panel shows the number 503 and nothing is printed.
INSTANTIATE_TEST_SUITE_P(
    Faults, LauncherDirectoryDown,
    ::testing::Values(DownCase{"status", DirectoryFault::Status, "the server answered with status 503.", nullptr},
                      DownCase{"bad_body", DirectoryFault::BadBody, "the server's answer could not be read.", ""},
                      DownCase{"dropped", DirectoryFault::Dropped, "the server could not be reached.", ""},
                      DownCase{"unknown_issuer", DirectoryFault::UnknownIssuer,
                               "the server's certificate is not trusted.", "issuer"},
                      DownCase{"expired_certificate", DirectoryFault::ExpiredCertificate,
                               "the server's certificate is not trusted.", "expired"},
                      DownCase{"other_host_certificate", DirectoryFault::OtherHostCertificate,
                               "the server's certificate is not trusted.", "host name"}),
    [](const ::testing::TestParamInfo<DownCase>& i) { return std::string(i.param.name); });

class LauncherTryAgain : public Launcher {
 protected:
  // open() does not fit here, since it would empty `printed` and wait for tiles. This returns once
  // the failure is stored and Try again has the focus. Call offer() before it: the failure lies
  // over that answer, and clearFailures() brings the answer out.
  AndroidTVLauncherState* openFailed() {
    server.failPath("/api/services", {fixture::FailKind::Status, 500});
    startApp();
    if (!waitForTop(QStringLiteral("AndroidTVLauncher2"))) return nullptr;
    auto* l = qobject_cast<AndroidTVLauncherState*>(nav->topState());
    if (!testenv::waitUntil([&] { return l->tryAgainFocusNode->hasFocus() && !l->servicesFailure.isEmpty(); }))
      return nullptr;
    return l;
  }
};

TEST_F(LauncherTryAgain, ATapOnTheButtonTriesAgain) {
  offer({service(QStringLiteral("Korvane"))});
  AndroidTVLauncherState* l = openFailed();
  ASSERT_NE(l, nullptr);
  server.clearFailures();
  auto* button = view->findChild<skin::TryAgainButton*>(QStringLiteral("tryAgainButton"));
  ASSERT_NE(button, nullptr);
  // A real click lands on the innermost widget under the pointer, which may be a child that covers
  // the button. childAt() finds it, and the button itself is used if there is none.
  QWidget* target = button->childAt(button->rect().center());
  QTest::mouseClick(target ? target : button, Qt::LeftButton, {}, button->rect().center());
  ASSERT_TRUE(testenv::waitUntil([&] { return tileNames() == QStringList{QStringLiteral("Korvane")}; }));
  EXPECT_TRUE(l->servicesFailure.isEmpty());
}

// One press is one load: a second Enter while the first load runs, and the repeats of a
// held key, send nothing more.
TEST_F(LauncherTryAgain, AHeldOrDoubledEnterLoadsOnce) {
  offer({service(QStringLiteral("Korvane"))});
  AndroidTVLauncherState* l = openFailed();
  ASSERT_NE(l, nullptr);
  const int before = server.countRequests("GET", "/api/services");
  // Takes the place of the status 500 set by openFailed(). The answer will now succeed but comes
  // slowly, so the load is still running while the repeats and the second press arrive.
  server.failPath("/api/services", {fixture::FailKind::SlowBody, 200, 1500});
  QWidget* target = QApplication::focusWidget();
  ASSERT_NE(target, nullptr);
  QTest::keyPress(target, Qt::Key_Return);
  for (int i = 0; i < 10; ++i) {
    // The last argument marks the event as an automatic repeat, as a held key produces.
    // QTest::keyPress() sends a fresh press, so the repeats are built by hand.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(target, &repeat);
  }
  QTest::keyRelease(target, Qt::Key_Return);
  ASSERT_TRUE(press(Qt::Key_Return));
  ASSERT_TRUE(testenv::waitUntil([&] { return tileNames().size() == 1; }));
  // Twelve presses in all, counting the ten repeats, and one request more than before.
  EXPECT_EQ(server.countRequests("GET", "/api/services"), before + 1);
  EXPECT_TRUE(l->servicesFailure.isEmpty());
  // Repeats still arriving once the tiles are there choose nothing.
  ASSERT_TRUE(testenv::waitUntil([&] { return l->_serviceFocusNodes[0]->hasFocus(); }));
  // The focus has moved from Try again to the first tile while the key may still be held. If a
  // repeat counted as a press there, the user would open a service without having chosen it.
  for (int i = 0; i < 5; ++i) {
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(QApplication::focusWidget(), &repeat);
  }
  nextFrames();
  EXPECT_EQ(nav->topState(), l);
  EXPECT_FALSE(vireo::Preferences::instance().containsKey(QStringLiteral("api_url")));
}

// An answer that holds no service is not a failure: the launcher stays as it is.
TEST_F(Launcher, AnEmptyListShowsNoMessage) {
  AndroidTVLauncherState* l = open();
  ASSERT_NE(l, nullptr);
  nextFrames();
  EXPECT_TRUE(l->servicesFailure.isEmpty());
  // The panel is part of the launcher even when there is no failure. It must therefore be found
  // and be hidden, which is a stronger check than finding nothing.
  auto* p = view->findChild<skin::TryAgainPanel*>(QStringLiteral("tryAgainPanel"));
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->isVisible());
}

// The disk is full when a service is chosen: the skin opens with the choice, and the
// preferences file keeps every earlier setting byte for byte.
TEST_F(Launcher, ChoosingAServiceOnAFullDiskKeepsTheEarlierFile) {
  testenv::FaultyFolder disk(testenv::DiskFault::Full);
  // Not every machine can provide such a folder. The test is then skipped with the reason, since a
  // failure would say nothing about the launcher.
  if (!disk.usable()) GTEST_SKIP() << qPrintable(disk.whyNot());
  const QString path = disk.path() + QStringLiteral("/prefs.json");
  auto& prefs = vireo::Preferences::openForTesting(path);
  ASSERT_TRUE(prefs.setString(QStringLiteral("api_url"), QStringLiteral("https://earlier.example/api/")));
  ASSERT_TRUE(prefs.setInt(QStringLiteral("resume_https://h/v.mp4"), 90000));
  // The subtitle values are given here so that the start finds them present and has no defaults to
  // add.
  for (const char* k : {"subtitle_size", "subtitle_color", "subtitle_background"}) ASSERT_TRUE(prefs.setInt(QString::fromLatin1(k), 2));
  ASSERT_TRUE(prefs.setBool(QStringLiteral("subtitle_enabled"), true));
  const QJsonObject korvane = service(QStringLiteral("Korvane"));
  offer({korvane});
  AndroidTVLauncherState* l = open(1);
  ASSERT_NE(l, nullptr);
  ASSERT_TRUE(testenv::waitUntil([&] { return l->_serviceFocusNodes[0]->hasFocus(); }));
  // The start screen has stored its address check by now.
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray before = file.readAll();
  file.close();
  // Makes sure the copy holds the earlier settings. Two empty files would also be equal, and the
  // comparison at the end would then show nothing.
  ASSERT_TRUE(before.contains("earlier.example") && before.contains("resume_https://h/v.mp4"));
  // The disk becomes full only now. The settings above and the writes made during the start had to
  // succeed, and the copy in `before` had to be taken, before this point.
  ASSERT_TRUE(disk.arm());
  ASSERT_TRUE(press(Qt::Key_Return));
  EXPECT_EQ(topType(), QStringLiteral("Korvane::Home"));
  // The skin reads the choice from memory.
  EXPECT_EQ(vireo::Preferences::instance().getString(QStringLiteral("api_url")),
            std::optional<QString>(korvane.value(QStringLiteral("url")).toString()));
  EXPECT_TRUE(printed.contains(QStringLiteral("Preferences could not be saved")));
  nextFrames();
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before);
  file.close();
  // Nothing else may be left in the folder, such as a half-written temporary file from the save
  // that failed.
  EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files), (QStringList{QStringLiteral("prefs.json")}));
  // `disk` is a local object and is destroyed when this function returns, which is before
  // TearDown() runs. Closing the application here keeps it from outliving the folder its
  // preferences are in.
  closeApp();
}

}  // namespace
