// A picture's download is the picture client's business, beside the UI thread: a row of
// logos arriving must not cost the UI thread the replies' own steps (headers, pieces,
// their end and deletion), only the hand-over of what arrived.
#include <gtest/gtest.h>

#include <QImage>
#include <QNetworkReply>
#include <QThread>

#include <fixture_server.h>
#include <vireo/network_image.h>

#include "test_env.h"

namespace {

// Counts the events the UI thread delivers to network replies (an application's event
// filter sees only the UI thread's events).
class ReplyEvents : public QObject {
 public:
  int count = 0;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (QThread::currentThread() == qApp->thread() && qobject_cast<QNetworkReply*>(o)) ++count;
    return QObject::eventFilter(o, e);
  }
};

TEST(PictureFetchThread, RepliesAreHandledBesideTheUiThread) {
  const QString images = testenv::scratchDir();
  for (int i = 0; i < 6; ++i) {
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(QColor::fromHsv(i * 50, 200, 200));
    ASSERT_TRUE(img.save(images + QStringLiteral("/logo%1.png").arg(i), "PNG"));
  }
  fixture::Options o;
  o.https = false;
  o.imagesDir = images.toStdString();
  fixture::Server server(o);
  ASSERT_TRUE(server.start());
  const QString base = QString::fromStdString(server.httpBase());

  ReplyEvents events;
  qApp->installEventFilter(&events);
  QWidget window;
  window.resize(400, 100);
  window.show();
  // A row of logos, and one whose address the server does not know.
  std::vector<vireo::NetworkImage*> shown;
  for (int i = 0; i <= 6; ++i) {
    auto* img = new vireo::NetworkImage(&window);
    img->setGeometry(i * 50, 0, 40, 30);
    img->show();
    img->setSource(base + (i < 6 ? QStringLiteral("/images/logo%1.png").arg(i) : QStringLiteral("/images/none.png")));
    shown.push_back(img);
  }
  const bool settled = testenv::waitUntil(
      [&] {
        return std::all_of(shown.begin(), shown.end(), [](auto* s) { return s->isLoaded() || s->hasFailed(); });
      },
      30000);
  qApp->removeEventFilter(&events);
  ASSERT_TRUE(settled);

  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(shown[i]->isLoaded()) << "logo " << i;
    const QImage* held = vireo::ImageCache::instance().peek(
        shown[i]->source(), vireo::ImageShape::drawnAt(QSizeF(40, 30), shown[i]->devicePixelRatioF(), vireo::ImageFit::Cover));
    ASSERT_NE(held, nullptr) << "logo " << i;
    EXPECT_EQ(held->pixel(20, 15), QColor::fromHsv(i * 50, 200, 200).rgb()) << "logo " << i;
  }
  EXPECT_TRUE(shown[6]->hasFailed());
  EXPECT_EQ(events.count, 0) << "the UI thread handled the replies' events";
}

}  // namespace
