// The short detail panels: what "More details" opens and when, and what a record without
// a title or a description shows.
#include <vireo/star_bar.h>

#include "classic_env.h"
#include "model/json_reader.h"
#include "details/detail_parts.h"
#include "Classic/Screens/movie_short_detail.h"
#include "Classic/Screens/home.h"
#include "Classic/Screens/slide_widget.h"

using namespace classictest;

namespace {

// Gives a test record by the decoder rather than by filling fields by hand. The decoder takes a
// list, so the object is wrapped in brackets as a list of one. If decoding fails or yields
// nothing, a default Poster comes back, and a broken record shows up as a failed expectation
// instead of a crash.
Poster posterOf(const QJsonObject& o) {
  const QByteArray bytes = QJsonDocument(o).toJson(QJsonDocument::Compact);
  std::optional<QList<Poster>> list = model::decodeListBody<Poster>("[" + bytes + "]");
  return list && !list->isEmpty() ? list->first() : Poster{};
}
// The same path as posterOf, with the channel decoder; a failed decode likewise gives a default
// Channel.
Channel channelOf(const QJsonObject& o) {
  const QByteArray bytes = QJsonDocument(o).toJson(QJsonDocument::Compact);
  std::optional<QList<Channel>> list = model::decodeListBody<Channel>("[" + bytes + "]");
  return list && !list->isEmpty() ? list->first() : Channel{};
}

// `w` drawn over `ground`, without a window's background.
QImage drawnOver(QWidget* w, QColor ground) {
  QImage img(w->size(), QImage::Format_ARGB32);
  img.fill(ground);
  // The default render flags also include DrawWindowBackground, which could cover the ground. With
  // DrawChildren alone, translucent parts blend with the ground colour, so a pixel read from the
  // image can be worked out beforehand.
  w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
  return img;
}

// Puts a Home page at the bottom of the navigator for each test. The panels are created as
// children of that page, and the pages they open are counted above it.
class ShortPanels : public ClassicTest {
 protected:
  void SetUp() override {
    ClassicTest::SetUp();
    // Set before Home is opened, so that a request for this path made by the opening page already
    // finds an empty object.
    server().setContent("/first/", 200, "{}");
    open<HomeState>(vireo::make<Home>(Qt::black));
  }
  // Looks up the top page at each call. It gives Home only while nothing is pushed above it, so
  // the tests create their panels at depth 1.
  QWidget* page() const { return nav->topState(); }
};

// Runs one table through the same steps: return to Home, click, see nothing at 49 ms, then compare
// the pushed pages at 50 ms.
TEST_F(ShortPanels, MoreDetailsOpensTheRightScreenAfter50Ms) {
  struct Case {
    const char* name;
    std::optional<Poster> poster;
    std::optional<Channel> channel;
    QStringList opened;  // the pages pushed, in order
  };
  // With both records the channel's page is pushed first and the poster's second, so the series
  // ends on top. With neither, the click pushes nothing.
  const std::vector<Case> cases = {
      {"a movie", posterOf(poster(1)), std::nullopt, {"Movie"}},
      {"a series", posterOf(poster(2, "serie")), std::nullopt, {"Serie"}},
      {"a poster without a type", [] {
         // The type is cleared after decoding, so the panel really gets a poster with no type; it
         // must then open the movie page.
         Poster p = posterOf(poster(3));
         p.type.reset();
         return p;
       }(), std::nullopt, {"Movie"}},
      {"a channel", std::nullopt, channelOf(channel(4)), {"ChannelDetail"}},
      {"both", posterOf(poster(5, "serie")), channelOf(channel(5)), {"ChannelDetail", "Serie"}},
      {"neither", std::nullopt, std::nullopt, {}},
  };
  // Stands before the clicks so that the delay they start runs on this clock. Time moves only by
  // advance(), which makes the 49 and 50 ms checks exact.
  vireo::FakeClock clock;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    while (nav->depth() > 1) nav->pop();
    auto* panel = new MovieShortDetailWidget(c.poster, c.channel, QColor(9, 9, 9), page());
    panel->setGeometry(0, 0, 1280, 355);
    QTest::mouseClick(panel->moreDetails(), Qt::LeftButton);
    clock.advance(49);
    EXPECT_EQ(nav->depth(), 1);
    clock.advance(1);
    QStringList opened;
    // Starts at 1 because route 0 is Home. Routes are in push order, so the list also checks which
    // page came first.
    for (int i = 1; i < nav->depth(); ++i) opened.append(nav->routes()[i]->screen->typeName());
    EXPECT_EQ(opened, c.opened);
    while (nav->depth() > 1) nav->pop();
    // The page would keep its child until its own end; deleting the panel here stops the panels of
    // earlier cases from piling up on Home.
    delete panel;
  }
  // The compact panel opens its poster's page too.
  auto* mini = new MovieShortDetailMiniWidget(QColor(9, 9, 9), posterOf(poster(6, "serie")), page());
  QTest::mouseClick(mini->moreDetails(), Qt::LeftButton);
  clock.advance(50);
  EXPECT_EQ(nav->depth(), 2);
  EXPECT_EQ(nav->routes()[1]->screen->typeName(), QStringLiteral("Serie"));
}

