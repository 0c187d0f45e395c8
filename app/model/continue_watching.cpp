/*
 * Keeps the lists of partly watched titles as JSON text in the preferences, and converts between
 * that text and typed records. Loading runs from storedText to a strict or a lenient parser, then
 * through storedArray to the record's fromJson; encodeList goes the other way. The strict path
 * gives up the whole list over one bad record, the lenient one drops just that record. Timestamps
 * are held as microseconds since the epoch and written as local time without a zone.
 */
#include "model/continue_watching.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimeZone>
#include <chrono>

#include "model/json_reader.h"
#include "vireo/preferences.h"
#include "vireo/print.h"

namespace {

// Rounds towards minus infinity, where plain division rounds towards zero. For -1500 and 1000, a /
// b is -1 and the correction makes it -2. Times before the epoch need this to keep their
// microsecond part between 0 and 999.
qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

QString twoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

// Years outside 0 to 9999 get a sign and six digits: 2024 gives "2024", 12024 gives "+012024" and
// -5 gives "-000005". LocalTimestamp::parse accepts these widths and signs.
QString yearText(int year) {
  if (year >= 0 && year <= 9999) return QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
  const QString digits = QStringLiteral("%1").arg(qAbs(year), 6, 10, QLatin1Char('0'));
  return (year < 0 ? QStringLiteral("-") : QStringLiteral("+")) + digits;
}

// One JSON value in its compact text form.
QByteArray compact(const QJsonValue& v) {
  // QJsonDocument takes only an object or an array at the top, so the value is wrapped in a list
  // and the two brackets are cut off again: 5 becomes "[5]" and then "5".
  const QByteArray wrapped = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
  return wrapped.mid(1, wrapped.size() - 2);
}

const QString kListMessage = QStringLiteral("Error parsing continue watching list: ");
const QString kEntryMessage = QStringLiteral("Error parsing continue watching entry: ");

// The stored text parsed, or none after printing the list message; `array` is its list.
std::optional<model::JsonDocument> storedArray(const QString& text, model::JsonArray* array) {
  QString error;
  std::optional<model::JsonDocument> doc = model::JsonDocument::parse(text.toUtf8(), &error);
  std::optional<model::JsonArray> a;
  if (doc) {
    a = model::asArray(doc->root());
    // A parse error is already in `error`; this covers text that is valid JSON but not a list.
    // Both cases share the one message below.
    if (!a) error = QStringLiteral("expected a list, got %1").arg(model::kindName(doc->root()));
  }
  if (!a) {
    vireo::print(kListMessage + error);
    return std::nullopt;
  }
  *array = *a;
  // The document is returned along with the list, and both parsers hold it in a local while they
  // read `array`.
  return doc;
}

}  // namespace

LocalTimestamp LocalTimestamp::now() {
  using namespace std::chrono;
  return LocalTimestamp(
      duration_cast<microseconds>(system_clock::now().time_since_epoch()).count());
}

// The milliseconds come from `dt` and the finer digits from `microsecond`, which is clamped to 0
// to 999 so that it cannot spill into the next millisecond.
LocalTimestamp LocalTimestamp::fromDateTime(const QDateTime& dt, int microsecond) {
  return LocalTimestamp(dt.toMSecsSinceEpoch() * 1000 + qBound(0, microsecond, 999));
}

