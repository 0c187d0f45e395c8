// The demo's picture drawing with a stand-in for ImageMagick that fails on chosen
// pictures: a drawing that fails is drawn again, quietly when a later try works; the stamp
// that marks the pictures as done is written only when every picture exists, and a picture
// that fails every try is reported with how its last try ended.
#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "test_env.h"

namespace {

// Writes a small file as the last argument, unless the drawing names FAIL_TEXT: then, for
// the first FAIL_TIMES tries, it fails as FAIL_HOW says: aborts silently, "succeeds" without
// writing, or says why on stderr and exits 1.
const char* kStandIn = R"(#!/bin/bash
out="${@: -1}"
if [ -n "${FAIL_TEXT:-}" ] && [[ "$*" == *"$FAIL_TEXT"* ]]; then
  key=$(printf '%s\n' "${@:1:$#-1}" | sha1sum | cut -c1-16)
  n=$(cat "$COUNTS/$key" 2>/dev/null || echo 0)
  echo $((n + 1)) > "$COUNTS/$key"
  if [ "$n" -lt "$FAIL_TIMES" ]; then
    case "$FAIL_HOW" in
      abort) kill -ABRT $$ ;;
      empty) exit 0 ;;
      message) echo "convert: unable to read font 'Sans Bold'" >&2; exit 1 ;;
    esac
  fi
fi
printf 'picture' > "$out"
)";

struct Drawing {
  int exitCode = -1;
  QString errors;
  QString out;
};

// The drawing script beside the demo catalogue cut to a few records of each kind (two,
// and the posters 1, 16 and the series 27 with its seasons): every kind of drawing, some
// twenty of them instead of two hundred, which on a busy machine took minutes per run.
QString smallCatalogue() {
  static const QString dir = [] {
    const QString from = qEnvironmentVariable("LUMORA_SOURCE_DIR") + QStringLiteral("/tools/demo_catalogue");
    const QString to = testenv::scratchDir() + QStringLiteral("/demo_catalogue");
    QDir().mkpath(to + QStringLiteral("/data"));
    QDir().mkpath(to + QStringLiteral("/directory"));
    EXPECT_TRUE(QFile::copy(from + QStringLiteral("/make_images.sh"), to + QStringLiteral("/make_images.sh")));
    QStringList files = QDir(from + QStringLiteral("/data")).entryList({QStringLiteral("*.json")}, QDir::Files);
    for (QString& f : files) f.prepend(QStringLiteral("data/"));
    files.append(QStringLiteral("directory/services.json"));
    const QList<QJsonValue> posters{1, 16, 27};
    for (const QString& name : files) {
      QFile in(from + QLatin1Char('/') + name);
      EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << name.toStdString();
      QJsonDocument doc = QJsonDocument::fromJson(in.readAll());
      if (doc.isArray()) {
        QJsonArray kept;
        for (const QJsonValue& v : doc.array()) {
          const bool wanted = name == QStringLiteral("data/posters.json") ? posters.contains(v[QStringLiteral("id")])
                                                                         : kept.size() < 2;
          if (wanted) kept.append(v);
        }
        doc.setArray(kept);
      } else if (name == QStringLiteral("data/seasons.json")) {
        doc.setObject(QJsonObject{{QStringLiteral("27"), doc.object().value(QStringLiteral("27"))}});
      }
      QFile out(to + QLatin1Char('/') + name);
      EXPECT_TRUE(out.open(QIODevice::WriteOnly)) << name.toStdString();
      out.write(doc.toJson());
    }
    return to;
  }();
  return dir;
}

Drawing drawPictures(const QString& failText, int failTimes, const char* failHow) {
  const QString dir = testenv::scratchDir();
  const QString tool = dir + QStringLiteral("/convert");
  QFile f(tool);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(kStandIn);
  f.close();
  f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QDir().mkpath(dir + QStringLiteral("/counts"));

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("MAKE_IMAGES_TOOL"), tool);
  env.insert(QStringLiteral("COUNTS"), dir + QStringLiteral("/counts"));
  env.insert(QStringLiteral("FAIL_TEXT"), failText);
  env.insert(QStringLiteral("FAIL_TIMES"), QString::number(failTimes));
  env.insert(QStringLiteral("FAIL_HOW"), QString::fromLatin1(failHow));
  QProcess p;
  p.setProcessEnvironment(env);
  Drawing r;
  r.out = dir + QStringLiteral("/images");
  p.start(QStringLiteral("bash"), {smallCatalogue() + QStringLiteral("/make_images.sh"), r.out});
  EXPECT_TRUE(p.waitForFinished(120000 * testenv::patience()));
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.errors = QString::fromUtf8(p.readAllStandardError());
  return r;
}

TEST(DemoPictures, DrawingsThatFailAreRetriedQuietlyAndTheStampNeedsEveryPicture) {
  ASSERT_FALSE(qEnvironmentVariable("LUMORA_SOURCE_DIR").isEmpty()) << "run through CTest";
  struct Case {
    const char* what;
    int failTimes;
    const char* how;
    bool done;
    const char* reason;  // what the report of the picture that failed every try says
  };
  // "Echoes of Tomorrow" is a movie of the catalogue: its poster and cover.
  const Case cases[] = {
      {"every drawing works", 0, "abort", true, nullptr},
      {"one drawing crashes once", 1, "abort", true, nullptr},
      {"one drawing crashes twice", 2, "abort", true, nullptr},
      {"one drawing complains once", 1, "message", true, nullptr},
      {"one drawing crashes every time", 99, "abort", false, "SIGABRT"},
      {"one drawing ends well but writes nothing", 99, "empty", false, "no picture"},
      {"one drawing complains every time", 99, "message", false, "unable to read font 'Sans Bold'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Drawing r = drawPictures(QStringLiteral("Echoes of Tomorrow"), c.failTimes, c.how);
    const QString poster = r.out + QStringLiteral("/posters/16.jpg");
    EXPECT_EQ(r.exitCode == 0, c.done) << r.errors.toStdString();
    EXPECT_EQ(QFile::exists(r.out + QStringLiteral("/.stamp")), c.done);
    EXPECT_EQ(QFile::exists(poster), c.done);
    EXPECT_TRUE(QFile::exists(r.out + QStringLiteral("/posters/1.jpg")));
    if (c.done) {
      EXPECT_EQ(r.errors.toStdString(), "") << "a try that is followed by one that works says nothing";
    } else {
      const QStringList lines = r.errors.split(QLatin1Char('\n'));
      const auto report = std::find_if(lines.begin(), lines.end(), [](const QString& l) {
        return l.contains(QStringLiteral("posters/16.jpg")) && !l.contains(QStringLiteral("missing"));
      });
      ASSERT_NE(report, lines.end()) << r.errors.toStdString();
      EXPECT_TRUE(report->contains(QString::fromUtf8(c.reason))) << report->toStdString();
      EXPECT_FALSE(r.errors.contains(QStringLiteral("Aborted"))) << r.errors.toStdString();
    }
  }
}

}  // namespace