// Two fast clicks on "More details" open its pages once: the second click's open finds
// the panel's page covered.
TEST_F(ShortPanels, MoreDetailsClickedTwiceFastOpensOnce) {
  vireo::FakeClock clock;
  auto* panel = new MovieShortDetailWidget(posterOf(poster(5, "serie")), channelOf(channel(5)), QColor(9, 9, 9), page());
  panel->setGeometry(0, 0, 1280, 355);
  QTest::mouseClick(panel->moreDetails(), Qt::LeftButton);
  clock.advance(20);
  QTest::mouseClick(panel->moreDetails(), Qt::LeftButton);
  // The clicks come at 0 and 20 ms, so their opens fall due at 50 and 70 ms; 500 ms leaves time
  // for both. A second opening would give four names instead of two.
  clock.advance(500);
  QStringList opened;
  for (int i = 1; i < nav->depth(); ++i) opened.append(nav->routes()[i]->screen->typeName());
  EXPECT_EQ(opened.join(QStringLiteral(", ")).toStdString(), "ChannelDetail, Serie");
}

TEST_F(ShortPanels, WhatTheyShow) {
  QJsonObject o = poster(7);
  o["rating"] = 4.5;
  o["genres"] = QJsonArray{QJsonObject{{"id", 1}, {"title", "Action"}}, QJsonObject{{"id", 2}, {"title", "War"}}};
  // These panels live on the stack although they have a parent. They are destroyed when the test
  // body ends, which removes them from the page before the page itself goes.
  MovieShortDetailWidget large(posterOf(o), std::nullopt, Qt::black, page());
  EXPECT_EQ(large.title()->text(), QStringLiteral("Poster 7"));
  EXPECT_EQ(large.rating()->text(), QStringLiteral("4.5/5"));
  EXPECT_EQ(large.imdb()->text(), QStringLiteral("  • 7.25 / 10 "));
  EXPECT_EQ(large.meta()->text(), QStringLiteral("2020 • PG • 1h 30m  • Action • War"));
  // Stars count from 0: a rating of 4.5 fills 0 to 3 and leaves star 4 half full.
  EXPECT_EQ(large.stars()->fillAt(3), vireo::StarFill::Full);
  EXPECT_EQ(large.stars()->fillAt(4), vireo::StarFill::Half);
  EXPECT_EQ(large.description()->lines(), 5);

  MovieShortDetailMiniWidget mini(Qt::black, posterOf(o), page());
  EXPECT_EQ(mini.genresText(), QStringLiteral(" • Action • War"));
  EXPECT_EQ(mini.rating()->text(), QStringLiteral("4.5 / 5"));
  EXPECT_EQ(mini.description()->lines(), 4);

  // Without a title, a description or genres; a whole rating prints one decimal.
  QJsonObject bare{{"id", 8}, {"type", "movie"}, {"rating", 3}, {"year", 2001}, {"sources", QJsonArray{}}};
  MovieShortDetailMiniWidget plain(Qt::black, posterOf(bare), page());
  EXPECT_EQ(plain.title()->text(), ShortDetailBase::noTitle());
  EXPECT_EQ(plain.description()->text(), ShortDetailBase::noDescription());
  EXPECT_EQ(plain.genresText(), QString());
  // The year is the only part present, yet the separators after it stay.
  EXPECT_EQ(plain.meta()->text(), QStringLiteral("2001 •  •  "));
  EXPECT_EQ(plain.rating()->text(), QStringLiteral("3.0 / 5"));

  // A channel: its categories on the meta line, a flag per country.
  QJsonObject c = channel(9);
  c["countries"] = QJsonArray{QJsonObject{{"id", 1}, {"title", "FR"}, {"image", "https://127.0.0.1:9/img/fr.png"}}};
  c["classification"] = "All";
  MovieShortDetailWidget live(std::nullopt, channelOf(c), Qt::black, page());
  EXPECT_EQ(live.meta()->text(), QStringLiteral(" All   • News"));
  ASSERT_EQ(live.flags().size(), 1);
  // The panel is never shown, so isVisible() would be false for every child. isVisibleTo() tells
  // whether the child would appear if the panel did.
  EXPECT_FALSE(live.imdb()->isVisibleTo(&live));
  // Neither: only the button.
  MovieShortDetailWidget empty(std::nullopt, std::nullopt, Qt::black, page());
  EXPECT_FALSE(empty.title()->isVisibleTo(&empty));
  EXPECT_TRUE(empty.moreDetails()->isVisibleTo(&empty));
}

