// The classic home on a real navigator against the fixture server: the rows it builds from
// an answer, where its background comes from as the focus moves, the bar's limits and
// what OK opens at each column, the try-again panel, taps, and Back.
#include <QBuffer>
#include <QGraphicsOpacityEffect>
#include <QPaintEngine>
#include <QSemaphore>
#include <QThreadPool>
#include <QUuid>
#include <QWheelEvent>

#include <vireo/frames.h>
#include <vireo/network_image.h>
#include <vireo/print.h>

#include "classic_env.h"
#include "list_view.h"
#include "paint_watch.h"
#include "skin/try_again_panel.h"
#include "skin/up_arrow.h"
#include "details/channels_widget.h"
#include "details/detail_parts.h"
#include "Classic/Screens/skin.h"
#include "Classic/Screens/home.h"
#include "details/movies_widget.h"
#include "Classic/Screens/focus_background.h"
#include "Classic/Screens/slide_widget.h"

using namespace classictest;

namespace {

const QColor kColor(0x1e, 0x3a, 0x5f);

// Slides: a series, a channel, both; channels 1-3; genres "Action" (4, the second a series,
// the third without a cover), "Empty" (none), "Drama" (3).
QJsonObject frontPage(bool withChannels = true) {
  QJsonArray action = posters(100, 4);
  action[1] = poster(101, "serie");
  action[2] = poster(102, "movie", false);
  QJsonObject o{
      {"slides", QJsonArray{QJsonObject{{"title", "A series"}, {"image", "https://127.0.0.1:9/img/slides/1.jpg"},
                                        {"poster", poster(400, "serie")}},
                            QJsonObject{{"title", "A channel"}, {"image", "https://127.0.0.1:9/img/slides/2.jpg"},
                                        {"channel", channel(7)}},
                            QJsonObject{{"title", "Both"}, {"image", "https://127.0.0.1:9/img/slides/3.jpg"},
                                        {"poster", poster(300)}, {"channel", channel(30)}}}},
      {"genres", QJsonArray{QJsonObject{{"id", 1}, {"title", "Action"}, {"posters", action}},
                            QJsonObject{{"id", 2}, {"title", "Empty"}, {"posters", QJsonArray{}}},
                            QJsonObject{{"id", 3}, {"title", "Drama"}, {"posters", posters(200, 3)}}}}};
  if (withChannels) o["channels"] = QJsonArray{channel(1), channel(2), channel(3)};
  return o;
}

class ClassicHome : public ClassicTest {
 protected:
  HomeState* openHome(bool waitLoaded = true) {
    auto* home = open<HomeState>(vireo::make<Home>(kColor));
    if (home && waitLoaded) {
      EXPECT_TRUE(testenv::waitUntil([&] { return home->loaded || home->errorVisible; }));
    }
    if (home) home->flushBuild();
    return home;
  }
  void serve(bool withChannels = true) { server().setContent("/first/", 200, body(frontPage(withChannels))); }

  // Two rows of posters whose titles and long descriptions no other test drew ("Ahead <id>
  // <token>"; 500-503, 600-602); returns the token.
  QString serveNamed() {
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    auto named = [&](QJsonArray row) {
      for (qsizetype i = 0; i < row.size(); ++i) {
        QJsonObject p = row.at(i).toObject();
        const int id = p["id"].toInt();
        p["title"] = QStringLiteral("Ahead %1 %2").arg(id).arg(token);
        p["description"] = QStringLiteral("The summary of %1, long enough to wrap on more than one line under the "
                                          "title of the focused poster: it tells what happens, who is in it, where "
                                          "it was made and why one would watch it on a long evening, and then a "
                                          "little more, so that the lines do not fit in one, %2.")
                               .arg(id)
                               .arg(token);
        row[i] = p;
      }
      return row;
    };
    server().setContent(
        "/first/", 200,
        body(QJsonObject{
            {"slides", QJsonArray{QJsonObject{{"title", "A"}, {"image", "https://127.0.0.1:9/img/1.jpg"}}}},
            {"genres", QJsonArray{QJsonObject{{"id", 1}, {"title", "One"}, {"posters", named(posters(500, 4))}},
                                  QJsonObject{{"id", 2}, {"title", "Two"}, {"posters", named(posters(600, 3))}}}}}));
    return token;
  }
  // Waits until the summary has nothing under way to draw ahead.
  bool drawnAhead(MovieShortDetailWidget* summary) {
    return testenv::waitUntil([&] {
      QCoreApplication::processEvents();
      return !summary->preparing();
    });
  }

  bool settleBackground(FocusBackground* background) {
    return testenv::waitForQuiet(nav->window(), [&] { return !background->composing(); }, 10,
                                 [] { vireo::Frames::pump(); });
  }

  // Delivers only what is handed to the application object (the composed picture among it):
  // no timer runs and nothing is painted meanwhile. Gives the compositions counted at the end.
  static int awaitComposition(FocusBackground* background, int composed) {
    QElapsedTimer waited;
    waited.start();
    while (background->composedCount() == composed && waited.elapsed() < 10000 * testenv::patience()) {
      QThread::msleep(1);
      QCoreApplication::sendPostedEvents(qApp, QEvent::MetaCall);
    }
    return background->composedCount();
  }

  // The window's colour near the top right corner of the backdrop's picture.
  QColor pictureCorner(FocusBackground* background) {
    const QRect picture(background->mapTo(nav->window(), background->pictureRect().topLeft()),
                        background->pictureRect().size());
    return nav->window()->grab().toImage().pixelColor(picture.right() - 10, picture.top() + 10);
  }

