// Each skin's series header as a 1280 x 720 window shows it: the sizes and weights of its
// texts, the "IMDb" badge, the buttons, the gaps between its lines and after its stars, where
// the first chip and episode card stand, a description shown whole or cut, the poster's
// corners, and the glows of a focused chip and episode card; the cast card that every page
// shares; and the texts of empty values beside those of missing ones.
#include <QLabel>
#include <QLayout>

#include "Brisolt/Screens/skin.h"
#include "Halvex/Screens/skin.h"
#include "Korvane/Screens/Details/newmoviedetail.h"
#include "Korvane/Screens/Details/newseriesdetail.h"
#include "Ostrel/Screens/skin.h"
#include "Quorrin/Screens/skin.h"
#include "details/cast_widget.h"
#include "details/detail_parts.h"
#include "details/movie.h"
#include "details/serie.h"
#include "details_env.h"
#include "page_maker.h"
#include "skin/style.h"

#include <vireo/curves.h>
#include <vireo/network_image.h>
#include <vireo/star_bar.h>

namespace {

using namespace details;

int brightness(QRgb px) { return std::max({qRed(px), qGreen(px), qBlue(px)}); }
bool isPurple(QRgb px) { return qBlue(px) > 100 && qRed(px) > 80 && qGreen(px) < qRed(px) / 2; }

// The tops of the bands of rows that hold lit pixels: one per line of text.
QList<int> lineTops(const QImage& img) {
  QList<int> tops;
  bool inLine = false;
  for (int y = 0; y < img.height(); ++y) {
    bool lit = false;
    for (int x = 0; x < img.width() && !lit; ++x) lit = brightness(img.pixel(x, y)) > 40;
    if (lit && !inLine) tops.append(y);
    inLine = lit;
  }
  return tops;
}

// A cast card's round picture: the lit run across the card's middle column from its top,
// and the lit run across the row halfway down it.
QRect discOf(const QImage& card) {
  const int cx = card.width() - 60;  // cards are 120 wide; the first one is set in further
  auto lit = [&](int x, int y) { return brightness(card.pixel(x, y)) > 4; };
  int top = 0;
  while (top < card.height() && !lit(cx, top)) ++top;
  int bottom = top;
  while (bottom + 1 < card.height() && lit(cx, bottom + 1)) ++bottom;
  const int cy = (top + bottom) / 2;
  int left = cx, right = cx;
  while (left > 0 && lit(left - 1, cy)) --left;
  while (right + 1 < card.width() && lit(right + 1, cy)) ++right;
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

QRect rectIn(QWidget* w, QWidget* ancestor) { return QRect(w->mapTo(ancestor, QPoint(0, 0)), w->size()); }

class SerieHeaderTest : public DetailsTest {
 protected:
  static Poster show() {
    Poster p = poster(40, "A Long Way Home", "serie");
    Genre g;
    g.id = 5;
    g.title = "Drama";
    p.genres = {g};
    p.year = 2021;
    p.classification = "PG-13";
    p.duration = "45 min";
    p.rating = 4.5;
    p.imdb = 7.5;
    // Long enough to wrap to many lines in the header's text column.
    for (int i = 0; i < 30; ++i)
      p.description += QStringLiteral("The river keeps its own counsel and the town listens when it must. ");
    return p;
  }
  void answers(const QList<Season>& seasons) {
    setSeasons(40, seasons);
    setCast(40, {actor(1, "Ann Lee"), actor(2, "Bo Chen")});
    setRelated("5", {});
  }
  template <class S>
  S* open(const PageMaker& page, const Poster& p) {
    window->nav->push(page(p));
    auto* s = qobject_cast<S*>(top());
    EXPECT_TRUE(s);
    if (!s) return nullptr;
    EXPECT_TRUE(testenv::waitUntil([&] { return !s->castLoading && !s->relatedLoading; }));
    s->flushBuild();
    return s;
  }
};

// ---- the header of each skin

// What a header shows; the defaults are the shared page's, as the classic page and Korvane
// keep them.
struct HeaderCase {
  const char* name = "";
  PageMaker page;
  int titlePx = 30, titleWeight = 700;
  int ratingPx = 14, ratingWeight = 700;
  int imdbPx = 0;  // 0: the label's own
  QRgb badgeFill = qRgb(0xf5, 0xc5, 0x18);
  bool whiteBadgeText = false;
  int factsPx = 14, factsWeight = 400;
  int descriptionPx = 14, descriptionWhite = 59;
  qreal lineHeight = 0;  // a multiple of the size; 0: the font's own line
  bool descriptionWhole = false;
  int buttonHeight = 40;
  bool buttonBorder = false;
  int buttonLabelPx = 15, buttonLabelWeight = 700;
  std::array<int, 4> gaps{8, 8, 8, 8};
  int starGap = 8;    // from the last star to the imdb text
  int rowInset = 48;  // the first season chip and the first episode card from the page's left edge
  bool roundPoster = false;
  int chipWeight = 700;
  bool tightGlows = false;  // the focused chip's glow at 90 % blurred 10, the focused card's blurred 5
};

HeaderCase shared(const char* name, PageMaker page) {
  HeaderCase c;
  c.name = name;
  c.page = std::move(page);
  return c;
}

// Brisolt's description, which Halvex and Quorrin take.
HeaderCase brisolt(const char* name, PageMaker page) {
  HeaderCase c = shared(name, std::move(page));
  c.titlePx = 29;  // 22 pt
  c.titleWeight = 900;
  c.ratingPx = 17;  // 13 pt
  c.ratingWeight = 400;
  c.imdbPx = 15;  // 11 pt
  c.badgeFill = qRgb(0xff, 0xab, 0x40);
  c.whiteBadgeText = true;
  c.factsPx = 17;
  c.factsWeight = 900;
  c.descriptionPx = 15;
  c.descriptionWhite = 60;
  c.lineHeight = 1.5;
  c.descriptionWhole = true;
  c.buttonHeight = 35;
  c.buttonBorder = true;
  c.buttonLabelWeight = 400;
  c.gaps = {15, 10, 10, 10};
  c.starGap = 10;
  c.rowInset = 50;
  c.roundPoster = true;
  c.chipWeight = 900;
  c.tightGlows = true;
  return c;
}

// Ostrel gives its title, badge, poster corners and description; the rest is the shared page's.
HeaderCase ostrel() {
  HeaderCase c = shared("ostrel", pageOf<Ostrel::Serie>());
  c.titlePx = 29;
  c.titleWeight = 900;
  c.badgeFill = qRgb(0xff, 0x98, 0x00);
  c.descriptionPx = 15;
  c.descriptionWhite = 60;
  c.lineHeight = 1.5;
  c.descriptionWhole = true;
  c.roundPoster = true;
  return c;
}
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }
class SerieHeaderLooks : public SerieHeaderTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(SerieHeaderLooks, TextsBadgeButtonsAndGapsAsTheSkinDrawsThem) {
  const HeaderCase& c = GetParam();
  answers({season(1, "Season One", {episode(11, "Pilot", {})}), season(2, "Season Two", {})});
  auto* s = open<SerieState>(c.page, show());
  ASSERT_TRUE(s);
  ASSERT_TRUE(testenv::waitUntil([&] { return !s->seasonsLoading; }));
  s->flushBuild();
  detail::DetailHeader* h = s->header();