std::optional<LocalTimestamp> LocalTimestamp::parse(const QString& text) {
  // Groups 1 to 3 are the date, 4 to 6 the time, 7 the fraction, 8 the whole zone, and 9 to 11 its
  // sign, hours and minutes. Separators are optional, so "20240131" and "2024-01-31 10:20" both
  // match; anything left over at the end fails the match.
  static const QRegularExpression re(QStringLiteral(
      R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d))"
      R"((?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
      R"(( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
  const QRegularExpressionMatch m = re.match(text);
  if (!m.hasMatch()) return std::nullopt;
  auto num = [&](int group) { return m.captured(group).toInt(); };
  const QDate date(num(1), num(2), num(3));
  const int hour = m.hasCaptured(4) ? num(4) : 0;
  const int minute = m.hasCaptured(5) ? num(5) : 0;
  const int second = m.hasCaptured(6) ? num(6) : 0;
  const QTime time(hour, minute, second);
  // The pattern checks only digit counts, so 31 February or hour 25 is turned away here.
  if (!date.isValid() || !time.isValid()) return std::nullopt;
  // Six digits of fraction count; more are cut off.
  const QString fraction = (m.captured(7) + QStringLiteral("000000")).left(6);
  // A fraction of "5" is padded to "500000", giving 500 ms and 0 µs; "1234567" is cut to "123456",
  // giving 123 ms and 456 µs.
  const int millis = fraction.left(3).toInt();
  const int micros = fraction.mid(3).toInt();

  QDateTime dt;
  // A bare "Z" fills group 8 but not group 9, so the offset stays 0 and the time is taken as UTC.
  if (m.hasCaptured(8)) {
    int offset = 0;
    if (m.hasCaptured(9)) {
      const int oh = num(10);
      const int om = m.hasCaptured(11) ? num(11) : 0;
      if (oh > 23 || om > 59) return std::nullopt;
      offset = (oh * 60 + om) * 60 * (m.captured(9) == QStringLiteral("-") ? -1 : 1);
    }
    // The offset is subtracted to reach UTC: "+02:30" is (2 * 60 + 30) * 60 = 9000 seconds, so
    // 12:00 becomes 09:30 UTC.
    dt = QDateTime(date, time, QTimeZone::utc()).addSecs(-offset);
  } else {
    // Text without a zone is read as local time, which is the form toIsoString writes.
    dt = QDateTime(date, time, Qt::LocalTime);
  }
  if (!dt.isValid()) return std::nullopt;
  // 100 000 000 days either side of the epoch, so that microseconds fit in 64 bits.
  constexpr qint64 kLimitMs = Q_INT64_C(8640000000000000);
  // The limit is tested before the multiplication below. At most 8.64e15 ms becomes 8.64e18 µs,
  // under the 64-bit maximum of about 9.22e18.
  const qint64 ms = dt.toMSecsSinceEpoch() + millis;
  if (ms > kLimitMs || ms < -kLimitMs) return std::nullopt;
  return LocalTimestamp(ms * 1000 + micros);
}

QString LocalTimestamp::toIsoString() const {
  const QDateTime dt = toDateTime();
  const QDate d = dt.date();
  const QTime t = dt.time();
  QString out = yearText(d.year()) + QLatin1Char('-') + twoDigits(d.month()) + QLatin1Char('-') +
                twoDigits(d.day()) + QLatin1Char('T') + twoDigits(t.hour()) + QLatin1Char(':') +
                twoDigits(t.minute()) + QLatin1Char(':') + twoDigits(t.second()) +
                QLatin1Char('.') + QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0'));
  // The last three digits appear only when they are not zero: a half second is ".500", and 250 µs
  // more makes it ".500250". parse reads both forms back to the same microsecond.
  if (microsecond() != 0) out += QStringLiteral("%1").arg(microsecond(), 3, 10, QLatin1Char('0'));
  return out;
}

QDateTime LocalTimestamp::toDateTime() const {
  return QDateTime::fromMSecsSinceEpoch(floorDiv(us_, 1000), Qt::LocalTime);
}

// Uses the same floor as toDateTime, so the two parts add up to us_: for -1500 the millisecond is
// -2 and this gives 500.
int LocalTimestamp::microsecond() const { return static_cast<int>(us_ - floorDiv(us_, 1000) * 1000); }

