/*
 * Builds a synthetic front-page JSON answer of at least a requested size from one seeded number
 * generator. makeHomeAnswer creates a single Random and passes it by reference through the
 * helpers, which draw words, sources, posters and channels from it and return JSON objects. The
 * bytes therefore depend on the order of the draws: adding, removing or moving one changes
 * everything drawn after it. Slides and channels have fixed counts, and only the genres grow to
 * reach the size.
 */
#include "home_answer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace bench {
namespace {

class Random {
 public:
  // Zero is replaced by 1 because the shifts and XORs in next() would keep a zero state at zero
  // forever.
  explicit Random(quint32 seed) : state_(seed ? seed : 1) {}
  // A 32-bit xorshift step; the unsigned type drops the bits shifted out at the top. From state 1
  // the first result is 270369.
  quint32 next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // The remainder gives 0 to n - 1, so below(5) yields 0 to 4; n must be greater than zero.
  int below(int n) { return static_cast<int>(next() % static_cast<quint32>(n)); }

 private:
  quint32 state_;
};

const char* const kWords[] = {"night", "river", "город", "lumière", "夏",    "storm", "garden",
                              "echo",  "silent", "قمر",  "frontier", "ember", "ciel",  "último"};

// Words are drawn independently, so one may repeat; n of 0 gives an empty string and draws
// nothing.
QString words(Random& r, int n) {
  QString out;
  for (int i = 0; i < n; ++i) {
    if (i) out += QLatin1Char(' ');
    out += QString::fromUtf8(kWords[r.below(std::size(kWords))]);
  }
  return out;
}

QJsonObject source(Random& r, int id) {
  // The braces below evaluate their entries from left to right, which fixes the order of the
  // draws.
  static const char* const types[] = {"m3u8", "mp4", "mkv", "youtube", "embed"};
  return {{"id", id},
          {"type", types[r.below(5)]},
          {"title", QStringLiteral("Server %1").arg(r.below(9) + 1)},
          {"quality", r.below(2) ? "1080p" : "720p"},
          {"size", QStringLiteral("%1 MB").arg(300 + r.below(4000))},
          {"kind", "both"},
          {"premium", QString::number(1 + r.below(3))},
          {"external", r.below(4) == 0},
          {"url", QStringLiteral("https://cdn%1.example.net/v/%2/index.m3u8?token=%3")
                      .arg(r.below(8))
                      .arg(id)
                      .arg(r.next(), 8, 16, QLatin1Char('0'))}};
}

QJsonObject poster(Random& r, int id) {
  QJsonArray sources, genres;
  // The count is drawn once, in the loop's initialiser; in the condition it would be drawn again
  // on every pass. Poster 7 gets source ids 70 to 72 at most.
  for (int i = 0, n = 1 + r.below(3); i < n; ++i) sources.append(source(r, id * 10 + i));
  for (int i = 0, n = 1 + r.below(3); i < n; ++i)
    genres.append(QJsonObject{{"id", 1 + r.below(20)}, {"title", words(r, 1)}});
  const bool serie = r.below(3) == 0;
  // A nonzero draw picks the first branch, so about three labels in four are null and one is
  // "NEW". The branch not taken draws nothing.
  return {{"id", id},
          {"title", words(r, 1 + r.below(4))},
          {"type", serie ? "serie" : "movie"},
          {"label", r.below(4) ? QJsonValue() : QJsonValue("NEW")},
          {"sublabel", r.below(4) ? QJsonValue() : QJsonValue("4K")},
          {"imdb", r.below(5) ? QJsonValue(r.below(100) / 10.0) : QJsonValue(0)},
          {"downloadas", "1"},
          {"comment", r.below(2) == 0},
          {"playas", "1"},
          {"description", words(r, 20 + r.below(40))},
          {"classification", "+12"},
          {"year", 1960 + r.below(65)},
          {"duration", QStringLiteral("%1h %2min").arg(1 + r.below(3)).arg(r.below(60))},
          {"rating", r.below(6)},
          {"image", QStringLiteral("https://img.example.net/p/%1.jpg").arg(id)},
          {"cover", QStringLiteral("https://img.example.net/c/%1.jpg").arg(id)},
          {"trailer", r.below(2) ? QJsonValue(source(r, id)) : QJsonValue()},
          {"genres", genres},
          {"sources", sources}};
}

QJsonObject channel(Random& r, int id) {
  QJsonArray sources;
  for (int i = 0, n = 1 + r.below(3); i < n; ++i) sources.append(source(r, id * 10 + i));
  return {{"id", id},
          {"title", words(r, 2)},
          {"type", "live"},
          {"comment", true},
          {"description", words(r, 15)},
          {"rating", r.below(50) / 10.0},
          {"image", QStringLiteral("https://img.example.net/ch/%1.png").arg(id)},
          {"website", "https://tv.example.net"},
          {"categories", QJsonArray{QJsonObject{{"id", 1 + r.below(9)}, {"title", words(r, 1)}}}},
          {"countries", QJsonArray{QJsonObject{{"id", 1 + r.below(30)}, {"title", words(r, 1)},
                                               {"image", "https://img.example.net/flag.png"}}}},
          {"sources", sources}};
}

}  // namespace

QByteArray makeHomeAnswer(qsizetype minBytes, quint32 seed) {
  Random r(seed);
  QJsonArray slides, channels, genres;
  for (int i = 0; i < 10; ++i)
    slides.append(QJsonObject{{"id", i},
                              {"title", words(r, 3)},
                              {"type", "poster"},
                              {"image", QStringLiteral("https://img.example.net/s/%1.jpg").arg(i)},
                              {"url", QJsonValue()},
                              {"poster", poster(r, 100000 + i)}});
  for (int i = 0; i < 40; ++i) channels.append(channel(r, 200000 + i));
  // Grow the genres until the answer is large enough; about 1 KB per poster.
  int id = 1;
  QByteArray out;
  for (int g = 1;; ++g) {
    QJsonArray posters;
    for (int i = 0; i < 100; ++i) posters.append(poster(r, id++));
    genres.append(QJsonObject{{"id", g}, {"title", words(r, 1)}, {"posters", posters}});
    // Serialising everything is costly, so it waits for every tenth genre or an estimate of 1100
    // bytes per id. With minBytes 500000 the estimate first passes at genre 5, where id is 501 and
    // gives 551100. If the real size is still short, another genre is added and measured again.
    if (g % 10 == 0 || id * 1100 > minBytes) {
      out = QJsonDocument(QJsonObject{{"slides", slides}, {"channels", channels}, {"genres", genres}})
                .toJson(QJsonDocument::Compact);
      if (out.size() >= minBytes) return out;
    }
  }
}

}  // namespace bench
