// The shared skin screens (app/skin/) know nothing of the rooms above them; the entry point
// hands them the launcher, the player, the classic home and the two shared views before the
// first screen.
#include "main.h"
#include "skin/skin_params.h"
#include "Classic/Screens/home.h"
#include "details/channels_widget.h"
#include "skin/genres_dialog.h"
#include "launcher/newhome2.h"
#include "player/play_rule.h"
#include "player/video_player.h"

namespace app {

void bindSkins() {
  skin::SkinRoutes& routes = skin::appRoutes();
  routes.launcher = [] { return vireo::make<AndroidTVLauncher2>(); };
  // The rooms' pages go back to the classic home.
  routes.home = [](QColor color) { return vireo::make<Home>(color); };
  routes.play = [](vireo::Navigator* nav, const skin::PlayRequest& r, vireo::Transition t) {
    return play_rule::open(nav, vireo::make<VideoPlayer2>(0, r.sources, r.videoId, r.poster, r.episode, r.season, r.seasons),
                           t);
  };
  routes.playTitle = [](vireo::Navigator* nav, const skin::PlayRequest& r, vireo::Transition t) {
    if (play_rule::busy() || r.sources.isEmpty()) return false;
    if (play_rule::goesToBrowser(r.sources)) {
      play_rule::openLink(r.sources.first().url.value_or(QString()));
      return false;
    }
    return play_rule::open(
        nav,
        vireo::make<VideoPlayer2>(0, play_rule::playList(r.sources), r.videoId, r.poster, r.episode, r.season, r.seasons),
        t);
  };
  skin::SkinViews& views = skin::appViews();
  views.channelsRow = [](QWidget* parent) -> skin::ChannelsRow* { return new ChannelsWidget(parent); };
  views.genrePicker = [](QWidget* parent) -> skin::GenrePicker* {
    return new GenresDialog({}, 0, {}, nullptr, {}, 0, false, parent);
  };
}

}  // namespace app