  auto font = [](QLabel* l) { return std::make_pair(l->font().pixelSize(), static_cast<int>(l->font().weight())); };
  EXPECT_EQ(font(h->title()), std::make_pair(c.titlePx, c.titleWeight));
  EXPECT_EQ(font(h->rating()), std::make_pair(c.ratingPx, c.ratingWeight));
  if (c.imdbPx) {
    EXPECT_EQ(h->imdb()->font().pixelSize(), c.imdbPx);
  }
  EXPECT_EQ(font(h->meta()), std::make_pair(c.factsPx, c.factsWeight));
  EXPECT_EQ(h->description()->font().pixelSize(), c.descriptionPx);

  // The badge: its fill beside its text, and a text in white or in black.
  const QImage badge = overBlack(h->badge());
  EXPECT_EQ(QColor(badge.pixel(2, badge.height() / 2)), QColor(c.badgeFill));
  bool white = false, dark = false;
  for (int y = 3; y < badge.height() - 3; ++y)
    for (int x = 3; x < badge.width() - 3; ++x) {
      const QRgb px = badge.pixel(x, y);
      white = white || std::min({qRed(px), qGreen(px), qBlue(px)}) > 225;
      dark = dark || brightness(px) < 60;
    }
  EXPECT_EQ(white, c.whiteBadgeText);
  EXPECT_EQ(dark, !c.whiteBadgeText);
  if (c.whiteBadgeText) {
    EXPECT_EQ(h->badge()->font().pixelSize(), c.imdbPx);
  }

