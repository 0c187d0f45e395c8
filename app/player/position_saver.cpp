#include "player/position_saver.h"

#include <deque>

#include <vireo/preferences.h>

#include "model/continue_watching.h"

namespace {

template <class Record>
Record makeRecord(const PositionSave& s) {
  Record r;
  r.videoId = s.videoId;
  r.poster = s.poster.value_or(Poster());
  r.sources = s.sources;
  r.position = s.positionUs / 1000000;
  r.duration = s.durationUs / 1000000;
  r.timestamp = LocalTimestamp::now();
  if (s.season && s.seasons && *s.season >= 0 && *s.season < s.seasons->size()) {
    const Season& season = s.seasons->at(*s.season);
    r.season = season;
    if (s.episode && *s.episode >= 0 && *s.episode < season.episodes.size())
      r.episode = season.episodes.at(*s.episode);
  }
  r.seasons = s.seasons;
  if (s.season) r.seasonIndex = *s.season;
  if (s.episode) r.episodeIndex = *s.episode;
  return r;
}

template <class Record>
QCoro::Task<bool> saveList(const PositionSave& s) {
  const Record record = makeRecord<Record>(s);
  // Lenient: one bad stored record must not cost the user the others.
  QList<Record> list = co_await continue_watching::readLenient<Record>();
  list.removeIf([&](const Record& r) { return r.videoId == record.videoId; });
  list.prepend(record);
  if (list.size() > 10) list.resize(10);
  const QByteArray text = continue_watching::encodeList(list);
  co_return vireo::Preferences::instance().setString(Record::preferenceKey(), QString::fromUtf8(text));
}

// The save being written, and behind it at most one per item: a newer save of the same
// item replaces the one still waiting, so a burst of saves writes each key once or twice
// instead of once per save.
std::deque<PositionSave>& waiting() {
  static std::deque<PositionSave> q;
  return q;
}
bool running = false;

bool sameItem(const PositionSave& a, const PositionSave& b) { return a.url == b.url && a.videoId == b.videoId; }

QCoro::Task<void> drain(PositionSave first) {
  running = true;
  PositionSave current = std::move(first);
  for (;;) {
    co_await writePositionSave(std::move(current));
    if (waiting().empty()) break;
    current = std::move(waiting().front());
    waiting().pop_front();
  }
  running = false;
}

}  // namespace

QCoro::Task<bool> writePositionSave(PositionSave s) {
  auto& prefs = vireo::Preferences::instance();
  if (!prefs.setInt(QStringLiteral("resume_") + s.url, s.positionUs / 1000)) co_return false;
  if (!prefs.setInt(QStringLiteral("last_position_") + s.url, s.positionUs / 1000000)) co_return false;
  if (!prefs.setInt(QStringLiteral("last_source_index_") + s.url, s.sourceIndex)) co_return false;
  // Without a poster (live channels) a record would show a card with no title or picture.
  if (!s.poster) co_return true;
  const QString name = prefs.getString(QStringLiteral("api_name")).value_or(QString());
  if (name == ContinueWatchingKorvane::apiName()) co_return co_await saveList<ContinueWatchingKorvane>(s);
  if (name == ContinueWatchingHalvexVideo::apiName()) co_return co_await saveList<ContinueWatchingHalvexVideo>(s);
  if (name == ContinueWatchingQuorrin::apiName()) co_return co_await saveList<ContinueWatchingQuorrin>(s);
  if (name == ContinueWatchingOstrel::apiName()) co_return co_await saveList<ContinueWatchingOstrel>(s);
  if (name == ContinueWatchingBrisolt::apiName()) co_return co_await saveList<ContinueWatchingBrisolt>(s);
  co_return true;
}

void PositionSaveQueue::enqueue(PositionSave save) {
  if (!running) {
    drain(std::move(save));
    return;
  }
  for (PositionSave& w : waiting())
    if (sameItem(w, save)) {
      w = std::move(save);
      return;
    }
  waiting().push_back(std::move(save));
}

int PositionSaveQueue::pending() { return static_cast<int>(waiting().size()) + (running ? 1 : 0); }
