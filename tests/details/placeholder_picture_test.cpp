// Pictures the server leaves out: an episode card shows the app's own placeholder under its
// veil (Ostrel's a person), a page of a poster without a cover shows the placeholder blurred
// behind it, and a channel without a picture shows nothing behind its page.
#include <QImage>
#include <QSet>
#include <QtMath>

#include <vireo/blur.h>
#include <vireo/network_image.h>
#include <vireo/platform.h>

#include "Brisolt/Screens/skin.h"
#include "Halvex/Screens/skin.h"
#include "Korvane/Screens/Details/newmoviedetail.h"
#include "Korvane/Screens/Details/newseriesdetail.h"
#include "Ostrel/Screens/skin.h"
#include "Quorrin/Screens/skin.h"
#include "details/channel_detail.h"
#include "details/movie.h"
#include "details/serie.h"
#include "details_env.h"
#include "page_maker.h"
#include "skin/style.h"

namespace {

using namespace details;

const QString kPlaceholder = QStringLiteral("assets/images/placeholder.png");
const QString kPerson = QStringLiteral("assets/images/user_placeholder.png");

int grey(QRgb px) { return qGray(px); }

// What `shown` holds inside `box` against `picture` fitted to cover the box under black of
// opacity `veil`. Compared only where the picture is even for `reach` pixels around (in the
// box's pixels), so that neither its scaling nor a blur of at most that reach changes the
// value there.
struct Comparison {
  int points = 0;
  QStringList misses;
  int darkest = 255, brightest = 0;  // of the values expected at the points compared
};
Comparison compare(const QImage& shown, const QRectF& box, const QImage& picture, qreal veil, int reach) {
  Comparison out;
  const QRectF target = vireo::fitRect(picture.size(), box, vireo::ImageFit::Cover);
  const qreal scale = picture.width() / target.width();
  const int r = static_cast<int>(std::ceil(reach * scale)) + 1;
  const int margin = reach + 12;  // clear of the rounded corners and the edges
  for (int y = qCeil(box.top()) + margin; y < box.bottom() - margin; y += 4)
    for (int x = qCeil(box.left()) + margin; x < box.right() - margin; x += 4) {
      const int sx = static_cast<int>((x + 0.5 - target.left()) * scale);
      const int sy = static_cast<int>((y + 0.5 - target.top()) * scale);
      if (sx - r < 0 || sy - r < 0 || sx + r >= picture.width() || sy + r >= picture.height()) continue;
      int lo = 255, hi = 0;
      for (int j = sy - r; j <= sy + r && hi - lo <= 3; ++j)
        for (int i = sx - r; i <= sx + r; ++i) {
          lo = std::min(lo, grey(picture.pixel(i, j)));
          hi = std::max(hi, grey(picture.pixel(i, j)));
        }
      if (hi - lo > 3) continue;
      const QRgb want = picture.pixel(sx, sy);
      const QRgb got = shown.pixel(x, y);
      const auto under = [&](int c) { return qRound(c * (1 - veil)); };
      ++out.points;
      out.darkest = std::min(out.darkest, under(grey(want)));
      out.brightest = std::max(out.brightest, under(grey(want)));
      if (std::abs(qRed(got) - under(qRed(want))) > 4 || std::abs(qGreen(got) - under(qGreen(want))) > 4 ||
          std::abs(qBlue(got) - under(qBlue(want))) > 4)
        out.misses
            << QStringLiteral("(%1,%2) shows %3, the picture %4").arg(x).arg(y).arg(grey(got)).arg(under(grey(want)));
    }
  return out;
}

// The picture shows where it is even, and it is not one flat colour there.
void expectPicture(const Comparison& c) {
  EXPECT_GE(c.points, 20);
  EXPECT_GE(c.brightest - c.darkest, 15) << "the points compared are all of one shade";
  EXPECT_TRUE(c.misses.isEmpty()) << c.misses.size() << " of " << c.points << " points differ, first "
                                  << c.misses.value(0).toStdString();
}

QImage asset(const QString& name) {
  QImage img(vireo::Assets::path(name));
  EXPECT_FALSE(img.isNull()) << name.toStdString();
  return img.convertToFormat(QImage::Format_RGB32);
}

class Placeholders : public DetailsTest {
 protected:
  static Poster show(std::optional<QString> cover = std::nullopt) {
    Poster p = poster(40, "Lanterns", "serie");
    Genre g;
    g.id = 5;
    g.title = "Drama";
    p.genres = {g};
    p.cover = std::move(cover);
    return p;
  }
  // Episodes without a title or a description: nothing is written over their pictures.
  static Episode bare(qint64 id, std::optional<QString> image = std::nullopt) {
    Episode e;
    e.id = id;
    e.image = std::move(image);
    return e;
  }
  SerieState* openSerie(const PageMaker& page, const QList<Season>& seasons) {
    setSeasons(40, seasons);
    setCast(40, {});
    setRelated("5", {});
    window->nav->push(page(show()));
    auto* s = qobject_cast<SerieState*>(top());
    EXPECT_TRUE(s);
    if (!s) return nullptr;
    EXPECT_TRUE(testenv::waitUntil([&] { return !s->seasonsLoading && !s->castLoading && !s->relatedLoading; }));
    s->flushBuild();
    return s;
  }
  static Comparison onCard(SerieState* s, int index, const QImage& picture) {
    QWidget* card = s->episodeRow()->cardAt(index);
    if (!card) return {};
    const skin::SeriePageLook& look = s->flags().look;
    const QRectF box(QPointF(EpisodeRow::kMargin, EpisodeRow::kMargin), QSizeF(look.episodeCard));
    return compare(overBlack(card), box, picture, skin::black(look.episodeVeilBlack).alphaF(), 2);
  }
};

// ---- episode cards

TEST_F(Placeholders, AnEpisodeWithoutAPictureShowsTheSkinsPlaceholder) {
  const struct {
    const char* name;
    PageMaker page;
    QString picture;
  } pages[] = {
      {"classic", pageOf<Serie>(), kPlaceholder},          {"Korvane", pageOf<Korvane::Serie>(), kPlaceholder},
      {"Halvex", pageOf<Halvex::Serie>(), kPlaceholder},   {"Brisolt", pageOf<Brisolt::Serie>(), kPlaceholder},
      {"Quorrin", pageOf<Quorrin::Serie>(), kPlaceholder}, {"Ostrel", pageOf<Ostrel::Serie>(), kPerson},
  };
  for (const auto& page : pages) {
    SCOPED_TRACE(page.name);
    // The second one's picture is an empty text: no picture either.
    SerieState* s = openSerie(page.page, {season(1, "S1", {bare(11), bare(12, QString()), bare(13)})});
    ASSERT_TRUE(s);
    const QImage picture = asset(page.picture);
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(i);
      expectPicture(onCard(s, i, picture));
    }
    window->nav->pop();
  }
}

