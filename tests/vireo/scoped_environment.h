#pragma once
// Environment variables as a test sets them, and as they were again afterwards. Unset and
// set again, they move the environment's table: not while a video engine an earlier test
// closed still reads it from its own threads.
#include <gtest/gtest.h>

#include <QByteArray>
#include <initializer_list>
#include <map>
#include <optional>
#include <vector>

#include <vireo/detail/video_engine.h>

#include "test_env.h"

namespace testenv {

class ScopedEnvironment {
 public:
  // Every variable named starts unset.
  explicit ScopedEnvironment(std::initializer_list<const char*> names) : names_(names) {
    EXPECT_TRUE(waitUntil([] { return vireo::detail::liveEngines() == 0; }, 20000));
    for (const char* v : names_) {
      if (qEnvironmentVariableIsSet(v)) saved_[v] = qgetenv(v);
      qunsetenv(v);
    }
  }
  ~ScopedEnvironment() {
    for (const char* v : names_) {
      auto it = saved_.find(v);
      if (it == saved_.end()) qunsetenv(v);
      else qputenv(v, it->second);
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  static std::optional<QByteArray> value(const char* v) {
    return qEnvironmentVariableIsSet(v) ? std::optional<QByteArray>(qgetenv(v)) : std::nullopt;
  }

 private:
  std::vector<const char*> names_;
  std::map<const char*, QByteArray> saved_;
};

}  // namespace testenv
