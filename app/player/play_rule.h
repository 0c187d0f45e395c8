#pragma once
// How every page plays what the user picked: a first "youtube" or "embed" source goes to the
// system browser, anything else to a player that gets the sources the app can play.
// One player per press: a play is ignored while an earlier one is being pushed or its player
// is still open, and a key held down (auto-repeat) never plays.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include <vireo/keys.h>
#include <vireo/navigator.h>
#include <vireo/video.h>

#include "model/poster.h"
#include "model/source.h"

namespace play_rule {

// Whether this key may start a play at all; openers that act on keys ask first.
bool keyMayPlay(const vireo::KeyEvent& key);
// Pushes `player` unless a play is under way; true when it was pushed.
bool open(vireo::Navigator* nav, std::shared_ptr<const vireo::Screen> player, vireo::Transition t);
// A player is being pushed or is open.
bool busy();
// Kept by the player screen: one per mounted player.
void playerMounted();
void playerDisposed();

// True when the first source belongs in the browser rather than the player.
bool goesToBrowser(const QList<Source>& sources);
// The sources a player gets: all but the "youtube" ones, in order.
QList<Source> playList(const QList<Source>& sources);

// Opens an http or https link in the system browser. Anything else is not opened and,
// with `report`, prints "Could not launch " + the link. While an earlier link is still on
// its way to the browser, nothing is opened or printed.
bool openLink(const QString& url, bool report = true);

// The file variants of a stream URL for a movie (plain-text replacements).
QString _convertUrlToMkvOrMp4forMovies(const QString& url, const QString& extension);
// The file variants of a stream URL for a series episode (two patterns, first match).
QString _convertUrlToMkvOrMp4forSeries(const QString& url, const QString& extension);
// The candidates for the first source's URL, in probing order. A poster of type
// "movie" or "serie" gives the ".mkv", ".mp4" and ".ts" variants; anything else
// (channels have no poster) gives the URL itself, which is opened without a probe.
// Only web addresses are candidates: a path, "file:", "data:", "ftp:" or any other
// scheme gives none, so nothing the server names is probed or played from this machine.
QStringList candidateUrls(const std::optional<Poster>& poster, const QString& url);
bool needsProbe(const std::optional<Poster>& poster);

enum class Outcome { Busy, NoSources, Browser, BrowserRefused, Player, PlayerRefused };

// One per page that plays: remembers a play of this page from its push until the page is
// uncovered again (a push cannot be awaited), so a delayed tap after a key does not play twice.
class PlayStep {
 public:
  using MakePlayer = std::function<std::shared_ptr<const vireo::Screen>(QList<Source>)>;
  struct Lines {
    QString noSources;          // printed when there is nothing to play; empty: nothing printed
    bool reportRefused = true;  // "Could not launch " + link for a link that cannot be opened
  };

  bool busy() const { return pending_ || play_rule::busy(); }
  Outcome play(vireo::Navigator* nav, const QList<Source>& sources, const MakePlayer& makePlayer,
               const Lines& lines, vireo::Transition t = vireo::Transition::ZeroLength);
  // A player this page built for itself, under the same guard; true when it was pushed.
  bool push(vireo::Navigator* nav, std::shared_ptr<const vireo::Screen> player,
            vireo::Transition t = vireo::Transition::ZeroLength);
  // From the page's State::onUncovered.
  void uncovered() { pending_ = false; }

 private:
  bool pending_ = false;
  // While the page is open an engine waits for its player, which then opens without
  // waiting for an engine's start.
  std::shared_ptr<void> spareEngine_ = vireo::keepSpareVideoEngine();
};

}  // namespace play_rule
