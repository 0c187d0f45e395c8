// Star rating bars: what each star shows for a value in both steps (as numbers and as
// painted pixels), taps on editable bars, and the read-only bars' change handler.
#include <gtest/gtest.h>

#include <QTest>
#include <cmath>
#include <limits>

#include <vireo/print.h>
#include <vireo/star_bar.h>

#include "test_env.h"

namespace {

using vireo::StarBar;
using vireo::StarFill;

// Checks star rating bars mainly through two tables of cases, each row run against a newly built
// bar, so no state passes from one case to the next. A fill row sets a value, then reads the stars
// twice, from the bar's own answers and from a grabbed picture; both readings become a five-letter
// string compared with the same expected one. A tap row clicks at a point computed from the star's
// box and compares the resulting value and the calls to the change handler. Plain tests at the end
// cover decimal printing and the bar's geometry.
struct FillCase {
  double value;
  StarBar::Step step;
  const char* stars;  // F full, H half, E empty, star 1 first
  double shown;       // value() after clamping
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of FillCase; without it a failing case would be shown as raw bytes.
void PrintTo(const FillCase& c, std::ostream* os) {
  *os << c.value << (c.step == StarBar::Step::Half ? " by halves" : " by whole stars");
}

// Each star's left and right thirds, sampled on the bar's middle line.
std::string drawn(StarBar& bar) {
  QWidget page;
  // Black behind the bar makes the faint amber predictable: at 40 % each channel is simply 0.4 of
  // the full one.
  page.setStyleSheet(QStringLiteral("background: black"));
  bar.setParent(&page);
  bar.move(0, 0);
  bar.resize(bar.sizeHint());
  page.resize(bar.size());
  const QImage shot = page.grab().toImage();
  // The caller owns the bar. Left as a child, it would be deleted by the page's destructor at the
  // end of this function.
  bar.setParent(nullptr);
  const QColor amber = vireo::amberStarBuilder(0);
  auto isAmber = [&](QPoint p) {
    const QColor c = shot.pixelColor(p);
    // Full amber, or amber at 40 % over black.
    if (std::abs(c.red() - amber.red()) < 20 && std::abs(c.green() - amber.green()) < 20) return true;
    EXPECT_NEAR(c.red(), amber.red() * 0.4, 20) << "an unrated part is faint amber at " << p.x();
    return false;
  };
  std::string out;
  for (int i = 0; i < StarBar::kStars; ++i) {
    const QRectF box = bar.starBox(i);
    const int y = static_cast<int>(box.center().y());
    // A third of the way in and two thirds in lie clear of the middle, where a half star changes
    // from full to faint.
    const bool left = isAmber(QPoint(static_cast<int>(box.left() + box.width() * 0.33), y));
    const bool right = isAmber(QPoint(static_cast<int>(box.left() + box.width() * 0.67), y));
    // The letters below have none for a star lit only on its right, which would pass as E, so that
    // case fails here.
    EXPECT_FALSE(right && !left) << "star " << i + 1 << " is filled from the left";
    out += left && right ? 'F' : left ? 'H' : 'E';
  }
  return out;
}

class StarFills : public ::testing::TestWithParam<FillCase> {};

TEST_P(StarFills, ShowTheValueClampedAndRoundedToTheStep) {
  const FillCase& c = GetParam();
  StarBar bar;
  bar.setStarSize(30);
  bar.setStarPadding(2);
  bar.setStep(c.step);
  bar.setValue(c.value);
  // Only the stars are rounded, not the value: 3.25 by halves shows FFFHE, as 3.5 does, yet
  // value() stays 3.25.
  EXPECT_DOUBLE_EQ(bar.value(), c.shown);
  std::string fills;
  for (int i = 0; i < StarBar::kStars; ++i) {
    const StarFill f = bar.fillAt(i);
    fills += f == StarFill::Full ? 'F' : f == StarFill::Half ? 'H' : 'E';
  }
  EXPECT_EQ(fills, c.stars);
  EXPECT_EQ(drawn(bar), c.stars);
}

using Step = StarBar::Step;
// Ties round up: by halves 3.25 fills three and a half stars, by whole stars 3.5 fills four. NaN
// is expected to become 0.
INSTANTIATE_TEST_SUITE_P(
    StarValues, StarFills,
    ::testing::Values(FillCase{0, Step::Half, "EEEEE", 0}, FillCase{0.5, Step::Half, "HEEEE", 0.5},
                      FillCase{3.25, Step::Half, "FFFHE", 3.25}, FillCase{3.5, Step::Half, "FFFHE", 3.5},
                      FillCase{5, Step::Half, "FFFFF", 5}, FillCase{-1, Step::Half, "EEEEE", 0},
                      FillCase{7, Step::Half, "FFFFF", 5}, FillCase{4.9, Step::Half, "FFFFF", 4.9},
                      FillCase{0, Step::Whole, "EEEEE", 0}, FillCase{0.5, Step::Whole, "FEEEE", 0.5},
                      FillCase{3.25, Step::Whole, "FFFEE", 3.25}, FillCase{3.5, Step::Whole, "FFFFE", 3.5},
                      FillCase{5, Step::Whole, "FFFFF", 5}, FillCase{-1, Step::Whole, "EEEEE", 0},
                      FillCase{7, Step::Whole, "FFFFF", 5},
                      FillCase{std::numeric_limits<double>::quiet_NaN(), Step::Half, "EEEEE", 0}));

struct TapCase {
  const char* name;
  bool readOnly;
  Step step;
  double min;
  double start;
  int star;         // 0..4
  double at;        // where in the star, as a fraction of its width
  double expected;  // value after the tap
  bool reported;
};

void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }

class StarTaps : public ::testing::TestWithParam<TapCase> {};

TEST_P(StarTaps, SetTheValueOfTheTappedStarOnEditableBarsOnly) {
  const TapCase& c = GetParam();
  StarBar bar;
  bar.setStarSize(35);
  bar.setStarPadding(4);
  bar.setReadOnly(c.readOnly);
  bar.setStep(c.step);
  bar.setMinValue(c.min);
  bar.setValue(c.start);
  bar.resize(bar.sizeHint());
  bar.show();
  QList<double> reported;
  // Attached after the starting value is set, so the list can hold only what the tap reports.
  bar.setOnChanged([&](double v) { reported.append(v); });
  const QRectF box = bar.starBox(c.star);
  // With size 35 and padding 4, star index 2 starts at 4 + 2 * 43 = 90; a tap at 0.3 of its width
  // lands on x = 100, in the left half, and gives 2.5.
  const QPoint at(static_cast<int>(box.left() + box.width() * c.at), static_cast<int>(box.center().y()));
  QTest::mouseClick(&bar, Qt::LeftButton, {}, at);
  EXPECT_DOUBLE_EQ(bar.value(), c.expected);
  // Comparing the whole list also proves that the handler ran exactly once.
  if (c.reported) EXPECT_EQ(reported, QList<double>{c.expected});
  else EXPECT_TRUE(reported.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    StarBarTaps, StarTaps,
    ::testing::Values(TapCase{"read-only ignores taps", true, Step::Half, 0, 3.5, 0, 0.7, 3.5, false},
                      TapCase{"whole star 3", false, Step::Whole, 1, 1, 2, 0.2, 3, true},
                      TapCase{"whole star 5", false, Step::Whole, 1, 1, 4, 0.8, 5, true},
                      TapCase{"left half by halves", false, Step::Half, 0, 1, 2, 0.3, 2.5, true},
                      TapCase{"right half by halves", false, Step::Half, 0, 1, 2, 0.7, 3, true},
                      TapCase{"never below the minimum", false, Step::Half, 1, 3, 0, 0.2, 1, true},
                      TapCase{"the same value is no change", false, Step::Whole, 1, 4, 3, 0.5, 4, false}));

TEST(StarBarValue, PrintValuePrintsTheValueAsADecimal) {
  vireo::PrintCapture capture;
  for (double v : {3.5, 4.0, 3.3, 0.0}) vireo::printValue(v);
  EXPECT_EQ(capture.lines(), (QStringList{"3.5", "4.0", "3.3", "0.0"}));
}

TEST(StarBarValue, SizeFollowsStarSizeAndPadding) {
  StarBar bar;
  bar.setStarSize(12);
  EXPECT_EQ(bar.sizeHint(), QSize(60, 12));
  bar.setStarSize(35);
  bar.setStarPadding(4);
  // Padding surrounds each star on all sides: 5 * (35 + 2 * 4) = 215 wide and 35 + 2 * 4 = 43
  // high.
  EXPECT_EQ(bar.sizeHint(), QSize(215, 43));
  EXPECT_EQ(bar.starBox(1), QRectF(47, 4, 35, 35));
}

}  // namespace
