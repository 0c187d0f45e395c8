// The OpenGL driver's shader cache is turned off, before the driver loads, when the
// folder it would grow in cannot take it; a choice the user made stays.
#include <gtest/gtest.h>

#include <QDir>
#include <map>
#include <optional>

#include <vireo/detail/video_engine.h>
#include <vireo/driver_cache.h>
#include <vireo/print.h>

#include "faulty_folder.h"
#include "scoped_environment.h"
#include "test_env.h"

namespace {

// The driver's variables as the test sets them, and as they were again afterwards.
class DriverEnvironment : public testenv::ScopedEnvironment {
 public:
  DriverEnvironment()
      : ScopedEnvironment({"MESA_SHADER_CACHE_DISABLE", "MESA_GLSL_CACHE_DISABLE", "MESA_SHADER_CACHE_DIR",
                           "MESA_GLSL_CACHE_DIR", "XDG_CACHE_HOME", "HOME"}) {}
};

enum class Where { Roomy, Full, ReadOnly };

struct CacheCase {
  const char* name;
  Where cacheHome;             // the folder XDG_CACHE_HOME names
  const char* below;           // a path inside it that does not exist yet ("" for none)
  std::optional<Where> named;  // MESA_SHADER_CACHE_DIR, when the user named a folder
  const char* userDisable;     // MESA_SHADER_CACHE_DISABLE as the user set it, or nullptr
  const char* reason;          // what the console line says after the folder, or nullptr: left on
};
void PrintTo(const CacheCase& c, std::ostream* os) { *os << c.name; }

class DriverCache : public ::testing::TestWithParam<CacheCase> {};

TEST_P(DriverCache, IsTurnedOffOnlyWhereItCannotGrow) {
  const CacheCase& c = GetParam();
  DriverEnvironment env;
  testenv::FaultyFolder full(testenv::DiskFault::Full);
  testenv::FaultyFolder readOnly(testenv::DiskFault::ReadOnly);
  if (!full.usable()) GTEST_SKIP() << "a full disk needs a small tmpfs mounted (run as root): " << qPrintable(full.whyNot());
  if (!readOnly.usable()) GTEST_SKIP() << qPrintable(readOnly.whyNot());
  ASSERT_TRUE(full.arm());
  ASSERT_TRUE(readOnly.arm());
  const QString roomy = testenv::scratchDir();
  auto folder = [&](Where w) {
    switch (w) {
      case Where::Full: return full.path();
      case Where::ReadOnly: return readOnly.path();
      case Where::Roomy: break;
    }
    return roomy;
  };
  const QString cacheHome = folder(c.cacheHome) + QString::fromLatin1(c.below);
  qputenv("XDG_CACHE_HOME", cacheHome.toLocal8Bit());
  qputenv("HOME", roomy.toLocal8Bit());
  if (c.named) qputenv("MESA_SHADER_CACHE_DIR", folder(*c.named).toLocal8Bit());
  if (c.userDisable) qputenv("MESA_SHADER_CACHE_DISABLE", c.userDisable);

  vireo::PrintCapture printed;
  const QString why = vireo::keepDriverCacheOffAFullDisk();

  const QString checked = c.named ? folder(*c.named) : cacheHome;
  if (c.reason) {
    EXPECT_TRUE(why.startsWith(checked + QString::fromLatin1(c.reason))) << qPrintable(why);
    EXPECT_EQ(DriverEnvironment::value("MESA_SHADER_CACHE_DISABLE"), std::optional<QByteArray>("true"));
    EXPECT_EQ(DriverEnvironment::value("MESA_GLSL_CACHE_DISABLE"), std::optional<QByteArray>("true"));
    EXPECT_EQ(printed.lines(), QStringList{QStringLiteral("The graphics driver's shader cache is off: ") + why});
  } else {
    EXPECT_TRUE(why.isEmpty()) << qPrintable(why);
    EXPECT_EQ(DriverEnvironment::value("MESA_SHADER_CACHE_DISABLE"),
              c.userDisable ? std::optional<QByteArray>(c.userDisable) : std::nullopt);
    EXPECT_FALSE(qEnvironmentVariableIsSet("MESA_GLSL_CACHE_DISABLE"));
    EXPECT_TRUE(printed.lines().isEmpty()) << qPrintable(printed.lines().join(QLatin1Char('\n')));
  }
  // A folder the user named is never replaced.
  EXPECT_EQ(DriverEnvironment::value("MESA_SHADER_CACHE_DIR"),
            c.named ? std::optional<QByteArray>(folder(*c.named).toLocal8Bit()) : std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, DriverCache,
    ::testing::Values(CacheCase{"roomy", Where::Roomy, "", std::nullopt, nullptr, nullptr},
                      CacheCase{"roomy_not_made_yet", Where::Roomy, "/a/b", std::nullopt, nullptr, nullptr},
                      CacheCase{"full", Where::Full, "", std::nullopt, nullptr, " has only 0 KiB free"},
                      CacheCase{"full_not_made_yet", Where::Full, "/cache/x", std::nullopt, nullptr,
                                " has only 0 KiB free"},
                      CacheCase{"read_only", Where::ReadOnly, "", std::nullopt, nullptr, " cannot be written ("},
                      CacheCase{"named_folder_full", Where::Roomy, "", Where::Full, nullptr, " has only 0 KiB free"},
                      CacheCase{"named_folder_roomy", Where::Full, "", Where::Roomy, nullptr, nullptr},
                      CacheCase{"user_keeps_it_on", Where::Full, "", std::nullopt, "false", nullptr},
                      CacheCase{"user_turned_it_off", Where::Full, "", std::nullopt, "1", nullptr}),
    [](const ::testing::TestParamInfo<CacheCase>& i) { return std::string(i.param.name); });

}  // namespace
