// A picture that cannot be loaded shows the error icon where the picture would be: on the
// detail pages' header pictures, on every skin's poster tile and on the channel tile.
#include <QImage>

#include <vireo/network_image.h>
#include <vireo/paint.h>

#include "Brisolt/Screens/skin.h"
#include "Halvex/Screens/skin.h"
#include "Korvane/Screens/Details/newmoviedetail.h"
#include "Korvane/Screens/Details/newseriesdetail.h"
#include "Korvane/Screens/skin.h"
#include "Ostrel/Screens/skin.h"
#include "Quorrin/Screens/skin.h"
#include "details/actor_detail.h"
#include "details/channel_detail.h"
#include "details/channel_widget.h"
#include "details/detail_parts.h"
#include "details/movie.h"
#include "details/serie.h"
#include "details_env.h"
#include "skin/poster_tile.h"

namespace {

using namespace details;

const QColor kColor(0x33, 0x11, 0x22);

// The box around the pure white pixels of `img` (the error icon is the only white there).
QRect whiteArea(const QImage& img) {
  QRect box;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      if (c.red() >= 250 && c.green() >= 250 && c.blue() >= 250) box |= QRect(x, y, 1, 1);
    }
  return box;
}

Poster titled(const QString& image) {
  Poster p = details::poster(40, "Lanterns", "serie");
  p.image = image;
  return p;
}

template <class Page>
std::shared_ptr<const vireo::Screen> pageOf(const QString& image) {
  return vireo::make<Page>(kColor, titled(image));
}

class PictureErrors : public DetailsTest {
 public:
  // An address the server answers 404 for, one per case, so that none is a failure the
  // image cache already knows.
  QString missing(int n) {
    const std::string path = "/pictures/" + std::to_string(n) + ".png";
    server->setAnswer(path, 404, "not here", "text/plain");
    return QString::fromStdString(server->httpBase() + path);
  }
  vireo::NetworkImage* headerImageOn(std::shared_ptr<const vireo::Screen> screen) {
    window->nav->push(std::move(screen));
    vireo::State* s = top();
    s->flushBuild();
    if (auto* serie = qobject_cast<SerieState*>(s)) return serie->header()->image();
    if (auto* movie = qobject_cast<MovieState*>(s)) return movie->header()->image();
    return s->findChild<vireo::NetworkImage*>(qobject_cast<ChannelDetailState*>(s) ? QStringLiteral("channelImage")
                                                                                   : QStringLiteral("actorPicture"));
  }
};

TEST_F(PictureErrors, TheErrorIconTakesThePicturesPlace) {
  // What shows a picture from an address: the widget and where in it the picture lies.
  using Opener = std::function<std::pair<QWidget*, QRectF>(PictureErrors&, const QString& address)>;
  struct Case {
    const char* name;
    Opener open;
    const char* address;  // none: one the server answers 404 for; "": the record has none
  };
  auto header = [](std::function<std::shared_ptr<const vireo::Screen>(const QString&)> make) -> Opener {
    return [make](PictureErrors& t, const QString& address) -> std::pair<QWidget*, QRectF> {
      vireo::NetworkImage* image = t.headerImageOn(make(address));
      if (!image) return {nullptr, {}};
      EXPECT_TRUE(testenv::waitUntil([&] { return image->hasFailed(); }));
      return {image, QRectF(image->rect())};
    };
  };
  QWidget tileHost;
  tileHost.resize(300, 300);
  tileHost.show();
  // Every skin's poster tile.
  const auto tile = [&tileHost]<class Tile>() -> Opener {
    return [&tileHost](PictureErrors&, const QString& address) -> std::pair<QWidget*, QRectF> {
      auto* tile = new Tile(&tileHost);
      tile->setPoster(titled(address));
      tile->resize(skin::PosterTile::kWidth, skin::PosterTile::kHeight);
      tile->show();
      tile->grab();  // a tile asks for its picture when it is first painted
      EXPECT_TRUE(testenv::waitUntil([&] { return tile->imageStatus() == vireo::ImagePainter::Status::Failed; }));
      return {tile, tile->cardRect()};
    };
  };
  // The channel tile of the related-channels row and of Ostrel's live TV.
  const Opener channelTile = [&tileHost](PictureErrors&, const QString& address) -> std::pair<QWidget*, QRectF> {
    Channel c;
    c.id = 9;
    c.title = QStringLiteral("News 24");
    c.image = address;
    auto* tile = new ChannelWidget(false, c, &tileHost);
    tile->resize(ChannelWidget::kWidth, ChannelWidget::kWidth);
    tile->show();
    tile->grab();  // a tile asks for its picture when it is first painted
    EXPECT_TRUE(testenv::waitUntil([&] { return tile->image().status() == vireo::ImagePainter::Status::Failed; }));
    return {tile, tile->boxRect()};
  };
  const std::vector<Case> cases = {
      {"classic movie", header(pageOf<Movie>), nullptr},
      {"classic series", header(pageOf<Serie>), "ftp://127.0.0.1/x.png"},
      {"Korvane series", header(pageOf<Korvane::Serie>), nullptr},
      {"Korvane second movie", header(pageOf<Korvane::Movie>), "/etc/hostname"},
      {"Halvex series", header(pageOf<Halvex::Serie>), nullptr},
      {"Brisolt series", header(pageOf<Brisolt::Serie>), "file:///etc/hostname"},
      {"Quorrin series", header(pageOf<Quorrin::Serie>), nullptr},
      {"Ostrel series", header(pageOf<Ostrel::Serie>), nullptr},
      {"Ostrel series without a picture", header(pageOf<Ostrel::Serie>), ""},
      {"classic channel", header([](const QString& a) {
         Channel c;
         c.id = 9;
         c.title = QStringLiteral("News 24");
         c.image = a;
         return vireo::make<ChannelDetail>(c);
       }),
       nullptr},
      {"actor", header([](const QString& a) {
         Actor actor = details::actor(5, "Ann Lee");
         actor.image = a;
         return vireo::make<ActorDetail>(actor, kColor);
       }),
       "qrc:/x.png"},
      {"Korvane poster tile", tile.operator()<Korvane::MovieWidget>(), nullptr},
      {"Halvex poster tile", tile.operator()<Halvex::MovieWidget>(), "ftp://127.0.0.1/x.png"},
      {"Brisolt poster tile", tile.operator()<Brisolt::MovieWidget>(), nullptr},
      {"Quorrin poster tile", tile.operator()<Quorrin::MovieWidget>(), nullptr},
      {"Ostrel poster tile", tile.operator()<Ostrel::MovieWidget>(), nullptr},
      {"Ostrel poster tile without a picture", tile.operator()<Ostrel::MovieWidget>(), ""},
      {"channel tile", channelTile, nullptr},
      {"channel tile without a picture", channelTile, ""},
  };
  for (int i = 0; i < int(cases.size()); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const QString address = c.address ? QString::fromUtf8(c.address) : missing(i);
    const auto [shown, picture] = c.open(*this, address);
    ASSERT_TRUE(shown);
    const QRect icon = whiteArea(shown->grab().toImage());
    ASSERT_FALSE(icon.isEmpty()) << "no error icon";
    EXPECT_LE(icon.width(), vireo::kDefaultIconSize);
    EXPECT_LE(icon.height(), vireo::kDefaultIconSize);
    EXPECT_GE(icon.width(), vireo::kDefaultIconSize / 2);
    EXPECT_NEAR(QRectF(icon).center().x(), picture.center().x(), 2);
    EXPECT_NEAR(QRectF(icon).center().y(), picture.center().y(), 2);
  }
}

}  // namespace