// Cards are reused as the row changes: one that showed an episode's picture shows the
// placeholder for the next episode without one, and the picture again after.
TEST_F(Placeholders, AReusedCardSwitchesBetweenPictureAndPlaceholder) {
  QImage own(320, 180, QImage::Format_RGB32);
  own.fill(QColor(210, 140, 60));
  server->setAnswer("/pictures/own.png", 200, testenv::png(own).toStdString(), "image/png");
  const QString url = QString::fromStdString(server->httpBase()) + QStringLiteral("/pictures/own.png");
  SerieState* s = openSerie(pageOf<Brisolt::Serie>(),
                            {season(1, "S1", {bare(11, url), bare(12, url)}), season(2, "S2", {bare(21), bare(22)})});
  ASSERT_TRUE(s);
  const QImage placeholder = asset(kPlaceholder);
  // The card's middle, under the veil.
  const auto middle = [&] {
    QWidget* card = s->episodeRow()->cardAt(0);
    return card ? overBlack(card).pixel(card->rect().center()) : QRgb(0);
  };
  const qreal keep = 1 - skin::black(s->flags().look.episodeVeilBlack).alphaF();
  const QRgb ownUnder = qRgb(qRound(210 * keep), qRound(140 * keep), qRound(60 * keep));
  const auto showsOwn = [&] {
    const QRgb px = middle();
    return std::abs(qRed(px) - qRed(ownUnder)) <= 4 && std::abs(qBlue(px) - qBlue(ownUnder)) <= 4;
  };
  ASSERT_TRUE(testenv::waitUntil(showsOwn)) << "the episode's own picture never showed";
  const QSet<QWidget*> before{s->episodeRow()->cardAt(0), s->episodeRow()->cardAt(1)};

  // Season 2 on its chip, then season 1 again.
  press(Qt::Key_Down);
  press(Qt::Key_Right);
  press(Qt::Key_Return);
  s->flushBuild();
  ASSERT_EQ(s->seasonIndex, 1);
  EXPECT_TRUE(before.contains(s->episodeRow()->cardAt(0))) << "the row made new cards";
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    expectPicture(onCard(s, i, placeholder));
  }
  press(Qt::Key_Left);
  press(Qt::Key_Return);
  s->flushBuild();
  ASSERT_EQ(s->seasonIndex, 0);
  EXPECT_TRUE(testenv::waitUntil(showsOwn)) << "the placeholder stayed";
}