  // A row of three posters with plain red, green and blue covers, the focus on the first
  // after the second was shown: both covers decoded at the background's size, both
  // summaries drawn once, nothing moving. Animations on.
  HomeState* openOnSeenCovers() {
    const QString base = QString::fromStdString(server().httpsBase());
    QJsonArray action = posters(100, 3);
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue};
    for (int i = 0; i < 3; ++i) {
      const std::string path = "/img/fade/" + std::to_string(i) + ".png";
      QImage cover(320, 180, QImage::Format_RGB32);
      cover.fill(colours.at(i));
      QByteArray bytes;
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      cover.save(&buffer, "PNG");
      server().setAnswer(path, 200, bytes.toStdString(), "image/png");
      QJsonObject p = action.at(i).toObject();
      p["cover"] = base + QString::fromStdString(path);
      action[i] = p;
    }
    server().setContent(
        "/first/", 200,
        body(QJsonObject{{"slides", QJsonArray{QJsonObject{{"title", "A"}, {"image", "https://127.0.0.1:9/img/1.jpg"}}}},
                         {"genres", QJsonArray{QJsonObject{{"id", 1}, {"title", "Action"}, {"posters", action}}}}}));
    HomeState* home = openHome();
    if (!home || !home->loaded) return nullptr;
    vireo::AnimatedValue::setAnimationsEnabled(true);
    FocusBackground* background = home->background();
    keys({Qt::Key_Down, Qt::Key_Down});
    if (home->focusedRow != 0 || !settleBackground(background)) return nullptr;
    press(Qt::Key_Right);
    if (!settleBackground(background)) return nullptr;
    press(Qt::Key_Left);
    if (!settleBackground(background)) return nullptr;
    EXPECT_EQ(background->picture(), base + QStringLiteral("/img/fade/0.png"));
    EXPECT_EQ(background->image()->status(), vireo::ImagePainter::Status::Loaded);
    return home;
  }
};

TEST_F(ClassicHome, RowsFromAnAnswerWithChannels) {
  serve();
  HomeState* home = openHome();
  ASSERT_TRUE(home);
  ASSERT_EQ(home->rows.size(), 3);  // channels, Action, Drama: the empty genre is left out
  EXPECT_FALSE(home->rows[0].has_value());
  EXPECT_EQ(home->rows[1]->title, QStringLiteral("Action"));
  EXPECT_EQ(home->rows[2]->title, QStringLiteral("Drama"));
  EXPECT_EQ(home->rowLengths, (QList<int>{3, 4, 3}));
  ASSERT_TRUE(home->channelsRowAt(0));
  EXPECT_EQ(home->channelsRowAt(0)->title(), QStringLiteral("TV channels"));
  EXPECT_DOUBLE_EQ(home->channelsRowAt(0)->titlePx(), 15);  // 15 px
  ASSERT_TRUE(home->genreRowAt(1));
  EXPECT_EQ(home->genreRowAt(1)->title(), QStringLiteral("Action"));
  EXPECT_EQ(home->bar()->page(), 1);
  EXPECT_EQ(home->bar()->tabText(3), QStringLiteral("Shows"));
}

TEST_F(ClassicHome, RowsFromAnAnswerWithoutChannels) {
  serve(false);
  HomeState* home = openHome();
  ASSERT_TRUE(home);
  ASSERT_EQ(home->rows.size(), 2);
  EXPECT_EQ(home->rows[0]->title, QStringLiteral("Action"));
  // Row 0 is a genre row: Down from the carousel summarises its poster.
  keys({Qt::Key_Down, Qt::Key_Down});
  EXPECT_EQ(home->focusedRow, 0);
  ASSERT_TRUE(home->selectedPoster);
  EXPECT_EQ(home->selectedPoster->id, 100);
  EXPECT_FALSE(home->selectedChannel);
  EXPECT_TRUE(home->slidesArea()->summaryShown());
  EXPECT_EQ(home->slidesArea()->summary()->title()->text(), QStringLiteral("Poster 100"));
}

TEST_F(ClassicHome, BackgroundFollowsTheFocus) {
  serve();
  HomeState* home = openHome();
  ASSERT_TRUE(home);
  struct Step {
    std::vector<int> keys;
    QString picture;
    std::optional<qint64> channel, poster;
  };
  const std::vector<Step> steps = {
      {{}, "https://127.0.0.1:9/img/slides/1.jpg", {}, {}},
      {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Right}, "https://127.0.0.1:9/img/channels/2.png", 2, {}},
      {{Qt::Key_Down}, "https://127.0.0.1:9/img/covers/100.jpg", {}, 100},
      {{Qt::Key_Right, Qt::Key_Right}, FocusBackground::placeholderAsset(), {}, 102},
      // Up through the channels row to the carousel: the slide again; the summary keeps the
      // channel that row chose.
      {{Qt::Key_Up, Qt::Key_Up}, "https://127.0.0.1:9/img/slides/1.jpg", 2, {}},
  };
  for (const Step& s : steps) {
    for (int k : s.keys) press(k);
    SCOPED_TRACE(s.picture.toStdString());
    EXPECT_EQ(home->background()->picture(), s.picture);
    EXPECT_EQ(home->selectedChannel ? home->selectedChannel->id : std::nullopt, s.channel);
    EXPECT_EQ(home->selectedPoster ? home->selectedPoster->id : std::nullopt, s.poster);
  }
  EXPECT_EQ(home->background()->image()->source(), QStringLiteral("https://127.0.0.1:9/img/slides/1.jpg"));
}

// The carousel turns by itself every 4 s, and the background follows the slide shown.
TEST_F(ClassicHome, BackgroundFollowsTheTurningCarousel) {
  vireo::FakeClock clock;
  serve();
  HomeState* home = openHome();
  ASSERT_TRUE(home);
  clock.advance(3900);
  EXPECT_EQ(home->slideIndex, 0);
  clock.advance(200);
  ASSERT_TRUE(testenv::waitUntil([&] { return home->slideIndex == 1; }));
  home->flushBuild();
  EXPECT_EQ(home->background()->picture(), QStringLiteral("https://127.0.0.1:9/img/slides/2.jpg"));
}

