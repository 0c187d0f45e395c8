// The category and country pickers as the live-TV page uses them: values in, taps out.
#include <QMouseEvent>
#include <QTest>

#include "details_env.h"
#include "Ostrel/Screens/live_filter_dialogs.h"

namespace {

// Runs the same checks on the category and the country picker through one typed suite, with
// Fixture giving the items and the title that differ between them. LivePicker::show creates the
// dialog over a Page on its first call and hands new values to the same dialog afterwards. What
// the dialog reports is collected in closes and selects, while Page counts the mouse releases that
// get through to it.
class Page : public QWidget {
 public:
  Page() { resize(1200, 600); }
  int taps = 0;

 protected:
  void mouseReleaseEvent(QMouseEvent*) override { ++taps; }
};

// The tags in the titles let the text check further down show that a line keeps them as they are.
Category category(int i) { return Category{i, i == 0 ? QStringLiteral("All") : QStringLiteral("<b>C%1</b>").arg(i)}; }
Country country(int i) {
  return Country{i, QStringLiteral("Land %1").arg(i), QStringLiteral("http://127.0.0.1:9/flags/%1.png").arg(i)};
}

// Declared without a body, so a dialog type that has no specialisation below fails to compile.
template <class D>
struct Fixture;
template <>
struct Fixture<CategoriesDialog> {
  static QList<Category> items(int n) {
    QList<Category> l;
    for (int i = 0; i < n; ++i) l.append(category(i));
    return l;
  }
  static constexpr const char* title = "Select Category";
};
template <>
struct Fixture<CountriesDialog> {
  static QList<Country> items(int n) {
    QList<Country> l;
    for (int i = 0; i < n; ++i) l.append(country(i));
    return l;
  }
  static constexpr const char* title = "Select country";
};

template <class D>
class LivePicker : public ::testing::Test {
 protected:
  Page page;
  int closes = 0;
  QList<int> selects;
  D* dialog = nullptr;
  // The values go in as the caller holds them: focused is the highlighted line, selected the line
  // whose radio is on. With n = 6 the valid indexes are 0 to 5.
  void show(int focused, int selected, bool visible, int n = 6) {
    auto onClose = [this] { ++closes; };
    auto onSelect = [this](int i) { selects.append(i); };
    if (!dialog) dialog = new D(onClose, focused, Fixture<D>::items(n), nullptr, onSelect, selected, visible, &page);
    else dialog->setValues(onClose, focused, Fixture<D>::items(n), nullptr, onSelect, selected, visible);
    page.show();
  }
};

using Kinds = ::testing::Types<CategoriesDialog, CountriesDialog>;
TYPED_TEST_SUITE(LivePicker, Kinds);

TYPED_TEST(LivePicker, TapsBesideThePanelCloseOnlyWhileItShows) {
  // The base class depends on the type parameter, so its members are found only through this->.
  this->show(0, 0, false);
  QTest::mouseClick(&this->page, Qt::LeftButton, {}, QPoint(100, 300));
  EXPECT_EQ(this->page.taps, 1);
  this->show(0, 0, true);
  EXPECT_EQ(this->dialog->title(), Fixture<TypeParam>::title);
  QTest::mouseClick(this->dialog, Qt::LeftButton, {}, QPoint(100, 300));
  EXPECT_EQ(this->closes, 1);
  // Still 1 from the first click: the dialog kept this release from reaching the page below.
  EXPECT_EQ(this->page.taps, 1);
}

TYPED_TEST(LivePicker, LinesShowTheCallersMarksAndReportTaps) {
  this->show(1, 2, true);
  // The lines may not exist right after show(), so the test waits for the one it clicks.
  ASSERT_TRUE(testenv::waitUntil([&] { return this->dialog->itemLineAt(3) != nullptr; }));
  QTest::mouseClick(this->dialog->itemLineAt(3), Qt::LeftButton);
  EXPECT_EQ(this->selects, QList<int>{3});
  EXPECT_TRUE(this->dialog->itemLineAt(1)->focused());
  EXPECT_TRUE(this->dialog->itemLineAt(2)->radioOn());
  // The tap was reported but moved no mark; the marks stay at 1 and 2 until the caller passes new
  // values.
  EXPECT_FALSE(this->dialog->itemLineAt(3)->focused());
  // Both indexes lie outside 0 to 5, so no line may be marked.
  this->show(-1, 9, true);
  for (int i = 0; i < 6; ++i) {
    EXPECT_FALSE(this->dialog->itemLineAt(i)->focused()) << i;
    EXPECT_FALSE(this->dialog->itemLineAt(i)->radioOn()) << i;
  }
  EXPECT_EQ(this->dialog->itemLineAt(3)->text(), this->dialog->items().at(3).title.value());
  this->show(0, 0, true, 0);
  EXPECT_TRUE(this->dialog->panel()->isVisible());
  EXPECT_EQ(this->dialog->list()->itemCount(), 0);
}

TEST(CountryLine, ShowsTheFlagOfItsCountry) {
  CountriesDialog d([] {}, 0, {country(0), country(1)}, nullptr, [](int) {}, 0, true);
  d.resize(1200, 600);
  d.show();
  ASSERT_TRUE(testenv::waitUntil([&] { return d.itemLineAt(1) != nullptr; }));
  EXPECT_EQ(d.itemLineAt(1)->flagSource(), "http://127.0.0.1:9/flags/1.png");
}

}  // namespace
