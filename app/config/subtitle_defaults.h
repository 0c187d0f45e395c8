#pragma once
// The subtitle settings written at start when absent (the launcher and the classic splash).
#include <vireo/preferences.h>

namespace config {

inline vireo::Preferences::Defaults subtitleDefaults() {
  return {{QStringLiteral("subtitle_size"), 33},
          {QStringLiteral("subtitle_color"), 1},
          {QStringLiteral("subtitle_background"), 0},
          {QStringLiteral("subtitle_enabled"), false}};
}

}  // namespace config
