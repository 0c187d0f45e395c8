/*
 * Decides what one press to play does and keeps a second player from opening. PlayStep::play sends
 * the sources either to openLink or, filtered by playList, to open, which pushes the player
 * screen. The guard has two parts: a count shared by all pages, fed by the player's mount and
 * dispose calls, and a pending flag in each PlayStep. Separately, candidateUrls turns a stream URL
 * into the addresses to try.
 */
#include "player/play_rule.h"

#include <QRegularExpression>
#include <QUrl>

#include <vireo/http.h>
#include <vireo/platform.h>
#include <vireo/print.h>

namespace play_rule {
namespace {
// Both variables are shared by all pages and have no lock, so the functions here must run on one
// thread.
int openPlayers = 0;
bool pushing = false;

// A missing type becomes an empty string, matches no known type and so counts as playable.
QString typeOf(const Source& s) { return s.type.value_or(QString()); }
}  // namespace

bool keyMayPlay(const vireo::KeyEvent& key) { return !key.isRepeat; }

bool busy() { return pushing || openPlayers > 0; }

bool open(vireo::Navigator* nav, std::shared_ptr<const vireo::Screen> player, vireo::Transition t) {
  if (!nav || !player || busy()) return false;
  // Set around the push so that a play started from inside it finds busy() true.
  pushing = true;
  nav->push(std::move(player), t);
  pushing = false;
  return true;
}

void playerMounted() { ++openPlayers; }
void playerDisposed() {
  // Stops at zero: at -1 the next mounted player would bring the count to 0 and busy() would miss
  // it.
  if (openPlayers > 0) --openPlayers;
}

QString _convertUrlToMkvOrMp4forMovies(const QString& url, const QString& extension) {
  QString out = url;
  // The long form must go first, or the next line would consume its ".m3u8". With ".mkv",
  // "a/file-Transcode/playlist.m3u8" becomes "a/file.mkv".
  out.replace(QStringLiteral("/file-Transcode/playlist.m3u8"), QStringLiteral("/file") + extension);
  out.replace(QStringLiteral(".m3u8"), extension);
  return out;
}

QString _convertUrlToMkvOrMp4forSeries(const QString& url, const QString& extension) {
  static const QRegularExpression transcode(QStringLiteral("-Transcode/playlist\\.m3u8$"));
  static const QRegularExpression playlist(QStringLiteral("\\.m3u8"));
  // Only the first matching pattern is applied: with ".mp4", "a/ep1-Transcode/playlist.m3u8"
  // becomes "a/ep1.mp4" and "a/ep1.m3u8" becomes the same. A URL matching neither is returned
  // unchanged.
  for (const QRegularExpression* re : {&transcode, &playlist}) {
    if (!re->match(url).hasMatch()) continue;
    QString out = url;
    out.replace(*re, extension);
    return out;
  }
  return url;
}

bool needsProbe(const std::optional<Poster>& poster) {
  if (!poster || !poster->type) return false;
  return *poster->type == QLatin1String("movie") || *poster->type == QLatin1String("serie");
}

QStringList candidateUrls(const std::optional<Poster>& poster, const QString& url) {
  if (!vireo::webAddress(url)) return {};
  QStringList derived = {url};
  if (needsProbe(poster)) {
    // needsProbe was true, so the poster and its type both hold values.
    const bool movie = *poster->type == QLatin1String("movie");
    derived.clear();
    for (const QString& ext : {QStringLiteral(".mkv"), QStringLiteral(".mp4"), QStringLiteral(".ts")})
      derived.append(movie ? _convertUrlToMkvOrMp4forMovies(url, ext) : _convertUrlToMkvOrMp4forSeries(url, ext));
  }
  QStringList out;
  for (const QString& candidate : derived)
    if (const std::optional<QString> web = vireo::webAddress(candidate)) out.append(*web);
  return out;
}

bool goesToBrowser(const QList<Source>& sources) {
  if (sources.isEmpty()) return false;
  const QString type = typeOf(sources.first());
  return type == QLatin1String("youtube") || type == QLatin1String("embed");
}

QList<Source> playList(const QList<Source>& sources) {
  QList<Source> list;
  // An "embed" source after the first stays in. When play calls this, goesToBrowser was false, so
  // at least the first source remains.
  for (const Source& s : sources)
    if (typeOf(s) != QLatin1String("youtube")) list.append(s);
  return list;
}

bool openLink(const QString& url, bool report) {
  // One press, one browser: a link still on its way there takes no second press with it.
  if (vireo::UrlLauncher::launching()) return false;
  const QUrl u(url);
  if (!url.isEmpty() && vireo::UrlLauncher::canLaunch(u) && vireo::UrlLauncher::launch(u)) return true;
  if (report) vireo::print(QStringLiteral("Could not launch ") + url);
  return false;
}

Outcome PlayStep::play(vireo::Navigator* nav, const QList<Source>& sources, const MakePlayer& makePlayer,
                       const Lines& lines, vireo::Transition t) {
  if (busy()) return Outcome::Busy;
  if (sources.isEmpty()) {
    if (!lines.noSources.isEmpty()) vireo::print(lines.noSources);
    return Outcome::NoSources;
  }
  if (goesToBrowser(sources)) {
    // openLink returns false both for a link under way and for a refused one; asking here first
    // keeps Busy apart from BrowserRefused.
    if (vireo::UrlLauncher::launching()) return Outcome::Busy;
    return openLink(sources.first().url.value_or(QString()), lines.reportRefused) ? Outcome::Browser
                                                                                   : Outcome::BrowserRefused;
  }
  if (!open(nav, makePlayer(playList(sources)), t)) return Outcome::PlayerRefused;
  // Set only after a successful push: a refused one covers no page, so no uncovered() would follow
  // to clear the flag. The browser branch leaves it alone for the same reason.
  pending_ = true;
  return Outcome::Player;
}

bool PlayStep::push(vireo::Navigator* nav, std::shared_ptr<const vireo::Screen> player, vireo::Transition t) {
  // Here busy() is the member, which also looks at pending_.
  if (busy() || !open(nav, std::move(player), t)) return false;
  pending_ = true;
  return true;
}

}  // namespace play_rule
