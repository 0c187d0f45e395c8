// lumora.exe as a whole: exit codes, what reaches the engine, the order of
// start-up and teardown.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "lumora_process.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

// rfind with position 0 can match only at the start of an event. The -1 for a missing event would
// sort before every real position, so callers check for it before comparing order.
int IndexOf(const std::vector<std::string>& events, const std::string& prefix) {
  for (size_t i = 0; i < events.size(); ++i) {
    if (events[i].rfind(prefix, 0) == 0) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

struct ArgumentsCase {
  const char* name;
  const wchar_t* commandLine;
  std::vector<std::string> expected;
};
// Found by googletest through argument-dependent lookup, so a failing case prints its name rather
// than the struct's bytes.
void PrintTo(const ArgumentsCase& c, std::ostream* out) { *out << c.name; }

class LumoraArgumentsTest : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(LumoraArgumentsTest, ArgumentsReachTheEngineAsUtf8InOrder) {
  // The setting makes the program close its window itself, so the run ends without a user.
  const LumoraRun run =
      RunLumora(GetParam().commandLine, {{L"VIREO_TEST_ENGINE_CLOSE_AFTER_FIRST_FRAME", L"1"}});
  ASSERT_TRUE(run.started);
  ASSERT_TRUE(run.finished) << "lumora.exe did not end after its window was closed";
  EXPECT_EQ(run.exitCode, 0u);
  ASSERT_TRUE(run.argumentsWritten);
  EXPECT_THAT(run.arguments, ElementsAreArray(GetParam().expected));
  // Contains compares the whole event, so each path, the empty entry point, the argument count and
  // both options must match exactly.
  EXPECT_THAT(run.events, Contains("project assets=data\\vireo_assets icu=data\\icudtl.dat "
                                   "app=data\\app.so entrypoint='' argc=" +
                                   std::to_string(GetParam().expected.size()) + " options=0,0"));
}

// An unpaired surrogate empties only its own argument: the list is still three long and "three"
// stays last. An empty quoted argument counts as one, an empty command line as none. The pair D83C
// DFAC is U+1F3AC, four bytes in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, LumoraArgumentsTest,
    ::testing::Values(
        ArgumentsCase{"TwoWithQuotedBlank", L"first \"second arg\"", {"first", "second arg"}},
        ArgumentsCase{"None", L"", {}},
        ArgumentsCase{"EmptyQuoted", L"\"\"", {""}},
        ArgumentsCase{"UnpairedSurrogate", L"one tw\xD800o three", {"one", "", "three"}},
        ArgumentsCase{"NonAscii", L"na\u00efve \xD83C\xDFAC", {"na\xc3\xafve", "\xf0\x9f\x8e\xac"}}),
    [](const ::testing::TestParamInfo<ArgumentsCase>& info) {
      return std::string(info.param.name);
    });

TEST(LumoraProcessTest, RunsShowsAfterTheFirstFrameAndExitsZeroWhenClosed) {
  const LumoraRun run = RunLumora(L"", {{L"VIREO_TEST_ENGINE_CLOSE_AFTER_FIRST_FRAME", L"1"}});
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 0u);

  const std::vector<std::string>& events = run.events;
  const int created = IndexOf(events, "create ");
  // remote_auth_core starts the same way; the first match in the log is used.
  const int firstPlugin = IndexOf(events, "register remote_auth");
  const int lastPlugin = IndexOf(events, "register window_manager");
  const int frame = IndexOf(events, "frame 1");
  const int shown = IndexOf(events, "window_shown VIREO_RUNNER_WIN32_WINDOW");
  const int released = IndexOf(events, "destroy ");
  ASSERT_GE(created, 0);
  ASSERT_GE(frame, 0);
  ASSERT_GE(shown, 0);
  ASSERT_GE(released, 0);
  // created is at least 0, so this chain also fails when a plug-in is missing and its index is -1.
  EXPECT_LT(created, firstPlugin);
  EXPECT_LT(firstPlugin, lastPlugin);
  EXPECT_LT(lastPlugin, frame);
  EXPECT_LT(frame, shown) << "the window must stay hidden until the engine has drawn";
  EXPECT_LT(shown, released);
  EXPECT_EQ(events[released], "destroy quit_pending=0")
      << "the engine must be released before the quit message is posted";
  // The rectangle is a window at 10,10 that is 1280 wide and 720 high: 10 + 1280 = 1290 and 10 +
  // 720 = 730.
  EXPECT_THAT(events, Contains("after_frame visible=1 iconic=0 zoomed=0 view_fills_client=1 "
                               "view_focused=1 rect=10,10,1290,730"));
  EXPECT_THAT(events, Not(Contains(HasSubstr("misuse"))));
}

struct FailureCase {
  const char* name;
  const wchar_t* setting;
};
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class LumoraFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(LumoraFailureTest, ExitsOneWithoutShowingAWindow) {
  // Closing after the first frame ends the run even if the engine starts in spite of the setting,
  // so the test fails on the exit code and not on the timeout.
  const LumoraRun run = RunLumora(L"ignored \"argument\"",
                                  {{L"VIREO_TEST_ENGINE_FAIL", GetParam().setting},
                                   {L"VIREO_TEST_ENGINE_CLOSE_AFTER_FIRST_FRAME", L"1"}});
  ASSERT_TRUE(run.started);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 1u);
  // Shows that start-up got as far as the engine; without it the checks for absent events below
  // would also pass for a program that stopped earlier.
  ASSERT_GE(IndexOf(run.events, "project "), 0) << "the engine was never asked for";
  EXPECT_EQ(IndexOf(run.events, "window_shown"), -1);
  EXPECT_EQ(IndexOf(run.events, "frame"), -1);
  EXPECT_EQ(IndexOf(run.events, "register"), -1);
  EXPECT_THAT(run.events, Not(Contains(HasSubstr("misuse"))));
}

INSTANTIATE_TEST_SUITE_P(Engines, LumoraFailureTest,
                         ::testing::Values(FailureCase{"NoController", L"1"},
                                           FailureCase{"NoEngine", L"engine"},
                                           FailureCase{"NoView", L"view"}),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