// "Watch now" on the channel slide opens the channel's page, and Back comes home: the
// carousel turns on by itself. A press held on the carousel's body pauses the turning
// until it lets go.
TEST_F(ClassicHome, TheCarouselTurnsOnAfterWatchNowAndPausesOnlyWhileHeld) {
  vireo::FakeClock clock;
  serve();
  HomeState* home = openHome();
  ASSERT_TRUE(home);
  vireo::Carousel* carousel = home->slidesArea()->carousel();
  clock.advance(4000);
  ASSERT_TRUE(testenv::waitUntil([&] { return home->slideIndex == 1; }));  // "A channel"
  auto* page =
      qobject_cast<SlideItemPage*>(carousel->pageWidgetAtSlot(static_cast<int>(std::lround(carousel->position()))));
  ASSERT_TRUE(page);
  ASSERT_TRUE(page->slide().channel.has_value());
  detail::DetailButton* watch = page->item()->watchNow();
  testenv::tapThroughWindow(watch, watch->rect().center());
  clock.advance(ShortDetailBase::kOpenMs);
  ASSERT_EQ(topType(), QStringLiteral("ChannelDetail"));
  press(Qt::Key_Escape);
  ASSERT_TRUE(testenv::waitUntil([&] { return top<HomeState>() == home; }));
  EXPECT_FALSE(carousel->touched());
  clock.advance(4000);
  EXPECT_TRUE(testenv::waitUntil([&] { return home->slideIndex == 2; })) << "the carousel stopped on the channel slide";

  // Held on the slide's text: no turn for three periods; let go, the next comes a period on.
  QWindow* window = nav->window()->windowHandle();
  const QPoint body = carousel->mapTo(nav->window(), QPoint(carousel->width() * 3 / 4, carousel->height() / 2));
  QTest::mousePress(window, Qt::LeftButton, {}, body);
  ASSERT_TRUE(carousel->touched());
  clock.advance(12000);
  QCoreApplication::processEvents();
  EXPECT_EQ(home->slideIndex, 2);
  QTest::mouseRelease(window, Qt::LeftButton, {}, body);
  clock.advance(4000);
  EXPECT_TRUE(testenv::waitUntil([&] { return home->slideIndex == 0; }));
}

// A focus move composes the new picture with its shades once; the fade's frames blend the
// pictures composed (no decode, nothing composed again) and repaint the picture's part of
// the background and what lies over it, the row and the summary, nothing else.
TEST_F(ClassicHome, AFadeBlendsPicturesComposedOnce) {
  vireo::FakeClock clock;  // the slides do not turn meanwhile
  HomeState* home = openOnSeenCovers();
  ASSERT_TRUE(home);
  FocusBackground* background = home->background();
  auto settle = [&] { return settleBackground(background); };

  const int composed = background->composedCount();
  const qint64 decodes = vireo::ImageCache::instance().decodes();
  press(Qt::Key_Right);
  ASSERT_EQ(home->focusedColumn, 1);
  // The key's own frames repaint what the move changed; what follows is the fade's.
  for (int i = 0; i < 2; ++i) {
    vireo::Frames::pump();
    QCoreApplication::processEvents();
  }
  testenv::PaintWatch watch(nav->window());
  ASSERT_TRUE(settle());
  EXPECT_EQ(background->composedCount(), composed + 1);
  EXPECT_EQ(vireo::ImageCache::instance().decodes(), decodes);
  const QRect picture(background->mapTo(nav->window(), background->pictureRect().topLeft()),
                      background->pictureRect().size());
  QWidget* row = home->genreRowAt(0);
  QWidget* summary = home->slidesArea()->summary();
  ASSERT_TRUE(row && summary);
  QRegion expected(picture);
  expected += QRect(row->mapTo(nav->window(), QPoint()), row->size());
  expected += QRect(summary->mapTo(nav->window(), QPoint()), summary->size());
  const QRect outside = watch.exactly.subtracted(expected).boundingRect();
  EXPECT_TRUE(outside.isEmpty()) << "painted " << outside.x() << "," << outside.y() << " " << outside.width() << "x"
                                 << outside.height();
  // At rest the new cover shows in the picture's part, under the shades.
  const QImage shown = nav->window()->grab().toImage();
  const QColor at = shown.pixelColor(picture.right() - 10, picture.top() + 10);
  EXPECT_GT(at.green(), at.red());
  EXPECT_GT(at.green(), at.blue());
}

// The composed picture arriving starts its fade without a repaint: at its start the fade
// shows what showed before it, so the key's frame is the only one that paints until the
// fade's first frame, which then brings the new picture in.
TEST_F(ClassicHome, AFadeStartsWithoutARepaint) {
  vireo::FakeClock clock;  // the slides do not turn meanwhile
  HomeState* home = openOnSeenCovers();
  ASSERT_TRUE(home);
  FocusBackground* background = home->background();
  const int composed = background->composedCount();
  press(Qt::Key_Right);
  ASSERT_EQ(home->focusedColumn, 1);
  ASSERT_TRUE(background->composing());
  // The key's frame; what is handed back from beside the UI thread is not delivered yet.
  vireo::Frames::pump();

  testenv::PaintWatch watch(nav->window());
  ASSERT_EQ(awaitComposition(background, composed), composed + 1);
  QCoreApplication::sendPostedEvents(nav->window(), QEvent::UpdateRequest);
  EXPECT_FALSE(watch.paintedInside(background)) << "repainted the backdrop as it was";

  // The fade's frames bring the new cover in.
  ASSERT_TRUE(settleBackground(background));
  EXPECT_TRUE(watch.paintedInside(background));
  const QColor at = pictureCorner(background);
  EXPECT_GT(at.green(), at.red());
  EXPECT_GT(at.green(), at.blue());
}

