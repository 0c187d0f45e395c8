// The demo's picture drawing with a stand-in for ImageMagick that fails on chosen
// pictures: a drawing that crashes once is drawn again, and the stamp that marks the
// pictures as done is written only when every picture exists.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "test_env.h"

namespace {

// Writes a small file as the last argument, unless the drawing names FAIL_TEXT: then it
// aborts (or, with FAIL_EMPTY, "succeeds" without writing) for the first FAIL_TIMES tries.
const char* kStandIn = R"(#!/usr/bin/env bash
out="${@: -1}"
if [ -n "${FAIL_TEXT:-}" ] && printf '%s\n' "$@" | grep -qF "$FAIL_TEXT"; then
  key=$(printf '%s\n' "${@:1:$#-1}" | sha1sum | cut -c1-16)
  n=$(cat "$COUNTS/$key" 2>/dev/null || echo 0)
  echo $((n + 1)) > "$COUNTS/$key"
  if [ "$n" -lt "$FAIL_TIMES" ]; then
    [ -n "${FAIL_EMPTY:-}" ] && exit 0
    kill -ABRT $$
  fi
fi
printf 'picture' > "$out"
)";

struct Drawing {
  int exitCode = -1;
  QString errors;
  QString out;
};

Drawing drawPictures(const QString& failText, int failTimes, bool empty) {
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
  if (empty) env.insert(QStringLiteral("FAIL_EMPTY"), QStringLiteral("1"));
  QProcess p;
  p.setProcessEnvironment(env);
  Drawing r;
  r.out = dir + QStringLiteral("/images");
  p.start(QStringLiteral("bash"),
          {qEnvironmentVariable("LUMORA_SOURCE_DIR") + QStringLiteral("/tools/demo_catalogue/make_images.sh"), r.out});
  EXPECT_TRUE(p.waitForFinished(120000));
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.errors = QString::fromUtf8(p.readAllStandardError());
  return r;
}

TEST(DemoPictures, DrawingsThatFailAreRetriedAndTheStampNeedsEveryPicture) {
  ASSERT_FALSE(qEnvironmentVariable("LUMORA_SOURCE_DIR").isEmpty()) << "run through CTest";
  struct Case {
    const char* what;
    int failTimes;
    bool empty;
    bool done;
  };
  // "Echoes of Tomorrow" is a movie of the catalogue: its poster and cover.
  const Case cases[] = {
      {"every drawing works", 0, false, true},
      {"one drawing crashes once", 1, false, true},
      {"one drawing crashes twice", 2, false, true},
      {"one drawing crashes every time", 99, false, false},
      {"one drawing ends well but writes nothing", 99, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Drawing r = drawPictures(QStringLiteral("Echoes of Tomorrow"), c.failTimes, c.empty);
    const QString poster = r.out + QStringLiteral("/posters/16.jpg");
    EXPECT_EQ(r.exitCode == 0, c.done) << r.errors.toStdString();
    EXPECT_EQ(QFile::exists(r.out + QStringLiteral("/.stamp")), c.done);
    EXPECT_EQ(QFile::exists(poster), c.done);
    EXPECT_TRUE(QFile::exists(r.out + QStringLiteral("/posters/1.jpg")));
    if (c.failTimes > 0) {
      EXPECT_TRUE(r.errors.contains(QStringLiteral("failed (try 1 of 3)"))) << r.errors.toStdString();
    }
    if (!c.done) {
      EXPECT_TRUE(r.errors.contains(QStringLiteral("posters/16.jpg"))) << r.errors.toStdString();
    }
  }
}

}  // namespace