  // The description's shade, the distance between its lines, and whether all of it shows.
  QLabel* d = h->description();
  const QImage text = overBlack(d);
  int brightest = 0;
  for (int y = 0; y < text.height(); ++y)
    for (int x = 0; x < text.width(); ++x) brightest = std::max(brightest, qRed(text.pixel(x, y)));
  EXPECT_NEAR(brightest, c.descriptionWhite * 255 / 100, 4);
  const QList<int> tops = lineTops(text);
  ASSERT_GE(tops.size(), 4);
  const qreal step = qreal(tops.last() - tops.first()) / (tops.size() - 1);
  const qreal wantedStep = c.lineHeight > 0 ? c.lineHeight * c.descriptionPx : QFontMetricsF(d->font()).lineSpacing();
  EXPECT_NEAR(step, wantedStep, 0.6);
  const int allLines = skin::textLines(d->text(), d->font(), d->width(), 1000);
  if (c.descriptionWhole) {
    EXPECT_EQ(tops.size(), allLines);
    // The header grew to hold it: its title is inside it.
    EXPECT_GE(rectIn(h->title(), h).top(), 0);
  } else {
    EXPECT_LT(tops.size(), allLines);
  }

  // The buttons: height, label, and a white border standing out from an unfocused fill.
  detail::DetailButton* trailer = s->trailerButton();
  EXPECT_EQ(trailer->height(), c.buttonHeight);
  EXPECT_EQ(s->playButton()->height(), c.buttonHeight);
  EXPECT_EQ(trailer->labelFont().pixelSize(), c.buttonLabelPx);
  EXPECT_EQ(trailer->labelFont().weight(), c.buttonLabelWeight);
  ASSERT_FALSE(trailer->focusedLook());
  const QImage button = overBlack(trailer);
  const int mid = button.height() / 2;
  const int edge = qRed(button.pixel(0, mid));
  const int fill = qRed(button.pixel(4, mid));
  if (c.buttonBorder) EXPECT_GT(edge, fill + 25) << edge << " / " << fill;
  else EXPECT_LE(edge, fill + 3) << edge << " / " << fill;

  // Gaps above the ratings line, the facts line, the description and the buttons.
  QRect ratings;
  for (QWidget* w : {static_cast<QWidget*>(h->rating()), static_cast<QWidget*>(h->stars()),
                     static_cast<QWidget*>(h->imdb()), static_cast<QWidget*>(h->badge())})
    ratings |= rectIn(w, h);
  const QRect title = rectIn(h->title(), h), meta = rectIn(h->meta(), h), description = rectIn(d, h),
              buttons = rectIn(trailer, h);
  const std::array<int, 4> gaps{ratings.top() - title.bottom() - 1, meta.top() - ratings.bottom() - 1,
                                description.top() - meta.bottom() - 1, buttons.top() - description.bottom() - 1};
  EXPECT_EQ(gaps, c.gaps);
  vireo::StarBar* stars = h->stars();
  EXPECT_EQ(rectIn(h->imdb(), h).left() - rectIn(stars, h).left() - qRound(stars->starBox(4).right()), c.starGap);

  // Where the first chip and the first card start, neither of them focused: their first lit
  // column on the page.
  const auto litLeft = [&](QWidget* w) {
    const QImage img = overBlack(w);
    for (int x = 0; x < img.width(); ++x)
      for (int y = 0; y < img.height(); ++y)
        if (brightness(img.pixel(x, y)) > 4) return w->mapTo(s, QPoint(x, 0)).x();
    return -1;
  };
  ASSERT_TRUE(s->seasonRow()->chipAt(0) && s->episodeRow()->cardAt(0));
  EXPECT_EQ(litLeft(s->seasonRow()->chipAt(0)), c.rowInset);
  EXPECT_EQ(litLeft(s->episodeRow()->cardAt(0)), c.rowInset);

  // The poster's corners: cut round, or square.
  const QImage picture = overBlack(h->image());
  ASSERT_GT(brightness(picture.pixel(6, 6)), 10);
  if (c.roundPoster) EXPECT_LE(brightness(picture.pixel(0, 0)), 4);
  else EXPECT_EQ(picture.pixel(0, 0), picture.pixel(1, 1));

  EXPECT_EQ(s->seasonRow()->chipFont().weight(), c.chipWeight);