// The backdrop is composed beside the UI thread without the shared pool, which Qt's painting
// splits large blends over: a move composes and fades in its picture while every thread of
// that pool is taken.
TEST_F(ClassicHome, TheBackdropComposesWhileTheSharedPoolIsBusy) {
  vireo::FakeClock clock;  // the slides do not turn meanwhile
  HomeState* home = openOnSeenCovers();
  ASSERT_TRUE(home);
  FocusBackground* background = home->background();
  const int composed = background->composedCount();

  QThreadPool* shared = QThreadPool::globalInstance();
  QSemaphore started, release;
  const int threads = shared->maxThreadCount();
  for (int i = 0; i < threads; ++i)
    shared->start([&] {
      started.release();
      release.acquire();
    });
  ASSERT_TRUE(started.tryAcquire(threads, 10000 * testenv::patience()));
  press(Qt::Key_Right);
  ASSERT_EQ(home->focusedColumn, 1);
  // Nothing is painted meanwhile, so no painting waits for the pool either.
  const int composedWhileBusy = awaitComposition(background, composed);
  release.release(threads);
  shared->waitForDone();
  EXPECT_EQ(composedWhileBusy, composed + 1);
  ASSERT_TRUE(settleBackground(background));
  const QColor at = pictureCorner(background);
  EXPECT_GT(at.green(), at.red());
  EXPECT_GT(at.green(), at.blue());
}

// Once the summary is in (the focus in the rows), it is drawn as it is, not through its
// fade, whose window-sized copy would otherwise be kept and freed on a later key's frame.
TEST_F(ClassicHome, TheSummaryInIsDrawnWithoutItsFade) {
  vireo::FakeClock clock;  // the slides do not turn
  serveNamed();
  HomeState* home = openHome();
  ASSERT_TRUE(home && home->loaded);
  MovieShortDetailWidget* summary = home->slidesArea()->summary();
  auto* fade = qobject_cast<QGraphicsOpacityEffect*>(summary->graphicsEffect());
  ASSERT_TRUE(fade);
  EXPECT_FALSE(summary->isVisible());
  keys({Qt::Key_Down, Qt::Key_Down});
  ASSERT_EQ(home->focusedRow, 0);
  clock.advance(5000);
  vireo::Frames::pump();
  ASSERT_EQ(fade->opacity(), 1.0);
  EXPECT_TRUE(summary->isVisible());
  EXPECT_FALSE(fade->isEnabled());
  // Back up to the slides: gone again.
  keys({Qt::Key_Up, Qt::Key_Up});
  clock.advance(5000);
  vireo::Frames::pump();
  EXPECT_FALSE(summary->isVisible());
}

// The summaries one arrow away are laid out, measured and drawn beside the UI thread while
// the home waits for the next key: a move to a poster never shown before only copies its
// texts in its own frames, along a row and across rows. Then the home paints nothing.
TEST_F(ClassicHome, AMoveShowsASummaryDrawnAhead) {
  vireo::FakeClock clock;  // the slides do not turn
  const QString token = serveNamed();
  HomeState* home = openHome();
  ASSERT_TRUE(home && home->loaded);
  MovieShortDetailWidget* summary = home->slidesArea()->summary();
  keys({Qt::Key_Down, Qt::Key_Down});
  ASSERT_EQ(home->focusedRow, 0);

  struct Move {
    int key;
    int row, column, id;
  };
  const Move moves[] = {{Qt::Key_Right, 0, 1, 501}, {Qt::Key_Down, 1, 0, 600}, {Qt::Key_Right, 1, 1, 601},
                        {Qt::Key_Up, 0, 1, 501}, {Qt::Key_Right, 0, 2, 502}};
  for (const Move& m : moves) {
    SCOPED_TRACE(m.id);
    ASSERT_TRUE(drawnAhead(summary));
    vireo::Frames::pump();
    const qint64 drawn = LinesText::textsDrawnInPaint();
    const qint64 measured = LinesText::heightsMeasuredHere();
    press(m.key);
    for (int i = 0; i < 2; ++i) vireo::Frames::pump();
    ASSERT_EQ(std::pair(home->focusedRow, home->focusedColumn), std::pair(m.row, m.column));
    EXPECT_EQ(summary->title()->text(), QStringLiteral("Ahead %1 %2").arg(m.id).arg(token));
    EXPECT_TRUE(summary->description()->isVisible());
    EXPECT_GT(summary->description()->height(), summary->description()->lineHeight());
    EXPECT_EQ(LinesText::textsDrawnInPaint(), drawn);
    EXPECT_EQ(LinesText::heightsMeasuredHere(), measured);
  }
  EXPECT_GT(summary->textsPrepared(), 0);

  // At rest: nothing left to draw, and nothing painted.
  ASSERT_TRUE(drawnAhead(summary));
  ASSERT_TRUE(testenv::waitForQuiet(nav->window(), {}, 10, [] { vireo::Frames::pump(); }));
  testenv::PaintWatch watch(nav->window());
  for (int i = 0; i < 20; ++i) {
    vireo::Frames::pump();
    QCoreApplication::processEvents();
  }
  EXPECT_TRUE(watch.widgets.isEmpty());
  EXPECT_FALSE(summary->preparing());
}

