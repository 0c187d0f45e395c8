#pragma once
// The names of the engine properties the players read and set, in one place.
namespace vireo::prop {

// Observed: the player's state follows these.
inline constexpr char kPause[] = "pause";
inline constexpr char kIdleActive[] = "idle-active";
inline constexpr char kEofReached[] = "eof-reached";
inline constexpr char kTimePos[] = "time-pos";
inline constexpr char kDuration[] = "duration";
inline constexpr char kVolume[] = "volume";
inline constexpr char kSpeed[] = "speed";
inline constexpr char kPausedForCache[] = "paused-for-cache";
inline constexpr char kTrackList[] = "track-list";
inline constexpr char kDisplayWidth[] = "dwidth";
inline constexpr char kDisplayHeight[] = "dheight";
inline constexpr char kVideoId[] = "vid";
inline constexpr char kAudioId[] = "aid";
inline constexpr char kSubtitleId[] = "sid";
inline constexpr char kCurrentAudioOutput[] = "current-ao";
inline constexpr char kSubtitleText[] = "sub-text";

// Set per open.
inline constexpr char kTlsCaFile[] = "tls-ca-file";
inline constexpr char kHttpHeaderFields[] = "http-header-fields";

// Set by the views and the controller.
inline constexpr char kHardwareDecoding[] = "hwdec";
inline constexpr char kKeepAspect[] = "keepaspect";
inline constexpr char kPanScan[] = "panscan";
inline constexpr char kBackground[] = "background";

}  // namespace vireo::prop
