#pragma once
// What the main player saves while it plays and when it closes: the three position keys
// of its first source and the current skin's continue-watching list.
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

#include "model/poster.h"
#include "model/season.h"
#include "model/source.h"

struct PositionSave {
  QString url;  // the first source's URL (U)
  qint64 positionUs = 0;
  qint64 durationUs = 0;  // as it was when the save was asked for
  int sourceIndex = 0;
  QString videoId;
  std::optional<Poster> poster;
  QList<Source> sources;
  std::optional<int> episode;
  std::optional<int> season;
  std::optional<QList<Season>> seasons;
};

// Writes one save; false when a store operation failed (the save then stops there).
QCoro::Task<bool> writePositionSave(PositionSave save);

// Runs saves one after another, so that two saves never interleave their reads and
// writes of the list. While one is written, at most one more per item waits: a newer
// save of the same item takes the waiting one's place.
class PositionSaveQueue {
 public:
  static void enqueue(PositionSave save);
  // Saves asked for and not finished yet.
  static int pending();
};
