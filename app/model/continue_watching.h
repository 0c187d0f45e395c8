#pragma once
// Continue-watching records: what the user played, how far and when, one list per skin
// in the preferences store. The five record classes share one layout and one code (a
// class template); they have no common base, and a list holds records of one class.
#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

#include "model/json_types.h"
#include <qcoro/qcorotask.h>

#include "model/poster.h"
#include "model/season.h"
#include "model/source.h"

// A local date and time with microseconds, which QDateTime alone cannot hold.
class LocalTimestamp {
 public:
  LocalTimestamp() = default;
  static LocalTimestamp now();
  static LocalTimestamp fromMicrosecondsSinceEpoch(qint64 us) { return LocalTimestamp(us); }
  static LocalTimestamp fromDateTime(const QDateTime& dt, int microsecond = 0);
  // ISO-8601: date, optionally a time ("T" or a blank before it) with an optional
  // fraction and an optional zone ("Z", "+hh:mm"); no zone means local time.
  static std::optional<LocalTimestamp> parse(const QString& text);

  // yyyy-MM-ddTHH:mm:ss.mmm in local time, then three digits of microseconds only
  // when they are not zero; no zone designator.
  QString toIsoString() const;
  QDateTime toDateTime() const;  // local, to the millisecond
  qint64 microsecondsSinceEpoch() const { return us_; }
  int microsecond() const;  // 0..999 below the millisecond

  bool operator==(const LocalTimestamp&) const = default;

 private:
  explicit LocalTimestamp(qint64 us) : us_(us) {}
  qint64 us_ = 0;
};

namespace continue_watching {
// The list of each skin: its preference key and the "api_name" that selects it.
struct KorvaneList {
  static constexpr const char* preferenceKey = "korvane_continue_watching";
  static constexpr const char* apiName = "Korvane";
};
struct HalvexVideoList {
  static constexpr const char* preferenceKey = "halvex_video_continue_watching";
  static constexpr const char* apiName = "Halvex Video";
};
struct QuorrinList {
  static constexpr const char* preferenceKey = "quorrin_continue_watching";
  static constexpr const char* apiName = "Quorrin";
};
struct OstrelList {
  static constexpr const char* preferenceKey = "ostrel_continue_watching";
  static constexpr const char* apiName = "Ostrel";
};
struct BrisoltList {
  static constexpr const char* preferenceKey = "brisolt_continue_watching";
  static constexpr const char* apiName = "Brisolt Tamrik";
};
}  // namespace continue_watching

template <class List>
class ContinueWatchingRecord {
 public:
  static QString preferenceKey() { return QString::fromLatin1(List::preferenceKey); }
  static QString apiName() { return QString::fromLatin1(List::apiName); }

  QString videoId;
  Poster poster;
  QList<Source> sources;
  qint64 position = 0;  // seconds
  qint64 duration = 0;  // seconds, 0 when none had arrived
  LocalTimestamp timestamp;
  std::optional<Episode> episode;
  std::optional<Season> season;
  std::optional<QList<Season>> seasons;
  std::optional<qint64> seasonIndex;
  std::optional<qint64> episodeIndex;

  static std::optional<ContinueWatchingRecord> fromJson(const model::JsonObject& json,
                                                        QString* error = nullptr);
  QJsonObject toJson() const;
  // The stored form: toJson's object with its eleven keys in field order.
  QByteArray toJsonText() const;

  bool operator==(const ContinueWatchingRecord&) const = default;
};

using ContinueWatchingKorvane = ContinueWatchingRecord<continue_watching::KorvaneList>;
using ContinueWatchingHalvexVideo = ContinueWatchingRecord<continue_watching::HalvexVideoList>;
using ContinueWatchingQuorrin = ContinueWatchingRecord<continue_watching::QuorrinList>;
using ContinueWatchingOstrel = ContinueWatchingRecord<continue_watching::OstrelList>;
using ContinueWatchingBrisolt = ContinueWatchingRecord<continue_watching::BrisoltList>;

extern template class ContinueWatchingRecord<continue_watching::KorvaneList>;
extern template class ContinueWatchingRecord<continue_watching::HalvexVideoList>;
extern template class ContinueWatchingRecord<continue_watching::QuorrinList>;
extern template class ContinueWatchingRecord<continue_watching::OstrelList>;
extern template class ContinueWatchingRecord<continue_watching::BrisoltList>;

namespace continue_watching {

// Stored text to records, all or nothing: any failure, one bad element included,
// prints "Error parsing continue watching list: " + the error and gives an empty list.
template <class Record>
QList<Record> parseStrict(const QString& text);

// Stored text to records, skipping bad elements: a text that is not a JSON list prints
// the list message and gives an empty list; a bad element prints "Error parsing
// continue watching entry: " + the error and is left out.
template <class Record>
QList<Record> parseLenient(const QString& text);

// The list as the stored text: a JSON array of the records' stored forms, in order.
template <class Record>
QByteArray encodeList(const QList<Record>& records);

// The skin's stored list ("[]" when absent) through parseStrict or parseLenient; a
// stored value that is not text counts as a list that does not parse.
template <class Record>
QList<Record> loadStrict();
template <class Record>
QList<Record> loadLenient();

// The lenient read serves the home screens' getContinueWatchingList and the player's
// save, so that one bad stored record does not cost the others.
template <class Record>
QCoro::Task<QList<Record>> readLenient() {
  co_return loadLenient<Record>();
}

template <class Record>
QCoro::Task<QList<Record>> readStrict() {
  co_return loadStrict<Record>();
}

}  // namespace continue_watching

// The player's readers: strict.
QCoro::Task<QList<ContinueWatchingKorvane>> getContinueWatchingListKorvane();
QCoro::Task<QList<ContinueWatchingHalvexVideo>> getContinueWatchingListHalvexVideo();
QCoro::Task<QList<ContinueWatchingQuorrin>> getContinueWatchingListQuorrin();
QCoro::Task<QList<ContinueWatchingOstrel>> getContinueWatchingListOstrel();
QCoro::Task<QList<ContinueWatchingBrisolt>> getContinueWatchingListBrisolt();
