#pragma once
// The software OpenGL driver keeps a shader cache on disk whose index is a memory-mapped
// file: on a full disk the first shader kills the process (SIGBUS) before a window shows.
#include <QString>

namespace vireo {

// The least free space the driver's cache folder must have for the cache to stay on.
constexpr qint64 kDriverCacheMinFreeBytes = 64LL * 1024 * 1024;

// Turns the driver's shader cache off (through its environment) when the folder it would
// use cannot be written or has less than kDriverCacheMinFreeBytes free, and says so on
// the console. A choice the user made in the environment (the cache turned off or on) is
// left alone; a folder the user named is checked like the default one. Must run before
// the first OpenGL use of the process. Returns why the cache was turned off, else empty.
QString keepDriverCacheOffAFullDisk();

}  // namespace vireo
