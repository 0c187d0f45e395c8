// Texts from the server are shown as written on every built screen: markup shows its
// brackets and an <img> names no picture that gets loaded.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>

#include <vireo/label.h>
#include <vireo/network_image.h>

#include "Brisolt/Screens/Details/movie_detail_screen.h"
#include "Brisolt/Screens/Details/tv_detail_screen.h"
#include "Components/snack_bar.h"
#include "Korvane/Screens/Details/movie_detail_screen.h"
#include "Ostrel/Screens/channel_details_screen.h"
#include "Ostrel/Screens/skin.h"
#include "skins_env.h"

namespace {

// A parsed title would lose its tags on screen, yet QLabel::text() would still return them, so
// expectPlain also checks each label's format.
const QString kTitle = QStringLiteral("<b>x</b>");

// SetUp makes the picture and the text that names it, and expectPlain then inspects each screen's
// widget tree.
class ServerText : public skintest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // A big picture on disk: a label that parsed the description would grow to its size.
    const QString file = testenv::scratchDir() + QStringLiteral("/big.png");
    // 400 px is above the 300 px limit in expectPlain, so a label that drew this picture would
    // fail the height check.
    QImage big(400, 400, QImage::Format_RGB32);
    big.fill(Qt::red);
    // Without the file a parsed <img> would have no 400 px picture to draw, and the height check
    // could pass for the wrong reason.
    ASSERT_TRUE(big.save(file));
    description = QStringLiteral("<img src=\"file://%1\"> and <i>more</i>").arg(file);
  }

  // Everything the screen shows in labels and expandable texts.
  static QStringList shownTexts(const QWidget* root) {
    QStringList texts;
    // findChildren searches the whole subtree and ignores visibility, so text in a hidden label
    // counts as well.
    for (const QLabel* l : root->findChildren<QLabel*>()) texts.append(l->text());
    for (const vireo::ExpandableText* t : root->findChildren<vireo::ExpandableText*>()) texts.append(t->text());
    return texts;
  }

  // The screen shows `expected` literally, and no label reads markup or grew to a picture.
  static void expectPlain(const QString& screen, const QWidget* root, const QStringList& expected) {
    SCOPED_TRACE(screen.toStdString());
    const QStringList texts = shownTexts(root);
    // A substring is enough, so a page may put more text around the expected one; case matters.
    for (const QString& e : expected)
      EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return t.contains(e); }))
          << e.toStdString() << " not shown as written";
    for (const QLabel* l : root->findChildren<QLabel*>()) {
      // QLabel starts as Qt::AutoText, which guesses from the content, so every label under the
      // root has to be set to PlainText, even one whose text holds no markup now.
      EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->objectName().toStdString() << ": " << l->text().toStdString();
      EXPECT_LT(l->sizeHint().height(), 300) << l->objectName().toStdString();
    }
    // These have no text format to ask for here, so only the height they want at a width of 900 px
    // tells whether a picture got in.
    for (const vireo::ExpandableText* t : root->findChildren<vireo::ExpandableText*>())
      EXPECT_LT(t->heightForWidth(900), 300) << t->objectName().toStdString();
  }

  QString description;
};

TEST_F(ServerText, EveryBuiltScreenShowsServerTextAsWritten) {
  Poster poster;
  poster.id = 1;
  poster.title = kTitle;
  poster.description = description;
  Genre genre;
  genre.title = QStringLiteral("<i>g</i>");
  poster.genres = {genre};
  nav->setHome(vireo::make<Korvane::MovieDetailScreen>(poster));
  ASSERT_TRUE(top<Korvane::MovieDetailScreenState>());
  top<Korvane::MovieDetailScreenState>()->flushBuild();
  // The title is expected twice, as sent and in capitals (<B>X</B>), since the comparison is case
  // sensitive.
  expectPlain("Korvane movie page", nav->topState(), {kTitle, kTitle.toUpper(), description, "<i>g</i>"});

  Channel channel;
  channel.id = 2;
  channel.title = kTitle;
  channel.description = description;
  channel.classification = QStringLiteral("<u>PG</u>");
  Category category;
  category.title = QStringLiteral("<s>News</s>");
  channel.categories = {category};
  nav->setHome(vireo::make<Ostrel::ChannelDetailsScreen>(channel));
  ASSERT_TRUE(top<Ostrel::ChannelDetailsScreenState>());
  top<Ostrel::ChannelDetailsScreenState>()->flushBuild();
  expectPlain("Ostrel channel page", nav->topState(), {kTitle, description, "<u>PG</u>", "<s>News</s>"});

  nav->setHome(vireo::make<Brisolt::MovieDetailScreen>(poster));
  ASSERT_TRUE(top<Brisolt::MovieDetailScreenState>());
  top<Brisolt::MovieDetailScreenState>()->flushBuild();
  // Only the first 100 characters are required here; left() returns the whole text if it is
  // shorter.
  expectPlain("Brisolt movie page", nav->topState(), {kTitle, description.left(100), "<i>g</i>"});
  const QSize size = nav->size();
  // The width is set before the screen is made, so each pass builds the page at its own width:
  // 1280 is reported as wide, 800 as narrow.
  for (const int width : {1280, 800}) {
    nav->resize(width, 720);
    nav->setHome(vireo::make<Brisolt::TVDetailScreen>(channel));
    ASSERT_TRUE(top<Brisolt::TVDetailScreenState>());
    top<Brisolt::TVDetailScreenState>()->flushBuild();
    expectPlain(width > 800 ? "Brisolt TV page, wide" : "Brisolt TV page, narrow", nav->topState(),
                {kTitle, description, "<s>News</s>"});
  }
  // The shared movie page below is built at the size the navigator had before the loop.
  nav->resize(size);

  // The path carries the poster's id, 1, and the answer is in place before the page is opened.
  skintest::server().setContent("/role/by/poster/1/", 200, R"([{"id":1,"name":"<b>Cast</b>","type":"actor"}])");
  nav->setHome(vireo::make<Ostrel::MovieDetailsScreen>(poster));
  auto* moviePage = top<skin::MovieDetailsPageState>();
  ASSERT_TRUE(moviePage);
  // The cast arrives asynchronously; the build is flushed only once it is there, so that its name
  // can be found in a label.
  ASSERT_TRUE(testenv::waitUntil([&] { return moviePage->_castFuture.done; }));
  moviePage->flushBuild();
  expectPlain("shared movie page", nav->topState(), {kTitle, description, "<i>g</i>", "<b>Cast</b>"});

  QWidget host;
  host.resize(800, 600);
  auto* snack = new SnackBar(&host);
  snack->showMessage(description);
  expectPlain("snack bar", &host, {description});
}

}  // namespace
