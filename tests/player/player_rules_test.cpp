// The main player's pure rules: which file variants are probed, how tracks are filtered
// and named, how times and rates read.
#include <gtest/gtest.h>

#include <vireo/http.h>

#include "Components/icons.h"
#include "model/language_names.h"
#include "player/play_rule.h"
#include "player/video_player.h"

namespace {

using namespace play_rule;
using namespace player;

std::optional<Poster> posterOfType(std::optional<QString> type) {
  Poster p;
  p.type = std::move(type);
  return p;
}

struct CandidateCase {
  const char* name;
  std::optional<QString> type;  // none: no poster at all
  bool hasPoster;
  const char* url;
  std::vector<const char*> expected;
};

void PrintTo(const CandidateCase& c, std::ostream* os) { *os << c.name; }

class Candidates : public ::testing::TestWithParam<CandidateCase> {};

TEST_P(Candidates, AreDerivedFromTheFirstSourceInProbingOrder) {
  const CandidateCase& c = GetParam();
  const std::optional<Poster> poster = c.hasPoster ? posterOfType(c.type) : std::nullopt;
  QStringList expected;
  for (const char* e : c.expected) expected.append(QString::fromUtf8(e));
  EXPECT_EQ(candidateUrls(poster, QString::fromUtf8(c.url)), expected);
  if (!expected.isEmpty()) {
    EXPECT_EQ(needsProbe(poster), expected.size() == 3);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, Candidates,
    ::testing::Values(
        CandidateCase{"movie_transcode_playlist", QStringLiteral("movie"), true, "http://h/v/file-Transcode/playlist.m3u8",
                      {"http://h/v/file.mkv", "http://h/v/file.mp4", "http://h/v/file.ts"}},
        CandidateCase{"movie_plain_playlist", QStringLiteral("movie"), true, "http://h/v/movie.m3u8",
                      {"http://h/v/movie.mkv", "http://h/v/movie.mp4", "http://h/v/movie.ts"}},
        CandidateCase{"movie_file_unchanged", QStringLiteral("movie"), true, "http://h/media/a.mp4",
                      {"http://h/media/a.mp4", "http://h/media/a.mp4", "http://h/media/a.mp4"}},
        CandidateCase{"serie_transcode_ending", QStringLiteral("serie"), true,
                      "http://h/s/ep1-Transcode/playlist.m3u8",
                      {"http://h/s/ep1.mkv", "http://h/s/ep1.mp4", "http://h/s/ep1.ts"}},
        CandidateCase{"serie_plain_playlist", QStringLiteral("serie"), true, "http://h/s/ep1.m3u8",
                      {"http://h/s/ep1.mkv", "http://h/s/ep1.mp4", "http://h/s/ep1.ts"}},
        // The dot of ".m3u8" is a literal dot: "am3u8" is not a playlist ending.
        CandidateCase{"serie_dot_is_literal", QStringLiteral("serie"), true, "http://h/s/listam3u8x",
                      {"http://h/s/listam3u8x", "http://h/s/listam3u8x", "http://h/s/listam3u8x"}},
        // The transcode form only counts at the very end.
        CandidateCase{"serie_transcode_not_at_end", QStringLiteral("serie"), true,
                      "http://h/s/ep-Transcode/playlist.m3u8?x=1",
                      {"http://h/s/ep-Transcode/playlist.mkv?x=1", "http://h/s/ep-Transcode/playlist.mp4?x=1",
                       "http://h/s/ep-Transcode/playlist.ts?x=1"}},
        CandidateCase{"no_poster_plays_the_url", std::nullopt, false, "http://h/live/ch.m3u8",
                      {"http://h/live/ch.m3u8"}},
        CandidateCase{"other_type_plays_the_url", QStringLiteral("channel"), true, "http://h/live/ch.m3u8",
                      {"http://h/live/ch.m3u8"}},
        CandidateCase{"poster_without_type", std::nullopt, true, "http://h/x.m3u8", {"http://h/x.m3u8"}},
        // Only web addresses are probed or played.
        CandidateCase{"movie_file_address", QStringLiteral("movie"), true, "file:///v/file-Transcode/playlist.m3u8", {}},
        CandidateCase{"serie_path", QStringLiteral("serie"), true, "/s/ep1.m3u8", {}},
        CandidateCase{"channel_file_address", std::nullopt, false, "file:///etc/passwd", {}},
        CandidateCase{"channel_scheme_in_capitals", std::nullopt, false, "HTTP://h/live/ch.m3u8",
                      {"http://h/live/ch.m3u8"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WebAddresses, OnlyHttpAndHttpsWithAHostWrittenAsTheyAre) {
  const std::vector<std::pair<QString, std::optional<QString>>> cases = {
      {"http://h/a.mp4", "http://h/a.mp4"},
      {"https://h:8443/a.m3u8?k=1", "https://h:8443/a.m3u8?k=1"},
      {"HTTPS://h/A.mp4", "https://h/A.mp4"},
      {"HtTp://h/a", "http://h/a"},
      {"http://h/a film.mp4", "http://h/a film.mp4"},
      {" http://h/a", std::nullopt},
      {"\thttp://h/a", std::nullopt},
      {"http://h/a\n", std::nullopt},
      {"http://h/a\r\nX-Other: 1", std::nullopt},
      {"http://h/\x7f" "a", std::nullopt},
      {QStringLiteral("http://h/") + QChar(0) + QStringLiteral("a"), std::nullopt},
      {"file:///etc/passwd", std::nullopt},
      {"FILE:///etc/passwd", std::nullopt},
      {" file:///etc/passwd", std::nullopt},
      {"file://localhost/etc/passwd", std::nullopt},
      {"/etc/passwd", std::nullopt},
      {"etc/passwd", std::nullopt},
      {"data:video/mp4;base64,AAAA", std::nullopt},
      {"ftp://h/a.mp4", std::nullopt},
      {"lavf://file:///etc/passwd", std::nullopt},
      {"http:/etc/passwd", std::nullopt},
      {"http:///etc/passwd", std::nullopt},
      {"https:h/a", std::nullopt},
      {"http://", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(vireo::webAddress(text), expected) << text.toStdString();
}

TEST(LanguageNames, FollowTheTableCaseInsensitively) {
  const std::vector<std::pair<std::optional<QString>, QString>> cases = {
      {QStringLiteral("FRE"), QStringLiteral("French")},
      {QStringLiteral("eng"), QStringLiteral("English")},
      {QStringLiteral("spa"), QStringLiteral("Spanish")},
      {QStringLiteral("chi"), QStringLiteral("Chinese")},
      {QStringLiteral("zho"), QStringLiteral("Chinese")},
      {QStringLiteral("gla"), QStringLiteral("Gaelic (Scottish)")},
      {QStringLiteral("nob"), QStringLiteral("Norwegian Bokmål")},
      {QStringLiteral("ton"), QStringLiteral("Tongan")},
      {QStringLiteral("gre"), QStringLiteral("Greek")},
      {QStringLiteral("cat"), QStringLiteral("Catalan")},
      {QStringLiteral("vol"), QStringLiteral("Volapük")},
      {QStringLiteral("zul"), QStringLiteral("Zulu")},
      {QStringLiteral("aar"), QStringLiteral("Afar")},
      // Not in the table: the code as given, not lower-cased; audio tracks too.
      {QStringLiteral("xyz"), QStringLiteral("Subtitle (xyz)")},
      {QStringLiteral("XyZ"), QStringLiteral("Subtitle (XyZ)")},
      {QStringLiteral("deu"), QStringLiteral("Subtitle (deu)")},  // terminology form, not in the table
      {std::nullopt, QStringLiteral("Unknown")},
  };
  for (const auto& [code, name] : cases) EXPECT_EQ(getFullLanguageName(code), name) << code.value_or("<none>").toStdString();
}

TEST(FormatDuration, ShowsMinutesUnderAnHourAndHoursFromThenOn) {
  const qint64 s = 1000000;
  const std::vector<std::pair<qint64, QString>> cases = {
      {0, QStringLiteral("00:00")},
      {5 * s + 999999, QStringLiteral("00:05")},
      {(59 * 60 + 59) * s, QStringLiteral("59:59")},
      {3600 * s, QStringLiteral("01:00:00")},
      {(3600 + 61) * s, QStringLiteral("01:01:01")},
      {100 * 3600 * s, QStringLiteral("100:00:00")},
  };
  for (const auto& [us, text] : cases) EXPECT_EQ(_formatDuration(us), text) << us;
}

vireo::VideoTrack track(QString id, QString codec, std::optional<int> w = {}, std::optional<int> h = {},
                        QString lang = {}) {
  vireo::VideoTrack t;
  t.id = std::move(id);
  t.codec = std::move(codec);
  t.width = w;
  t.height = h;
  t.language = std::move(lang);
  return t;
}

TEST(TrackLists, KeepRealTracksAndOneVideoTrackPerCodecAndSize) {
  const QList<vireo::VideoTrack> video = {
      vireo::VideoTrack::autoTrack(), vireo::VideoTrack::noTrack(),
      track("1", "h264", 1920, 1080), track("2", "h264", 1920, 1080),  // same key: one item
      track("3", "hevc", 1920, 1080), track("4", "", 1280, 720),       // no codec
      track("5", "h264", 1280, 0),                                     // no height
      track("", "h264", 640, 360),                                     // no id
  };
  const QList<vireo::VideoTrack> kept = filterVideoTracks(video);
  ASSERT_EQ(kept.size(), 2);
  EXPECT_EQ(kept[0].id, "1");
  EXPECT_EQ(kept[1].id, "3");
  EXPECT_EQ(videoTrackLabel(kept[0]), "h264 (1920x1080)");  // width before height

  const QList<vireo::VideoTrack> audio = {vireo::VideoTrack::autoTrack(), vireo::VideoTrack::noTrack(),
                                          track("1", "aac", {}, {}, "eng"), track("2", "", {}, {}, "fre"),
                                          track("3", "opus")};
  const QList<vireo::VideoTrack> a = filterTracks(audio);
  ASSERT_EQ(a.size(), 2);
  EXPECT_EQ(a[0].id, "1");
  EXPECT_EQ(a[1].id, "3");
}

TEST(Controls, VolumeIconAndRateLabels) {
  EXPECT_EQ(volumeIcon(0), icons::kVolumeOff);
  EXPECT_EQ(volumeIcon(49), icons::kVolumeDown);
  EXPECT_EQ(volumeIcon(50), icons::kVolumeUp);
  EXPECT_EQ(volumeIcon(100), icons::kVolumeUp);
  QStringList labels;
  for (double r : kRates) labels.append(rateLabel(r));
  EXPECT_EQ(labels, (QStringList{"0.5x", "0.75x", "1.0x", "1.25x", "1.5x", "2.0x"}));
}

}  // namespace
