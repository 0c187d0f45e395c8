#pragma once
// Glyphs of the Material Icons font (a Debian font package) by name.
#include <QChar>
#include <QFont>
#include <QString>

namespace icons {

inline constexpr char16_t kArrowBack = 0xe5c4;
inline constexpr char16_t kPlayArrow = 0xe037;
inline constexpr char16_t kPause = 0xe034;
inline constexpr char16_t kVolumeOff = 0xe04f;
inline constexpr char16_t kVolumeDown = 0xe04d;
inline constexpr char16_t kVolumeUp = 0xe050;
inline constexpr char16_t kAudiotrack = 0xe3a1;
inline constexpr char16_t kSubtitles = 0xe048;
inline constexpr char16_t kHd = 0xe052;
inline constexpr char16_t kSpeed = 0xe9e4;
inline constexpr char16_t kFullscreen = 0xe5d0;
inline constexpr char16_t kFullscreenExit = 0xe5d1;
inline constexpr char16_t kError = 0xe000;
inline constexpr char16_t kBrokenImage = 0xe3ad;

inline QString glyph(char16_t code) { return QString(QChar(code)); }

// The icon font at `pixelSize`; loaded from the font package on first use.
QFont font(int pixelSize);

}  // namespace icons