template <class List>
std::optional<ContinueWatchingRecord<List>> ContinueWatchingRecord<List>::fromJson(
    const model::JsonObject& json, QString* error) {
  model::JsonReader r(json);
  ContinueWatchingRecord c;
  c.videoId = r.textOrEmpty("videoId");
  const std::optional<model::JsonValue> poster = r.value("poster");
  if (!r.failed()) {
    // A missing or null poster is parsed from an empty object, so Poster::fromJson decides what a
    // poster without data looks like. Another type fails the record.
    const std::optional<model::JsonObject> object =
        !poster || model::isNull(*poster) ? model::emptyObject() : model::asObject(*poster);
    if (object) {
      QString why;
      std::optional<Poster> p = Poster::fromJson(*object, &why);
      if (p) c.poster = std::move(*p);
      else r.fail(QStringLiteral("\"poster\".") + why);
    } else {
      r.fail(QStringLiteral("\"poster\": expected an object, got ") + model::kindName(poster));
    }
  }
  c.sources = r.listOrEmpty<Source>("sources");
  c.position = r.intOrZero("position");
  c.duration = r.intOrZero("duration");
  const std::optional<model::JsonValue> ts = r.value("timestamp");
  if (!r.failed()) {
    const std::optional<QString> text = ts ? model::asText(*ts) : std::nullopt;
    // A missing or null timestamp becomes the time of loading, so such a record gets a new value
    // on each parse until it is stored again. Text that does not parse fails the record instead.
    if (!ts || model::isNull(*ts)) {
      c.timestamp = LocalTimestamp::now();
    } else if (!text) {
      r.fail(QStringLiteral("\"timestamp\": expected text, got ") + model::kindName(ts));
    } else if (std::optional<LocalTimestamp> t = LocalTimestamp::parse(*text)) {
      c.timestamp = *t;
    } else {
      r.fail(QStringLiteral("\"timestamp\": not a date and time: ") + text->left(64));
    }
  }
  c.episode = r.optRecord<Episode>("episode");
  c.season = r.optRecord<Season>("season");
  c.seasons = r.optList<Season>("seasons");
  c.seasonIndex = r.optInt("seasonIndex");
  c.episodeIndex = r.optInt("episodeIndex");
  return r.finish(std::move(c), error);
}

template <class List>
QJsonObject ContinueWatchingRecord<List>::toJson() const {
  using model::jsonOrNull;
  QJsonObject o;
  o.insert(QStringLiteral("videoId"), videoId);
  o.insert(QStringLiteral("poster"), poster.toJson());
  o.insert(QStringLiteral("sources"), model::toJsonArray(sources));
  o.insert(QStringLiteral("position"), position);
  o.insert(QStringLiteral("duration"), duration);
  o.insert(QStringLiteral("timestamp"), timestamp.toIsoString());
  // Absent optional parts are written as null and not left out, so the set of keys is the same for
  // all records.
  o.insert(QStringLiteral("episode"), episode ? QJsonValue(episode->toJson()) : QJsonValue());
  o.insert(QStringLiteral("season"), season ? QJsonValue(season->toJson()) : QJsonValue());
  o.insert(QStringLiteral("seasons"), seasons ? QJsonValue(model::toJsonArray(*seasons)) : QJsonValue());
  o.insert(QStringLiteral("seasonIndex"), jsonOrNull(seasonIndex));
  o.insert(QStringLiteral("episodeIndex"), jsonOrNull(episodeIndex));
  return o;
}

template <class List>
QByteArray ContinueWatchingRecord<List>::toJsonText() const {
  // QJsonObject sorts its keys; the stored form keeps the field order.
  static const char* const order[] = {"videoId",  "poster",  "sources", "position",
                                      "duration", "timestamp", "episode", "season",
                                      "seasons",  "seasonIndex", "episodeIndex"};
  const QJsonObject o = toJson();
  QByteArray out("{");
  for (const char* key : order) {
    // A size above 1 means that something follows the opening brace, so the first key gets no
    // comma.
    if (out.size() > 1) out += ',';
    out += '"';
    out += key;
    out += "\":";
    out += compact(o.value(QLatin1StringView(key)));
  }
  out += '}';
  return out;
}

// The template's members are defined in this source file, so a list type used elsewhere needs its
// own line here or it will not link.
template class ContinueWatchingRecord<continue_watching::KorvaneList>;
template class ContinueWatchingRecord<continue_watching::HalvexVideoList>;
template class ContinueWatchingRecord<continue_watching::QuorrinList>;
template class ContinueWatchingRecord<continue_watching::OstrelList>;
template class ContinueWatchingRecord<continue_watching::BrisoltList>;