// The key's own frame starts no drawing ahead: the summaries one arrow further are asked
// for once the frame is shown, so that the key's rebuild and paint share no core with them.
TEST_F(ClassicHome, TheSummariesAheadAreAskedForAfterTheKeysFrame) {
  vireo::FakeClock clock;
  serveNamed();
  HomeState* home = openHome();
  ASSERT_TRUE(home && home->loaded);
  MovieShortDetailWidget* summary = home->slidesArea()->summary();
  keys({Qt::Key_Down, Qt::Key_Down});
  ASSERT_EQ(home->focusedRow, 0);
  for (const int key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down}) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(drawnAhead(summary));
    vireo::Frames::pump();
    const int prepared = summary->textsPrepared();
    press(key);  // the key and its rebuild
    EXPECT_FALSE(summary->preparing());
    vireo::Frames::pump();  // its frame, then what comes after it
    EXPECT_TRUE(summary->preparing());
    ASSERT_TRUE(drawnAhead(summary));
    EXPECT_GT(summary->textsPrepared(), prepared);
  }
}

// Keys faster than the drawing ahead: each shows its own poster's summary, drawn in its frame
// where it was not drawn ahead yet, and what arrives later changes nothing shown.
TEST_F(ClassicHome, KeysFasterThanTheDrawingAheadShowTheirOwnSummary) {
  vireo::FakeClock clock;
  const QString token = serveNamed();
  HomeState* home = openHome();
  ASSERT_TRUE(home && home->loaded);
  MovieShortDetailWidget* summary = home->slidesArea()->summary();
  keys({Qt::Key_Down, Qt::Key_Down});
  ASSERT_TRUE(drawnAhead(summary));
  for (const int key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}) {
    press(key);
    vireo::Frames::pump();  // no event in between: the drawing ahead hands nothing back
  }
  ASSERT_EQ(home->focusedColumn, 3);
  EXPECT_EQ(summary->title()->text(), QStringLiteral("Ahead 503 %1").arg(token));
  EXPECT_TRUE(summary->preparing());
  const QImage shown = summary->grab().toImage();
  ASSERT_TRUE(drawnAhead(summary));
  vireo::Frames::pump();
  EXPECT_EQ(summary->title()->text(), QStringLiteral("Ahead 503 %1").arg(token));
  EXPECT_TRUE(summary->grab().toImage() == shown);
}

// The home closing while its summary draws ahead: the drawing ends on its own and what it
// hands back finds no summary to count in.
TEST_F(ClassicHome, ClosingWhileTheSummaryDrawsAheadIsSafe) {
  vireo::FakeClock clock;
  serveNamed();
  HomeState* home = openHome();
  ASSERT_TRUE(home && home->loaded);
  QPointer<MovieShortDetailWidget> summary = home->slidesArea()->summary();
  keys({Qt::Key_Down, Qt::Key_Down});
  vireo::Frames::pump();
  ASSERT_TRUE(summary->preparing());
  ASSERT_GT(MovieShortDetailWidget::drawingsAhead(), 0);
  nav->setHome(vireo::make<Home>(kColor));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(summary.isNull());
  // Its drawing is still under way or its hand-back queued: either ends with no page.
  EXPECT_TRUE(testenv::waitUntil([] {
    QCoreApplication::processEvents();
    return MovieShortDetailWidget::drawingsAhead() == 0;
  }));
}

// A move along a row binds the tiles of that row again and of no other: the rows the
// focus neither left nor entered show what they showed.
TEST_F(ClassicHome, AMoveAlongARowBindsThatRowAlone) {
  serve(false);
  HomeState* home = openHome();
  ASSERT_TRUE(home);
  keys({Qt::Key_Down, Qt::Key_Down});
  ASSERT_EQ(home->focusedRow, 0);
  MoviesWidget* focused = home->genreRowAt(0);
  MoviesWidget* other = home->genreRowAt(1);
  ASSERT_TRUE(focused && other && other->tileAt(0));
  struct Case {
    int key;
    bool focusedBinds, otherBinds;
  };
  // Along row 0; down into row 1 (both rows change); along row 1.
  const Case cases[] = {{Qt::Key_Right, true, false}, {Qt::Key_Down, true, true}, {Qt::Key_Right, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const int before0 = focused->bindings(), before1 = other->bindings();
    press(c.key);
    EXPECT_EQ(focused->bindings() > before0, c.focusedBinds);
    EXPECT_EQ(other->bindings() > before1, c.otherBinds);
  }
  // The tiles show the focus where it is.
  EXPECT_EQ(home->focusedRow, 1);
  EXPECT_EQ(home->focusedColumn, 1);
  ASSERT_TRUE(other->tileAt(1) && focused->tileAt(1));
  EXPECT_TRUE(other->tileAt(1)->focused());
  EXPECT_FALSE(other->tileAt(0)->focused());
  EXPECT_FALSE(focused->tileAt(1)->focused());
}

// A focus move's own frames repaint the summary's parts and the two tiles whose focus
// changed, over what the background showed: the picture keeps showing until the new one is
// composed, and nothing is decoded for a cover and a poster shown before.
TEST_F(ClassicHome, AFocusMoveRepaintsTheSummaryAndTheTwoTilesOnly) {
  vireo::FakeClock clock;  // the slides do not turn and the tiles' focus does not move
  HomeState* home = openOnSeenCovers();
  ASSERT_TRUE(home);
  MoviesWidget* row = home->genreRowAt(0);
  ASSERT_TRUE(row && row->tileAt(0) && row->tileAt(1));
  const qint64 decodes = vireo::ImageCache::instance().decodes();
  const QImage before = nav->window()->grab().toImage();
  const QRect picture(home->background()->mapTo(nav->window(), home->background()->pictureRect().topLeft()),
                      home->background()->pictureRect().size());

  testenv::PaintWatch watch(nav->window());
  press(Qt::Key_Right);
  ASSERT_EQ(home->focusedColumn, 1);
  // Frames only: the composed picture is handed over by a later event.
  for (int i = 0; i < 2; ++i) vireo::Frames::pump();

  EXPECT_TRUE(watch.paintedInside(row->tileAt(0)));
  EXPECT_TRUE(watch.paintedInside(row->tileAt(1)));
  EXPECT_TRUE(watch.paintedInside(home->slidesArea()->summary()));
  QRegion expected;
  auto add = [&](const QWidget* w) { expected += QRect(w->mapTo(nav->window(), QPoint()), w->size()); };
  add(row->tileAt(0));
  add(row->tileAt(1));
  for (const QWidget* w : home->slidesArea()->summary()->findChildren<QWidget*>())
    if (w->isVisible()) add(w);
  const QRect outside = watch.exactly.subtracted(expected).boundingRect();
  EXPECT_TRUE(outside.isEmpty()) << "painted " << outside.x() << "," << outside.y() << " " << outside.width() << "x"
                                 << outside.height();
  EXPECT_EQ(vireo::ImageCache::instance().decodes(), decodes);
  // The first cover still shows in the picture's part, right of the summary's text.
  const QImage shown = nav->window()->grab().toImage();
  const QPoint probe(picture.right() - 10, picture.top() + 10);
  EXPECT_EQ(shown.pixelColor(probe), before.pixelColor(probe));
  EXPECT_GT(shown.pixelColor(probe).red(), shown.pixelColor(probe).green());
}

// Records the clip each picture is drawn under, in device pixels: the window's clip for
// the paint (what Qt hands the widget) narrowed by the painter's own.
class ClipRecorder : public QPaintEngine {
 public:
  ClipRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
  QList<QRegion> clips;
  QRegion system;
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { record(); }
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override { record(); }
  Type type() const override { return QPaintEngine::User; }

 private:
  void record() {
    system = systemClip();
    QRegion clip = system;
    if (painter()->hasClipping()) clip &= painter()->deviceTransform().map(painter()->clipRegion());
    clips.append(clip);
  }
};

class RecordingDevice : public QPaintDevice {
 public:
  explicit RecordingDevice(QSize size) : size_(size) {}
  mutable ClipRecorder engine;
  QPaintEngine* paintEngine() const override { return &engine; }

 protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth: return size_.width();
      case PdmHeight: return size_.height();
      case PdmDepth: return 32;
      case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
      default: return QPaintDevice::metric(m);
    }
  }

 private:
  QSize size_;
};

