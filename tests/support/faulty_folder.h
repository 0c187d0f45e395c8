#pragma once
// A folder in which files cannot be written completely, the way a user's disk fails:
// full, over a file-size limit (as a quota refuses), or read-only. Made for tests of
// code that must keep what it had when a save fails.
#include <QString>

namespace testenv {

enum class DiskFault { Full, FileSizeLimit, ReadOnly };

class FaultyFolder {
 public:
  explicit FaultyFolder(DiskFault fault);
  ~FaultyFolder();
  FaultyFolder(const FaultyFolder&) = delete;
  FaultyFolder& operator=(const FaultyFolder&) = delete;

  // False when this machine cannot make the fault (then `whyNot()` says why).
  bool usable() const { return whyNot_.isEmpty(); }
  QString whyNot() const { return whyNot_; }
  QString path() const { return path_; }

  // Writes fail from `arm()` until `disarm()`; what was there before stays readable.
  bool arm();
  void disarm();

 private:
  DiskFault fault_;
  QString path_;
  QString whyNot_;
  bool mounted_ = false;
  bool armed_ = false;
  unsigned long long savedLimit_ = 0;
};

}  // namespace testenv