  // The focused chip's and the focused episode card's purple glow: how far out it still shows.
  auto glowOutside = [](QWidget* w, bool above, int distance) {
    const QImage img = overBlack(w);
    const int mid = above ? img.width() / 2 : img.height() / 2;
    auto at = [&](int i) { return above ? img.pixel(mid, i) : img.pixel(i, mid); };
    int ring = 0;
    while (ring < (above ? img.height() : img.width()) && !(isPurple(at(ring)) && qBlue(at(ring)) > 150)) ++ring;
    return qBlue(at(ring - distance));
  };
  press(Qt::Key_Down);
  s->flushBuild();
  const int chipGlow = glowOutside(s->seasonRow()->chipAt(0), true, 8);
  press(Qt::Key_Down);
  s->flushBuild();
  QWidget* card = s->episodeRow()->cardAt(0);
  // Measured once the highlight has finished fading in: part-way, the ring is found further in.
  ASSERT_TRUE(testenv::waitUntil([&] { return vireo::AnimatedValue::runningCount() == 0; }));
  ASSERT_GT(glowOutside(card, false, 1), 60);
  const int cardGlow = glowOutside(card, false, 5);
  if (c.tightGlows) {
    EXPECT_LT(chipGlow, 25);
    EXPECT_LT(cardGlow, 20);
  } else {
    EXPECT_GT(chipGlow, 30);
    EXPECT_GT(cardGlow, 30);
  }
}

INSTANTIATE_TEST_SUITE_P(Skins, SerieHeaderLooks,
                         ::testing::Values(shared("classic", pageOf<Serie>()),
                                           shared("korvane", pageOf<Korvane::Serie>()),
                                           brisolt("brisolt", pageOf<Brisolt::Serie>()),
                                           brisolt("halvex", pageOf<Halvex::Serie>()),
                                           brisolt("quorrin", pageOf<Quorrin::Serie>()), ostrel()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the cast card

// One card on every page: a 40 x 40 round picture, the name in 9 pt bold over the role in
// 7 pt, in a row 70 high; the focused card has a purple ring 2 px wide and a purple glow.
TEST_F(SerieHeaderTest, TheCastCardIsTheSameOnEveryPage) {
  answers({});
  const struct {
    const char* name;
    PageMaker page;
  } pages[] = {{"classic series", pageOf<Serie>()},          {"classic movie", pageOf<Movie>()},
               {"Korvane series", pageOf<Korvane::Serie>()}, {"Korvane second movie", pageOf<Korvane::Movie>()},
               {"Brisolt series", pageOf<Brisolt::Serie>()}, {"Ostrel series", pageOf<Ostrel::Serie>()}};
  for (const auto& page : pages) {
    SCOPED_TRACE(page.name);
    Poster p = show();
    window->nav->push(page.page(p));
    vireo::State* s = top();
    CastRow* row = nullptr;
    ASSERT_TRUE(testenv::waitUntil([&] {
      s->flushBuild();
      if (auto* serie = qobject_cast<SerieState*>(s)) row = serie->castLoading ? nullptr : serie->castRow();
      if (auto* movie = qobject_cast<MovieState*>(s)) row = movie->castLoading ? nullptr : movie->castRow();
      return row && row->cardAt(1);
    }));
    EXPECT_EQ(row->height(), 70);
    // The second card, unfocused: a faint disc over the name and the role.
    const QImage card = overBlack(row->cardAt(1));
    const QRect disc = discOf(card);
    EXPECT_EQ(disc.size(), QSize(40, 40));
    const QList<int> lines = lineTops(card.copy(0, disc.bottom() + 1, card.width(), card.height() - disc.bottom() - 1));
    EXPECT_EQ(lines.size(), 2);
    window->nav->pop();
  }
  EXPECT_EQ(CastWidget::nameFont().pixelSize(), 12);
  EXPECT_EQ(CastWidget::nameFont().weight(), QFont::Bold);
  EXPECT_EQ(CastWidget::roleFont().pixelSize(), 9);

  // Focused: across the disc's middle, 2 px of purple ring, the faint disc inside it and the
  // purple glow outside it.
  CastWidget focused(1, 1, 3, 3, actor(3, "Cy Park"));
  const QImage img = overBlack(&focused);
  auto ring = [&](int x, int y) { return isPurple(img.pixel(x, y)) && brightness(img.pixel(x, y)) > 120; };
  const int cx = focused.width() / 2;
  int top = 0;
  while (top < img.height() && !ring(cx, top)) ++top;
  const int cy = top + 20;
  int left = 0, right = img.width() - 1;
  while (left < cx && !ring(left, cy)) ++left;
  while (right > cx && !ring(right, cy)) --right;
  EXPECT_EQ(right - left + 1, 40);
  EXPECT_TRUE(ring(left + 1, cy));
  EXPECT_FALSE(ring(left + 2, cy));
  EXPECT_LE(brightness(img.pixel(cx, cy)), 40);
  const QRgb glow = img.pixel(left - 3, cy);
  EXPECT_TRUE(qBlue(glow) > 20 && qRed(glow) > 15 && qGreen(glow) < qRed(glow) / 2) << "no glow";
}

// ---- empty texts and missing ones

// A value that is there but empty shows empty; only a missing one has a stand-in.
struct TextCase {
  const char* name;
  std::function<void(Poster&, QList<Season>&)> change;
  QString title, meta, play;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
class SerieTexts : public SerieHeaderTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(SerieTexts, EmptyShowsEmptyAndMissingHasItsStandIn) {
  const TextCase& c = GetParam();
  for (const bool brisolt : {true, false}) {
    SCOPED_TRACE(brisolt ? "Brisolt" : "Korvane");
    Poster p = show();
    QList<Season> seasons{season(1, "S1", {episode(11, "Pilot", {})})};
    c.change(p, seasons);
    answers(seasons);
    auto* s = open<SerieState>(brisolt ? pageOf<Brisolt::Serie>() : pageOf<Korvane::Serie>(), p);
    ASSERT_TRUE(s);
    ASSERT_TRUE(testenv::waitUntil([&] { return !s->seasonsLoading; }));
    s->flushBuild();
    EXPECT_EQ(s->header()->title()->text(), c.title);
    QString meta = c.meta;
    if (!brisolt) meta.replace(QStringLiteral("null"), QStringLiteral("-"));
    EXPECT_EQ(s->header()->meta()->text(), meta);
    EXPECT_TRUE(s->playButton()->isVisible());
    EXPECT_EQ(s->playButton()->text(), c.play);
    window->nav->pop();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Values, SerieTexts,
    ::testing::Values(TextCase{"all", [](Poster&, QList<Season>&) {}, "A Long Way Home",
                               "2021 • PG-13 • 45 min  • Drama", "S1 | Pilot"},
                      TextCase{"emptyTitle", [](Poster& p, QList<Season>&) { p.title = QString(); }, "",
                               "2021 • PG-13 • 45 min  • Drama", "S1 | Pilot"},
                      TextCase{"missingTitle", [](Poster& p, QList<Season>&) { p.title.reset(); }, "Untitled",
                               "2021 • PG-13 • 45 min  • Drama", "S1 | Pilot"},
                      TextCase{"emptyFacts",
                               [](Poster& p, QList<Season>&) {
                                 p.classification = QString();
                                 p.duration = QString();
                               },
                               "A Long Way Home", "2021 •  •   • Drama", "S1 | Pilot"},
                      TextCase{"missingFacts",
                               [](Poster& p, QList<Season>&) {
                                 p.year.reset();
                                 p.classification.reset();
                                 p.duration.reset();
                               },
                               "A Long Way Home", "null • null • null  • Drama", "S1 | Pilot"},
                      TextCase{"emptySeasonAndEpisodeTitles",
                               [](Poster&, QList<Season>& s) {
                                 s[0].title = QString();
                                 s[0].episodes[0].title = QString();
                               },
                               "A Long Way Home", "2021 • PG-13 • 45 min  • Drama", " | "},
                      TextCase{"missingSeasonAndEpisodeTitles",
                               [](Poster&, QList<Season>& s) {
                                 s[0].title.reset();
                                 s[0].episodes[0].title.reset();
                               },
                               "A Long Way Home", "2021 • PG-13 • 45 min  • Drama", "Season 1 | Episode 1"}),
    [](const auto& info) { return std::string(info.param.name); });

// The second movie page's title is the header's in capitals: empty stays empty.
TEST_F(SerieHeaderTest, TheSecondMoviePageShowsAnEmptyTitleEmpty) {
  answers({});
  for (const std::optional<QString>& title : {std::optional<QString>(QString()), std::optional<QString>()}) {
    Poster p = show();
    p.type = "movie";
    p.title = title;
    auto* s = open<MovieState>(pageOf<Korvane::Movie>(), p);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->header()->title()->text(), title ? QString() : QStringLiteral("UNTITLED"));
    window->nav->pop();
  }
}

}  // namespace