// A frame that changes a tile or a text besides the fade hands the background a clip in
// pieces: each copy and blend of the window-sized pictures is made under one rectangle,
// so none goes span by span through the raster engine's worker threads; at rest and
// mid-fade, the pieces together covering all that was asked for.
TEST_F(ClassicHome, TheBackgroundDrawsAClipInPiecesOneRectangleAtATime) {
  HomeState* home = openOnSeenCovers();
  ASSERT_TRUE(home);
  FocusBackground* background = home->background();
  const QRect box = background->pictureRect();
  // A tile's corner over the picture, a text over the shades and one across both.
  const QRegion dirty = QRegion(box.left() + 40, 30, 120, 80) + QRegion(10, 60, 100, 40) +
                        QRegion(box.left() - 30, box.bottom() - 20, 90, 60);
  ASSERT_GT(dirty.rectCount(), 1);
  auto check = [&](const char* what) {
    RecordingDevice device(background->size());
    background->render(&device, QPoint(), dirty, QWidget::RenderFlags());
    const ClipRecorder& r = device.engine;
    ASSERT_FALSE(r.clips.isEmpty()) << what;
    ASSERT_GT(r.system.rectCount(), 1) << what << ": the clip Qt handed over was not in pieces";
    QRegion covered;
    for (const QRegion& clip : r.clips) {
      EXPECT_LE(clip.rectCount(), 1) << what;
      covered += clip;
    }
    // The region's corner is drawn at the device's.
    EXPECT_EQ(covered, dirty.translated(-dirty.boundingRect().topLeft())) << what;
  };
  check("at rest");
  press(Qt::Key_Right);
  ASSERT_TRUE(testenv::waitUntil([&] { return !background->composing(); }));
  check("fading");
  ASSERT_TRUE(settleBackground(background));
  check("faded in");
}

TEST_F(ClassicHome, BarLimitsAndOkPerColumn) {
  struct Case {
    int column;
    QString top;  // the screen on top after OK
    int depth;
  };
  const std::vector<Case> cases = {{0, "Search", 2}, {1, "Home", 1}, {2, "Movies", 1}, {3, "Series", 1},
                                   {4, "Home", 1},   {5, "Home", 1}, {6, "Home", 1},   {7, "Home", 1}};
  serve();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    HomeState* home = openHome();
    ASSERT_TRUE(home);
    EXPECT_EQ(home->focusedRow, -2);
    EXPECT_EQ(home->focusedColumn, 1);
    press(Qt::Key_Left);
    for (int i = 0; i < c.column; ++i) press(Qt::Key_Right);
    EXPECT_EQ(home->focusedColumn, c.column);
    EXPECT_EQ(home->bar()->tabFocused(c.column), c.column < 4);
    press(Qt::Key_Return);
    EXPECT_EQ(topType(), c.top);
    EXPECT_EQ(nav->depth(), c.depth);
  }
  HomeState* home = openHome();
  vireo::PrintCapture out;
  for (int i = 0; i < 9; ++i) press(Qt::Key_Right);
  EXPECT_EQ(home->focusedColumn, 7);
  EXPECT_EQ(out.lines().count(QStringLiteral("playing sound ")), 3);  // from 1: six moves, three limits
  press(Qt::Key_Up);
  EXPECT_EQ(out.lines().count(QStringLiteral("playing sound ")), 4);
}