// " • " at 20 px stands before each of a channel's flags: on the rating line of the large
// panel, after the categories on a channel slide.
TEST_F(ShortPanels, EachFlagFollowsABullet) {
  QJsonObject c = channel(9);
  c["countries"] = QJsonArray{QJsonObject{{"id", 1}, {"title", "FR"}, {"image", "https://127.0.0.1:9/img/fr.png"}},
                              QJsonObject{{"id", 2}, {"title", "DE"}, {"image", "https://127.0.0.1:9/img/de.png"}}};
  auto* panel = new MovieShortDetailWidget(std::nullopt, channelOf(c), Qt::black, page());
  Slide slide;
  slide.title = QStringLiteral("Live now");
  slide.channel = channelOf(c);
  auto* item = new SlideItemWidget(Qt::black, slide, page());
  for (ShortDetailBase* w : {static_cast<ShortDetailBase*>(panel), static_cast<ShortDetailBase*>(item)}) {
    w->setGeometry(0, 0, 1280, 355);
    w->show();
  }
  const int panelAfter = panel->stars()->geometry().right();
  // Measured from the text's width, not the widget's right edge, since the widget may be wider
  // than its text.
  const int slideAfter = item->meta()->x() + item->meta()->textWidth();
  const int panelLine = panel->rating()->geometry().center().y();
  const int slideLine = item->meta()->geometry().center().y();
  for (const auto& [name, w, after, line] :
       std::vector<std::tuple<const char*, ShortDetailBase*, int, int>>{
           {"large panel", panel, panelAfter, panelLine}, {"classic slide", item, slideAfter, slideLine}}) {
    SCOPED_TRACE(name);
    const QList<vireo::NetworkImage*> flags = w->flags();
    const QList<LinesText*> bullets = w->flagBullets();
    // These must stop the test on a mismatch, because the loop below indexes both lists at 0 and
    // 1.
    ASSERT_EQ(flags.size(), 2);
    ASSERT_EQ(bullets.size(), 2);
    // The right edge of what was placed last; it moves to each flag's edge, so the second bullet
    // is checked against the first flag.
    int x = after;
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(i);
      const QRect b = bullets[i]->geometry(), f = flags[i]->geometry();
      EXPECT_EQ(bullets[i]->text(), QStringLiteral(" • "));
      EXPECT_EQ(bullets[i]->textFont().pixelSize(), 20);
      EXPECT_TRUE(bullets[i]->isVisibleTo(w));
      EXPECT_TRUE(flags[i]->isVisibleTo(w));
      EXPECT_EQ(flags[i]->source(), i == 0 ? QStringLiteral("https://127.0.0.1:9/img/fr.png")
                                          : QStringLiteral("https://127.0.0.1:9/img/de.png"));
      // In a row: the bullet, its flag right after it, then the next bullet.
      EXPECT_GE(b.left(), x);
      EXPECT_GT(b.width(), 10);
      EXPECT_GE(f.left(), b.right());
      // QRect::right() is left + width - 1, so a flag touching its bullet gives 1. A limit of 3
      // therefore allows at most 2 px between them.
      EXPECT_LE(f.left() - b.right(), 3);
      EXPECT_EQ(f.width(), 25);
      EXPECT_NEAR(b.center().y(), line, 3);
      EXPECT_NEAR(f.center().y(), line, 3);
      x = f.right();
      // The bullet is drawn: white ink in its box.
      const QImage img = bullets[i]->grab().toImage();
      int white = 0;
      for (int py = 0; py < img.height(); ++py)
        for (int px = 0; px < img.width(); ++px) white += qGray(img.pixel(px, py)) > 200 && qAlpha(img.pixel(px, py)) > 200;
      EXPECT_GT(white, 4);
    }
  }
  // A poster on the same panel shows no bullets.
  panel->setValues(posterOf(poster(1)), std::nullopt, Qt::black);
  // This panel held two flags until now, so the new values must also clear what the channel left
  // behind.
  EXPECT_TRUE(panel->flagBullets().isEmpty());
  EXPECT_TRUE(panel->flags().isEmpty());
}

