// The classic channel page with the real video engine: the DASH page plays its manifest,
// a channel plays the link that was chosen, and one press opens one player.
#include <QTest>

#include "player_env.h"
#include "details/channel_detail.h"
#include "details/playweb.h"

namespace {

class ChannelPlay : public ptest::PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    vireo::Preferences::instance().setString("api_url", QString::fromStdString(server->httpBase()));
    vireo::Navigator::setAnimationsEnabled(false);
  }
  ChannelDetailState* page(QList<Source> sources) {
    Channel c;
    c.id = 42;
    c.title = QStringLiteral("Live");
    c.sources = std::move(sources);
    if (!window) window = std::make_unique<ptest::Window>(QSize(1280, 720));
    window->nav->push(vireo::make<ChannelDetail>(c));
    auto* s = qobject_cast<ChannelDetailState*>(window->nav->topState());
    EXPECT_TRUE(testenv::waitUntil([&] { return s->focusNode->hasFocus(); }));
    return s;
  }
  void key(int k) { testenv::pressKey(&window->view, k); }
  // Play, Down to row `index`, OK; then the player that opened.
  VideoPlayerScreenState* choose(int index, const QString& pageName) {
    key(Qt::Key_Return);
    for (int i = 0; i < index; ++i) key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_TRUE(testenv::waitUntil([&] { return window->topName() == pageName; }));
    return qobject_cast<VideoPlayerScreenState*>(window->nav->topState());
  }
};

TEST_F(ChannelPlay, TheDashPagePlaysItsManifestAndBackLeavesIt) {
  page({source(url("/media/long.mpd"), "dash"), source(url("/media/short.mp4"))});
  VideoPlayerScreenState* p = choose(1, "CustomPlayerFragment");
  ASSERT_TRUE(p);
  ASSERT_TRUE(testenv::waitUntil([&] { return p->_player && p->_player->isPlaying(); }, 20000));
  EXPECT_EQ(p->_player->currentUrl(), url("/media/long.mpd"));
  key(Qt::Key_Escape);
  EXPECT_TRUE(testenv::waitUntil([&] { return window->topName() == "ChannelDetail"; }));
}

TEST_F(ChannelPlay, AChannelPlaysTheChosenLinkAndASecondPlayOpensNothing) {
  ChannelDetailState* s = page({source(url("/media/long.mp4")), source(url("/media/short.mp4"))});
  VideoPlayerScreenState* p = choose(1, "VideoPlayer2");
  ASSERT_TRUE(p);
  ASSERT_TRUE(testenv::waitUntil([&] { return p->_player && p->_player->isPlaying(); }, 20000));
  EXPECT_EQ(p->_player->currentUrl(), url("/media/short.mp4"));
  // A late tap on the chooser under the open player.
  s->selectSource(0);
  testenv::waitUntil([] { return false; }, ChannelDetailState::kSelectMs + 200);
  EXPECT_EQ(window->nav->depth(), 3);
  EXPECT_EQ(window->topName(), "VideoPlayer2");
}

}  // namespace