TEST_F(ClassicHome, OkOpensByTypeAndSlidesAfter50Ms) {
  vireo::FakeClock clock;
  serve();
  HomeState* home = openHome();
  ASSERT_TRUE(home);
  keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Return});
  EXPECT_EQ(topType(), QStringLiteral("Serie"));  // Action's second poster is a series
  nav->pop();
  press(Qt::Key_Right);
  press(Qt::Key_Return);
  EXPECT_EQ(topType(), QStringLiteral("Movie"));
  nav->pop();
  keys({Qt::Key_Up, Qt::Key_Return});
  EXPECT_EQ(topType(), QStringLiteral("ChannelDetail"));
  nav->pop();
  // The slide with both a channel and a poster: both open, the channel's page first.
  keys({Qt::Key_Up, Qt::Key_Right, Qt::Key_Right});
  home->setState([&] { home->slideIndex = 2; });
  press(Qt::Key_Return);
  EXPECT_EQ(nav->depth(), 1);
  clock.advance(49);
  EXPECT_EQ(nav->depth(), 1);
  clock.advance(1);
  ASSERT_EQ(nav->depth(), 3);
  EXPECT_EQ(nav->routes()[1]->screen->typeName(), QStringLiteral("ChannelDetail"));
  EXPECT_EQ(topType(), QStringLiteral("Movie"));
}

// Enter twice fast on the slide opens its pages once.
TEST_F(ClassicHome, EnterTwiceFastOnASlideOpensItOnce) {
  vireo::FakeClock clock;
  serve();
  HomeState* home = openHome();
  ASSERT_TRUE(home);
  press(Qt::Key_Down);
  home->setState([&] { home->slideIndex = 2; });
  press(Qt::Key_Return);
  clock.advance(20);
  press(Qt::Key_Return);
  clock.advance(500);
  ASSERT_EQ(nav->depth(), 3);
  EXPECT_EQ(nav->routes()[1]->screen->typeName(), QStringLiteral("ChannelDetail"));
  EXPECT_EQ(topType(), QStringLiteral("Movie"));
}

TEST_F(ClassicHome, HeldEnterOpensOnePage) {
  serve();
  HomeState* home = openHome();
  ASSERT_TRUE(home);
  keys({Qt::Key_Left});
  QKeyEvent first(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
  QWidget* target = home->findChild<vireo::Focus*>();
  QApplication::sendEvent(target, &first);
  QApplication::sendEvent(target, &repeat);
  EXPECT_EQ(nav->depth(), 2);
}

TEST_F(ClassicHome, TryAgainPanelAndItsKeys) {
  server().setContent("/first/", 500, "{}");
  HomeState* home = openHome();
  ASSERT_TRUE(home);
  EXPECT_TRUE(home->errorVisible);
  EXPECT_FALSE(home->loaded);
  EXPECT_TRUE(home->_tryAgainWidget()->isVisible());
  EXPECT_EQ(home->_tryAgainWidget()->hint(), QStringLiteral("Check your Internet connection and try again!"));
  // Its sizes in pixels: 25, 15 and the button's 12.
  EXPECT_DOUBLE_EQ(home->_tryAgainWidget()->titlePx(), 25);
  EXPECT_DOUBLE_EQ(home->_tryAgainWidget()->hintPx(), 15);
  EXPECT_DOUBLE_EQ(home->_tryAgainWidget()->button()->labelPx(), 12);
  press(Qt::Key_Down);
  EXPECT_TRUE(home->_tryAgainWidget()->button()->focusedLook());
  press(Qt::Key_Up);
  EXPECT_EQ(home->focusedRow, -2);
  EXPECT_EQ(home->focusedColumn, 0);  // Search
  press(Qt::Key_Down);
  serve();
  press(Qt::Key_Return);
  ASSERT_TRUE(testenv::waitUntil([&] { return home->loaded; }));
  EXPECT_EQ(home->rows.size(), 3);
  EXPECT_EQ(requests("/first/"), 2);
}

TEST_F(ClassicHome, ABodyThatDoesNotDecodeShowsThePanel) {
  server().setContent("/first/", 200, "{\"genres\": 5");
  HomeState* home = openHome();
  ASSERT_TRUE(home);
  EXPECT_TRUE(home->errorVisible);
}

// A double click on "Search" opens one search page.
TEST_F(ClassicHome, SearchTappedTwiceQuicklyOpensOnePage) {
  vireo::FakeClock clock;
  serve();
  HomeState* home = openHome();
  ASSERT_TRUE(home);
  home->bar()->tapTab(0);
  clock.advance(80);
  home->bar()->tapTab(0);
  clock.advance(400);
  EXPECT_EQ(topType(), QStringLiteral("Search"));
  EXPECT_EQ(nav->depth(), 2);
}

TEST_F(ClassicHome, TapsOnTheBarTheArrowAndTryAgain) {
  vireo::FakeClock clock;
  serve();
  HomeState* home = openHome();
  ASSERT_TRUE(home);
  keys({Qt::Key_Down, Qt::Key_Down});
  home->upArrow()->onTap();
  EXPECT_EQ(home->focusedRow, -1);
  // "Home" on the home does nothing; "Movie" replaces it 200 ms later.
  home->bar()->tapTab(1);
  clock.advance(300);
  EXPECT_EQ(topType(), QStringLiteral("Home"));
  home->bar()->tapTab(2);
  EXPECT_TRUE(home->bar()->tabFocused(2));
  clock.advance(199);
  EXPECT_EQ(topType(), QStringLiteral("Home"));
  clock.advance(1);
  EXPECT_EQ(topType(), QStringLiteral("Movies"));
  EXPECT_EQ(nav->depth(), 1);

  server().setContent("/first/", 500, "{}");
  home = openHome();
  ASSERT_TRUE(home->errorVisible);
  serve();
  home->tapTryAgain();
  EXPECT_EQ(home->focusedRow, -1);
  clock.advance(100);
  ASSERT_TRUE(testenv::waitUntil([&] { return home->loaded; }));
  EXPECT_EQ(home->focusedRow, -2);
}

// As a user's taps come through the window: with the focus in the rows, the up arrow takes
// its tap (the focus to the carousel, the column kept) and where a tab stood nothing
// answers; with the bar shown again, every tab answers its own tap.
TEST_F(ClassicHome, TapsReachWhatShows) {
  serve();
  HomeState* home = openHome();
  ASSERT_TRUE(home && home->loaded);
  vireo::FakeClock clock;
  QWidget* window = nav.get();
  QList<QPoint> tabPlaces;
  for (skin::BarItem* tab : home->bar()->pills()) tabPlaces.append(tab->mapTo(window, tab->rect().center()));
  keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right});
  ASSERT_EQ(home->focusedRow, 1);
  ASSERT_EQ(home->focusedColumn, 1);
  for (const QPoint& at : tabPlaces) {
    testenv::tapThroughWindow(window, at);
    home->flushBuild();
    EXPECT_EQ(home->focusedRow, 1);
  }
  clock.advance(500);
  EXPECT_EQ(nav->depth(), 1);
  EXPECT_EQ(top<HomeState>(), home);

  testenv::tapThroughWindow(home->upArrow(), home->upArrow()->rect().center());
  home->flushBuild();
  EXPECT_EQ(home->focusedRow, -1);
  EXPECT_EQ(home->focusedColumn, 1);
  for (skin::BarItem* tab : home->bar()->pills()) {
    SCOPED_TRACE(tab->objectName().toStdString());
    testenv::tapThroughWindow(tab, tab->rect().center());
    EXPECT_TRUE(tab->isFocusedLook());
  }
}