// A classic slide keeps 25 px after its title and before its description, spaces its
// description's lines 1.5 times their size, shows an orange IMDb badge and a 130 x 40
// "Watch now" at 30 % white with corners of 5 and a 30 px icon in its 40 x 40 box; the
// large panel keeps its own gaps.
TEST_F(ShortPanels, TheSlideHasItsOwnGapsBadgeAndButton) {
  QJsonObject o = poster(7);
  // 1500 characters, meant to overfill the five lines so that the height measured is that of a
  // full description.
  o["description"] = QStringLiteral("word ").repeated(300);
  Slide slide;
  slide.title = QStringLiteral("Slide");
  slide.poster = posterOf(o);
  auto* item = new SlideItemWidget(Qt::black, slide, page());
  auto* panel = new MovieShortDetailWidget(posterOf(o), std::nullopt, Qt::black, page());
  // Tall enough for five whole lines of description.
  for (ShortDetailBase* w : {static_cast<ShortDetailBase*>(item), static_cast<ShortDetailBase*>(panel)}) {
    w->setGeometry(0, 0, 1280, 420);
    w->show();
  }
  // bottom() is y + height - 1, hence the extra 1. A title at y 10 and 20 high has its bottom at
  // 29; a rating line at 55 then gives 55 - 29 - 1 = 25.
  auto gapAfterTitle = [](ShortDetailBase* w) { return w->rating()->y() - w->title()->geometry().bottom() - 1; };
  auto gapBeforeDescription = [](ShortDetailBase* w) {
    return w->description()->y() - w->meta()->geometry().bottom() - 1;
  };
  detail::DetailButton* watch = item->watchNow();
  const QImage badge = drawnOver(item->imdbBadge(), Qt::black);
  const QImage button = drawnOver(watch, Qt::black);
  // Read at x 126, y 20 of the 130 x 40 button: clear of the rounded corners and of the icon's box
  // at the left. White at 30 % over black is 255 x 0.3 = 76.5.
  const QColor buttonFill = button.pixelColor(watch->width() - 4, watch->height() / 2);
  const QColor badgeFill = badge.pixelColor(2, badge.height() / 2);
  // A 30 px icon centred in a 40 px box starts at 5, so its middle is 5 + 15 = 20.
  const QRect icon = watch->look().icon;
  const struct {
    const char* what;
    double shown;
    double expected;
  } rows[] = {
      {"gap after the title", static_cast<double>(gapAfterTitle(item)), 25},
      {"gap before the description", static_cast<double>(gapBeforeDescription(item)), 25},
      // Five lines of 11 px at 1.5: 82.5 px.
      {"description's five lines", static_cast<double>(item->description()->height()), 83},
      {"badge red", static_cast<double>(badgeFill.red()), 0xff},
      {"badge green", static_cast<double>(badgeFill.green()), 0x98},
      {"badge blue", static_cast<double>(badgeFill.blue()), 0x00},
      {"button width", static_cast<double>(watch->width()), 130},
      {"button height", static_cast<double>(watch->height()), 40},
      {"button's white over black", static_cast<double>(buttonFill.red()), 76},
      {"button radius", watch->look().radius, 5},
      {"icon size", static_cast<double>(icon.width()), 30},
      {"icon's middle", icon.x() + icon.width() / 2.0, 20},
      {"panel's gap after the title", static_cast<double>(gapAfterTitle(panel)), 10},
      {"panel's gap before the description", static_cast<double>(gapBeforeDescription(panel)), 12},
  };
  // The tolerance of 1 takes up rounding, such as 82.5 px becoming 82 or 83. Each row is checked
  // even after one fails, and its name is printed with the failure.
  for (const auto& r : rows) EXPECT_NEAR(r.shown, r.expected, 1) << r.what;
  EXPECT_EQ(watch->text(), QStringLiteral("Watch now"));
  EXPECT_LE(QFontMetricsF(watch->labelFont()).horizontalAdvance(watch->text()), watch->labelBox().width())
      << "the text is cut";
}

}  // namespace