namespace continue_watching {

// All or nothing: unreadable text, a value that is not a list, or one bad record prints a message
// and gives an empty list. The caller cannot tell this from a list that was stored empty.
template <class Record>
QList<Record> parseStrict(const QString& text) {
  model::JsonArray array;
  const std::optional<model::JsonDocument> doc = storedArray(text, &array);
  if (!doc) return {};
  QString error;
  std::optional<QList<Record>> records = model::decodeList<Record>(array, &error);
  if (!records) {
    vireo::print(kListMessage + error);
    return {};
  }
  return *records;
}

// Keeps the good records in order and prints a line for each bad one. With a number between two
// valid records, both records are returned and the message names entry [1].
template <class Record>
QList<Record> parseLenient(const QString& text) {
  model::JsonArray array;
  const std::optional<model::JsonDocument> doc = storedArray(text, &array);
  if (!doc) return {};
  QList<Record> out;
  qsizetype i = 0;
  for (const model::JsonValue v : array) {
    const std::optional<model::JsonObject> o = model::asObject(v);
    QString error;
    std::optional<Record> r;
    if (!o) error = QStringLiteral("[%1]: expected an object, got %2").arg(i).arg(model::kindName(v));
    else if (!(r = Record::fromJson(*o, &error))) error = QStringLiteral("[%1].").arg(i) + error;
    if (r) out.append(std::move(*r));
    else vireo::print(kEntryMessage + error);
    // Counts skipped entries as well, so the printed index is the position in the stored list and
    // not in the result.
    ++i;
  }
  return out;
}

// Joins the records' own text, so their field order survives; putting them in a QJsonArray would
// sort the keys. No records give "[]", which both parsers read as an empty list.
template <class Record>
QByteArray encodeList(const QList<Record>& records) {
  QByteArray out("[");
  for (const Record& r : records) {
    if (out.size() > 1) out += ',';
    out += r.toJsonText();
  }
  out += ']';
  return out;
}

namespace {
// The stored text, "[]" when absent; none when the key holds something else than text.
template <class Record>
std::optional<QString> storedText() {
  const vireo::Preferences& prefs = vireo::Preferences::instance();
  const QString key = Record::preferenceKey();
  // A key never stored counts as an empty list, so a first run prints no error.
  if (!prefs.containsKey(key)) return QStringLiteral("[]");
  return prefs.getString(key);
}
}  // namespace

// Differs from loadLenient only in the parser it ends with; both print and return an empty list
// when the stored value is not text.
template <class Record>
QList<Record> loadStrict() {
  const std::optional<QString> text = storedText<Record>();
  if (!text) {
    vireo::print(kListMessage + QStringLiteral("stored value is not text"));
    return {};
  }
  return parseStrict<Record>(*text);
}

template <class Record>
QList<Record> loadLenient() {
  const std::optional<QString> text = storedText<Record>();
  if (!text) {
    vireo::print(kListMessage + QStringLiteral("stored value is not text"));
    return {};
  }
  return parseLenient<Record>(*text);
}

// Instantiates the function templates for one record type, since their bodies are visible only in
// this source file. A new record type needs a line below as well as its class instantiation above.
#define LUMORA_CW_INSTANTIATE(R)                               \
  template QList<R> parseStrict<R>(const QString&);            \
  template QList<R> parseLenient<R>(const QString&);           \
  template QByteArray encodeList<R>(const QList<R>&);          \
  template QList<R> loadStrict<R>();                           \
  template QList<R> loadLenient<R>();
LUMORA_CW_INSTANTIATE(ContinueWatchingKorvane)
LUMORA_CW_INSTANTIATE(ContinueWatchingHalvexVideo)
LUMORA_CW_INSTANTIATE(ContinueWatchingQuorrin)
LUMORA_CW_INSTANTIATE(ContinueWatchingOstrel)
LUMORA_CW_INSTANTIATE(ContinueWatchingBrisolt)
#undef LUMORA_CW_INSTANTIATE

}  // namespace continue_watching

// This and the getters below never suspend, so the preferences are read and parsed on the calling
// thread during the call. They load strictly: one damaged record makes the whole list come back
// empty.
QCoro::Task<QList<ContinueWatchingKorvane>> getContinueWatchingListKorvane() {
  co_return continue_watching::loadStrict<ContinueWatchingKorvane>();
}
QCoro::Task<QList<ContinueWatchingHalvexVideo>> getContinueWatchingListHalvexVideo() {
  co_return continue_watching::loadStrict<ContinueWatchingHalvexVideo>();
}
QCoro::Task<QList<ContinueWatchingQuorrin>> getContinueWatchingListQuorrin() {
  co_return continue_watching::loadStrict<ContinueWatchingQuorrin>();
}
QCoro::Task<QList<ContinueWatchingOstrel>> getContinueWatchingListOstrel() {
  co_return continue_watching::loadStrict<ContinueWatchingOstrel>();
}
QCoro::Task<QList<ContinueWatchingBrisolt>> getContinueWatchingListBrisolt() {
  co_return continue_watching::loadStrict<ContinueWatchingBrisolt>();
}