// Down into row 0 shows row 0 whole, also after a pointer scrolled the list of rows past it
// (the up arrow's tap on a lower row, the wheel); a list not scrolled does not move.
TEST_F(ClassicHome, RowZeroInViewWhenEntered) {
  enum class Away { None, UpArrow, Wheel };
  const struct {
    const char* name;
    Away away;
  } cases[] = {{"list not scrolled", Away::None}, {"up arrow tapped on row 2", Away::UpArrow}, {"wheel", Away::Wheel}};
  serve();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HomeState* home = openHome();
    ASSERT_TRUE(home && home->loaded);
    vireo::ItemList* list = home->rowsList();
    keys({Qt::Key_Down});
    if (c.away == Away::UpArrow) {
      keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down});
      ASSERT_EQ(home->focusedRow, 2);
      testenv::tapThroughWindow(home->upArrow(), home->upArrow()->rect().center());
      home->flushBuild();
    }
    if (c.away == Away::Wheel) {
      const QPointF at = QRectF(list->rect()).center();
      QWheelEvent e(at, list->mapToGlobal(at), QPoint(0, -200), QPoint(0, -200), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
      QApplication::sendEvent(list, &e);
    }
    ASSERT_EQ(home->focusedRow, -1);
    const double before = list->offset();
    ASSERT_EQ(before > list->itemStart(0), c.away != Away::None) << before;
    keys({Qt::Key_Down});
    ASSERT_EQ(home->focusedRow, 0);
    EXPECT_TRUE(testenv::wholeInView(list, 0));
    if (c.away == Away::None) {
      EXPECT_EQ(list->offset(), before);
    }
  }
}

// A vertical wheel turn over a poster of row 0, as the window brings it, scrolls the list of
// rows; the row under the pointer and the focus stay.
TEST_F(ClassicHome, TheWheelOverAPosterScrollsTheRows) {
  serve();
  for (const bool inRows : {false, true}) {
    SCOPED_TRACE(inRows ? "focus in row 0" : "focus on the bar");
    HomeState* home = openHome();
    ASSERT_TRUE(home && home->loaded);
    if (inRows) keys({Qt::Key_Down, Qt::Key_Down});
    const int focusRow = home->focusedRow;
    ASSERT_EQ(focusRow, inRows ? 0 : -2);
    vireo::ItemList* list = home->rowsList();
    ASSERT_TRUE(list->itemWidget(0));
    EXPECT_TRUE(testenv::aTurnDownOverATileScrollsTheRows(list, list->itemWidget(0)->findChild<vireo::ItemList*>()));
    EXPECT_EQ(home->focusedRow, focusRow);
  }
}

TEST_F(ClassicHome, BackLeavesForTheLauncher) {
  serve();
  HomeState* home = openHome();
  ASSERT_TRUE(home);
  press(Qt::Key_Escape);
  ASSERT_TRUE(testenv::waitUntil([&] { return topType() == QStringLiteral("AndroidTVLauncher2"); }));
  EXPECT_EQ(nav->depth(), 1);
}

// A late answer for a home that has closed changes nothing.
TEST_F(ClassicHome, ALateAnswerAfterCloseChangesNothing) {
  serve();
  server().failPath(server().contentPath("/first/"), {fixture::FailKind::SlowBody, 200, 600});
  HomeState* home = openHome(false);
  ASSERT_TRUE(home);
  ASSERT_TRUE(testenv::waitUntil([&] { return requests("/first/") == 1; }));
  QPointer<HomeState> watch(home);
  HomeState* second = openHome(false);
  ASSERT_TRUE(testenv::waitUntil([&] { return !watch; }));
  // Both answers come; only the open home shows one, once.
  ASSERT_TRUE(testenv::waitUntil([&] { return second->loaded; }));
  QTest::qWait(100);
  EXPECT_EQ(requests("/first/"), 2);
  EXPECT_EQ(second->loadCount(), 1);
  EXPECT_EQ(second->rows.size(), 3);
}

}  // namespace
