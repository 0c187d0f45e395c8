// The program's own start on a real display.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "test_env.h"

namespace {

testenv::ProgramRun startOnce(const QString& directory) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("HOME"), testenv::scratchDir());
  env.insert(QStringLiteral("LUMORA_DIRECTORY_URL"), directory);
  env.insert(QStringLiteral("VIREO_TRACE"), QStringLiteral("1"));
  env.insert(QStringLiteral("VIREO_QUIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));
  env.remove(QStringLiteral("VIREO_VIDEO_RENDERER"));
  return testenv::runProgram(qEnvironmentVariable("LUMORA_BUILD_DIR") + QStringLiteral("/out/lumora"), {}, env);
}

// The position of a trace line's step in the output, or -1.
qsizetype stepAt(const QString& err, const QString& step) {
  return err.indexOf(QRegularExpression(QStringLiteral("\\[trace\\] +[0-9.]+ ") + QRegularExpression::escape(step)));
}

// The window is composed without OpenGL: it shows once the first frame is built, with
// nothing of the OpenGL driver (loaded on a worker once a screen is up) before it. The
// start is repeated: an end racing the worker shows only now and then.
TEST(AppStart, TheWindowShowsWithoutWaitingForTheDriverAndTheProgramEndsCleanly) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under a display (xvfb-run)";
  for (int attempt = 0; attempt < 5; ++attempt) {
    SCOPED_TRACE(attempt);
    const testenv::ProgramRun s = startOnce(QStringLiteral("http://127.0.0.1:9"));
    ASSERT_TRUE(s.finished) << qPrintable(s.err);
    EXPECT_EQ(s.exitCode, 0) << qPrintable(s.out + s.err);
    EXPECT_TRUE(s.out.contains(QStringLiteral("view shown: Lumora 1280x720"))) << qPrintable(s.out + s.err);
    const qsizetype shown = stepAt(s.err, QStringLiteral("engine: window shown after the first frame"));
    const qsizetype loaded = stepAt(s.err, QStringLiteral("engine: OpenGL driver loaded"));
    ASSERT_GE(shown, 0) << qPrintable(s.err);
    EXPECT_TRUE(loaded < 0 || loaded > shown) << qPrintable(s.err);
  }
}

}  // namespace