// ---- backdrops

TEST_F(Placeholders, APosterWithoutACoverHasThePlaceholderBehindItsPage) {
  const struct {
    const char* name;
    PageMaker page;
    std::optional<QString> cover;
    int sigma;
  } pages[] = {
      {"classic movie", pageOf<Movie>(), std::nullopt, 10},
      {"classic series", pageOf<Serie>(), QString(), 5},
      {"Korvane second movie", pageOf<Korvane::Movie>(), std::nullopt, 10},
  };
  setSeasons(40, {});
  setCast(40, {});
  setRelated("5", {});
  const QImage picture = asset(kPlaceholder);
  for (const auto& page : pages) {
    SCOPED_TRACE(page.name);
    window->nav->push(page.page(show(page.cover)));
    vireo::State* s = top();
    s->flushBuild();
    auto* backdrop = s->findChild<vireo::BlurredImage*>(QStringLiteral("backdrop"));
    ASSERT_TRUE(backdrop);
    ASSERT_TRUE(testenv::waitUntil([&] { return backdrop->isReady() && vireo::AnimatedValue::runningCount() == 0; }))
        << "no picture behind the page";
    // Even parts of the picture keep their shade through the blur (whose reach is about
    // 2.5 sigma), under the veil of black at half.
    expectPicture(compare(backdrop->grab().toImage(), QRectF(backdrop->rect()), picture, 0.5,
                          static_cast<int>(std::ceil(2.5 * page.sigma))));
    window->nav->pop();
  }
}

// The channel page names no placeholder: a channel without a picture has the black page
// under its veil behind it.
TEST_F(Placeholders, AChannelWithoutAPictureHasNothingBehindItsPage) {
  server->setContent("/channel/random//", 200, "[]");
  for (const std::optional<QString>& image : {std::optional<QString>(), std::optional<QString>(QString())}) {
    SCOPED_TRACE(image ? "empty" : "absent");
    Channel c;
    c.id = 9;
    c.title = QStringLiteral("News 24");
    c.image = image;
    window->nav->push(vireo::make<ChannelDetail>(c));
    vireo::State* s = top();
    s->flushBuild();
    auto* backdrop = s->findChild<vireo::BlurredImage*>(QStringLiteral("backdrop"));
    ASSERT_TRUE(backdrop);
    ASSERT_TRUE(testenv::waitUntil([&] { return backdrop->hasFailed(); }));
    EXPECT_TRUE(backdrop->source().isEmpty()) << backdrop->source().toStdString();
    const QImage shown = overBlack(backdrop);
    int brightest = 0;
    for (int y = 0; y < shown.height(); y += 3)
      for (int x = 0; x < shown.width(); x += 3) brightest = std::max(brightest, grey(shown.pixel(x, y)));
    EXPECT_LE(brightest, 2);
    window->nav->pop();
  }
}

}  // namespace
