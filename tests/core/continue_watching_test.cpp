// Continue-watching records and lists: the stored form, the timestamp text, and the two
// readers (strict for the player, lenient for the homes and the save) on the same lists.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimeZone>
#include <type_traits>

#include "model/continue_watching.h"
#include "model/json_reader.h"
#include "test_env.h"
#include "vireo/preferences.h"
#include "vireo/print.h"

namespace {

using continue_watching::parseLenient;
using continue_watching::parseStrict;

// Checks how stored continue-watching JSON turns into records and back. Hand-written record texts
// go through the strict and lenient parsers, first directly and then through the preferences with
// the readers of each skin, and the printed lines are counted by the two prefixes below. Further
// tests decode single records to fix which wrong, null or absent values are accepted, and write
// records out to compare them after reading. The last group covers the timestamp text those
// records depend on.
const QString kListMessage = QStringLiteral("Error parsing continue watching list: ");
const QString kEntryMessage = QStringLiteral("Error parsing continue watching entry: ");


// A stored record with the given value in place of one key.
QByteArray recordText(const char* videoId, const char* extra = "") {
  // The extra text must begin with a comma, because it is pasted just before the closing brace.
  // Repeating a key there overrides it: with ,"position":"10" the record holds position twice, 30
  // and then "10", and the later one is read. The id is inserted without escaping, so it may not
  // contain quotes or backslashes.
  return QByteArray(R"({"videoId":")") + videoId +
         R"(","poster":{"id":1,"title":"T","sources":[]},"sources":[{"url":"https://cdn/x.mp4"}],)"
         R"("position":30,"duration":600,"timestamp":"2024-03-05T14:07:09.123")" + extra + "}";
}

int countStarting(const QStringList& lines, const QString& prefix) {
  int n = 0;
  for (const QString& l : lines) n += l.startsWith(prefix);
  return n;
}

// For the tests that go through the preferences; those that hand text straight to a parser do not
// need it.
class ContinueWatchingStore : public testing::Test {
 protected:
  void SetUp() override { vireo::Preferences::openForTesting(testenv::scratchDir() + "/prefs.json"); }
  vireo::Preferences& prefs() { return vireo::Preferences::instance(); }
};

// Only the lenient result is written down. What the strict parser should give follows from it: the
// same records if no message of either kind is expected, otherwise nothing.
struct ListCase {
  const char* name;
  QByteArray stored;
  QStringList lenientIds;  // what the homes show
  int entryMessages;
  bool listMessage;  // printed by both readers when the text is no list
};

// Must stay above kListCases, which copies it: objects at namespace scope in one file are
// initialised in the order of their definitions. The skin test below uses it as well.
const QByteArray kThree = "[" + recordText("a") + "," + recordText("b", R"(,"position":"10")") + "," +
                          recordText("c") + "]";

// Separates two levels of damage. A bad element costs one entry message and the others survive, as
// in the row with two messages where only "b" remains. Text that is no JSON list costs a single
// list message and gives no records; the truncated row belongs here, since a record cut after 40
// bytes leaves no valid document.
const ListCase kListCases[] = {
    {"empty list", "[]", {}, 0, false},
    {"three good", "[" + recordText("a") + "," + recordText("b") + "," + recordText("c") + "]",
     {"a", "b", "c"}, 0, false},
    {"text position in the second", kThree, {"a", "c"}, 1, false},
    {"element not an object", "[" + recordText("a") + ",5," + recordText("c") + "]", {"a", "c"}, 1, false},
    {"bad timestamp and real position",
     "[" + recordText("a", R"(,"position":1.5)") + "," + recordText("b") + "," +
         recordText("c", R"(,"timestamp":"yesterday")") + "]",
     {"b"}, 2, false},
    {"object instead of list", "{\"videoId\":\"a\"}", {}, 0, true},
    {"not JSON", "korvane", {}, 0, true},
    {"truncated", "[" + recordText("a").left(40), {}, 0, true},
};

class ContinueWatchingReaders : public testing::TestWithParam<ListCase> {};

TEST_P(ContinueWatchingReaders, LenientSkipsBadEntriesStrictDropsTheList) {
  const ListCase& c = GetParam();
  const QString text = QString::fromUtf8(c.stored);
  {
    // Each parser gets its own block and capture, so the lines of one are not counted for the
    // other.
    vireo::PrintCapture capture;
    const QList<ContinueWatchingKorvane> records = parseLenient<ContinueWatchingKorvane>(text);
    QStringList ids;
    for (const auto& r : records) ids << r.videoId;
    EXPECT_EQ(ids, c.lenientIds);
    EXPECT_EQ(countStarting(capture.lines(), kEntryMessage), c.entryMessages);
    EXPECT_EQ(countStarting(capture.lines(), kListMessage), c.listMessage ? 1 : 0);
    // The total must equal the sum of both kinds, which rules out any further output.
    EXPECT_EQ(capture.lines().size(), c.entryMessages + (c.listMessage ? 1 : 0)) << capture.lines().join("\n").toStdString();
  }
  {
    vireo::PrintCapture capture;
    const QList<ContinueWatchingKorvane> records = parseStrict<ContinueWatchingKorvane>(text);
    // Example: "text position in the second" gives the lenient parser a and c with one entry
    // message. The strict one must then return nothing and print one list message in its place.
    const bool allGood = c.entryMessages == 0 && !c.listMessage;
    EXPECT_EQ(records.size(), allGood ? c.lenientIds.size() : 0);
    EXPECT_EQ(countStarting(capture.lines(), kEntryMessage), 0);
    EXPECT_EQ(capture.lines().size(), allGood ? 0 : 1);
    EXPECT_EQ(countStarting(capture.lines(), kListMessage), allGood ? 0 : 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Lists, ContinueWatchingReaders, testing::ValuesIn(kListCases),
                         [](const testing::TestParamInfo<ListCase>& info) {
                           // Row names contain blanks, which gtest does not accept in a test name,
                           // so they turn into underscores.
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// The five skins: each reads its own key through its own classes and readers.
template <class R>
struct Skin {
  using Record = R;
};
// TYPED_TEST_SUITE needs a class template with one type parameter. The parameter is not used in
// the fixture; the test body takes the record class from it through TypeParam::Record.
template <class S>
class EveryContinueWatchingList : public ContinueWatchingStore {};
using Skins = testing::Types<Skin<ContinueWatchingKorvane>, Skin<ContinueWatchingHalvexVideo>,
                             Skin<ContinueWatchingQuorrin>, Skin<ContinueWatchingOstrel>,
                             Skin<ContinueWatchingBrisolt>>;
TYPED_TEST_SUITE(EveryContinueWatchingList, Skins);

// Maps a record class to its own reader function. The branches return different types, so the
// choice must be made at compile time, where the discarded ones are not instantiated. Brisolt is
// the final else: a further skin needs a branch of its own, or it would end up at the Brisolt
// reader with the wrong return type.
template <class R>
QCoro::Task<QList<R>> playerReader() {
  if constexpr (std::is_same_v<R, ContinueWatchingKorvane>) return getContinueWatchingListKorvane();
  else if constexpr (std::is_same_v<R, ContinueWatchingHalvexVideo>) return getContinueWatchingListHalvexVideo();
  else if constexpr (std::is_same_v<R, ContinueWatchingQuorrin>) return getContinueWatchingListQuorrin();
  else if constexpr (std::is_same_v<R, ContinueWatchingOstrel>) return getContinueWatchingListOstrel();
  else return getContinueWatchingListBrisolt();
}

TYPED_TEST(EveryContinueWatchingList, ReadersUseTheSkinsOwnKey) {
  using R = typename TypeParam::Record;
  vireo::PrintCapture capture;
  // Absent: empty and silent.
  EXPECT_TRUE(testenv::run(playerReader<R>())->isEmpty());
  EXPECT_TRUE(testenv::run(continue_watching::readLenient<R>())->isEmpty());
  // An absent key is the normal state before anything was watched, so neither reader may print.
  // This is checked before the damaged list below makes them do so.
  EXPECT_TRUE(capture.lines().isEmpty());

  // Another skin's list is not this one's.
  const QString others[] = {"korvane_continue_watching", "halvex_video_continue_watching",
                            "quorrin_continue_watching", "ostrel_continue_watching",
                            "brisolt_continue_watching"};
  // Fills the other four keys with valid lists. A reader that used a wrong key would return the
  // record "other" and fail the next check.
  for (const QString& k : others)
    if (k != R::preferenceKey()) this->prefs().setString(k, "[" + recordText("other") + "]");
  EXPECT_TRUE(testenv::run(playerReader<R>())->isEmpty());

  this->prefs().setString(R::preferenceKey(), QString::fromUtf8(kThree));
  // The second record of kThree has a text position, so the strict reader gives up the list, while
  // the lenient one below keeps a and c.
  EXPECT_TRUE(testenv::run(playerReader<R>())->isEmpty());
  const QList<R> lenient = *testenv::run(continue_watching::readLenient<R>());
  ASSERT_EQ(lenient.size(), 2);
  EXPECT_EQ(lenient[0].videoId, "a");
  EXPECT_EQ(lenient[1].videoId, "c");

  // Writing the lenient result back drops the bad entry for good, after which the strict reader
  // accepts the list and both agree.
  this->prefs().setString(R::preferenceKey(), QString::fromUtf8(continue_watching::encodeList<R>(lenient)));
  const QList<R> strict = *testenv::run(playerReader<R>());
  EXPECT_EQ(strict, lenient);
}

// Name and key are listed separately because one does not follow from the other: "Brisolt Tamrik"
// goes with "brisolt_continue_watching".
TEST_F(ContinueWatchingStore, ApiNamesSelectTheLists) {
  EXPECT_EQ(ContinueWatchingKorvane::apiName(), "Korvane");
  EXPECT_EQ(ContinueWatchingHalvexVideo::apiName(), "Halvex Video");
  EXPECT_EQ(ContinueWatchingQuorrin::apiName(), "Quorrin");
  EXPECT_EQ(ContinueWatchingOstrel::apiName(), "Ostrel");
  EXPECT_EQ(ContinueWatchingBrisolt::apiName(), "Brisolt Tamrik");
  EXPECT_EQ(ContinueWatchingBrisolt::preferenceKey(), "brisolt_continue_watching");
  // Checked by the compiler. The skins' records are separate classes without conversion, so a
  // record of one cannot slip into the list of another.
  static_assert(!std::is_same_v<ContinueWatchingKorvane, ContinueWatchingOstrel>);
  static_assert(!std::is_convertible_v<ContinueWatchingKorvane, ContinueWatchingOstrel>);
}

TEST_F(ContinueWatchingStore, AStoredValueThatIsNotTextIsABadList) {
  // The key exists but holds a number. Unlike an absent key this is reported, once by each reader,
  // hence the two messages below.
  prefs().setInt(ContinueWatchingOstrel::preferenceKey(), 5);
  vireo::PrintCapture capture;
  EXPECT_TRUE(testenv::run(continue_watching::readLenient<ContinueWatchingOstrel>())->isEmpty());
  EXPECT_TRUE(testenv::run(getContinueWatchingListOstrel())->isEmpty());
  EXPECT_EQ(countStarting(capture.lines(), kListMessage), 2);
}

struct RecordCase {
  const char* name;
  const char* extra;  // replaces keys of the good record
  bool decodes;
};

// Null and a wrong kind are treated differently. A null videoId, position or sources list reads
// like an absent one, while a number for text, text for a number or a fraction such as 12.5 for a
// whole number fails the record. The poster and the episode need their own sources list, so
// leaving it out fails the record too.
const RecordCase kRecordCases[] = {
    {"good", "", true},
    {"number videoId", R"(,"videoId":5)", false},
    {"null videoId", R"(,"videoId":null)", true},
    {"real position", R"(,"position":12.5)", false},
    {"text duration", R"(,"duration":"600")", false},
    {"null position", R"(,"position":null)", true},
    {"source not an object", R"(,"sources":["u"])", false},
    {"sources object", R"(,"sources":{})", false},
    {"bad source", R"(,"sources":[{"external":1}])", false},
    {"null sources", R"(,"sources":null)", true},
    {"poster without its sources", R"(,"poster":{"id":1})", false},
    {"null poster", R"(,"poster":null)", false},  // an empty poster has no sources
    {"poster list", R"(,"poster":[])", false},
    {"number timestamp", R"(,"timestamp":20240305)", false},
    {"bad timestamp", R"(,"timestamp":"2024-13-05T00:00:00")", false},
    {"timestamp with zone", R"(,"timestamp":"2024-03-05T14:07:09Z")", true},
    {"seasons object", R"(,"seasons":{})", false},
    {"text seasonIndex", R"(,"seasonIndex":"1")", false},
    {"episode without sources", R"(,"episode":{"id":1})", false},
    {"season list", R"(,"season":[])", false},
};

class ContinueWatchingRecordKinds : public testing::TestWithParam<RecordCase> {};

TEST_P(ContinueWatchingRecordKinds, WrongKindsFail) {
  const RecordCase& c = GetParam();
  // A key given twice reads as its last value, so "extra" overrides the good value.
  QString error;
  const auto r = model::decodeObjectBody<ContinueWatchingKorvane>(recordText("v", c.extra), &error);
  EXPECT_EQ(r.has_value(), c.decodes) << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, ContinueWatchingRecordKinds, testing::ValuesIn(kRecordCases),
                         [](const testing::TestParamInfo<RecordCase>& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST(ContinueWatchingRecord, AbsentValuesReadAsTheirDefaults) {
  // A record without a timestamp gets the time of decoding, which cannot be known exactly.
  // Readings before and after enclose it, and the comparisons allow equality because all three may
  // fall on the same microsecond.
  const qint64 before = LocalTimestamp::now().microsecondsSinceEpoch();
  // The poster is the one part that cannot be left out, since it must bring its sources;
  // everything else here may fall back to a default.
  const auto r = model::decodeObjectBody<ContinueWatchingKorvane>(R"({"poster":{"sources":[]},"duration":0})");
  const qint64 after = LocalTimestamp::now().microsecondsSinceEpoch();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->videoId, "");
  EXPECT_EQ(r->position, 0);
  EXPECT_EQ(r->duration, 0);
  EXPECT_TRUE(r->sources.isEmpty());
  EXPECT_GE(r->timestamp.microsecondsSinceEpoch(), before);
  EXPECT_LE(r->timestamp.microsecondsSinceEpoch(), after);
  EXPECT_EQ(r->episode, std::nullopt);
  EXPECT_EQ(r->seasons, std::nullopt);  // none, not an empty list
  EXPECT_EQ(r->seasonIndex, std::nullopt);
}

TEST(ContinueWatchingRecord, AMovieIsWrittenWithNullSeriesFieldsInFieldOrder) {
  ContinueWatchingKorvane movie;
  movie.videoId = QStringLiteral("Movie \"One\"");
  movie.poster.title = QStringLiteral("One");
  movie.position = 42;
  // The trailing zero is deliberate: the milliseconds must be written as .120 with three digits
  // and not shortened.
  movie.timestamp = *LocalTimestamp::parse(QStringLiteral("2024-03-05T14:07:09.120"));
  const QByteArray text = movie.toJsonText();
  // Anchored at both ends, so it fixes the order of the outer keys and forbids extra ones after
  // "sources". The contents of the poster are left open. Unset series fields must appear as null
  // and not be left out.
  const QRegularExpression keys(QStringLiteral("^\\{\"videoId\":.*,\"poster\":\\{.*\\},\"sources\":\\[\\],"
                                               "\"position\":42,\"duration\":0,"
                                               "\"timestamp\":\"2024-03-05T14:07:09.120\","
                                               "\"episode\":null,\"season\":null,\"seasons\":null,"
                                               "\"seasonIndex\":null,\"episodeIndex\":null\\}$"));
  EXPECT_TRUE(keys.match(QString::fromUtf8(text)).hasMatch()) << text.constData();

  const auto back = model::decodeObjectBody<ContinueWatchingKorvane>(text);
  ASSERT_TRUE(back);
  // Also proves the escaping, because the quotes in the videoId have to return unchanged.
  EXPECT_EQ(*back, movie);
  EXPECT_EQ(back->episode, std::nullopt);
  EXPECT_EQ(back->season, std::nullopt);
  EXPECT_EQ(back->seasons, std::nullopt);
  EXPECT_EQ(back->seasonIndex, std::nullopt);
  EXPECT_EQ(back->episodeIndex, std::nullopt);
}

TEST(ContinueWatchingRecord, ASeriesRecordSurvivesTheStoredList) {
  Source s;
  s.url = QStringLiteral("https://cdn/e1.m3u8");
  Episode e;
  e.id = 11;
  e.title = QStringLiteral("Pilot");
  e.sources = {s};
  Season season;
  season.id = 1;
  season.title = QStringLiteral("Season 1");
  season.episodes = {e};
  ContinueWatchingBrisolt r;
  r.videoId = QStringLiteral("77");
  r.poster.id = 77;
  r.poster.type = QStringLiteral("serie");
  r.poster.sources = {s};
  r.sources = {s};
  r.position = 1234;
  r.duration = 2700;
  r.timestamp = *LocalTimestamp::parse(QStringLiteral("2023-12-31T23:59:59.999001"));
  r.episode = e;
  r.season = season;
  // The second season is empty and must keep its place, as the indexes refer to positions in this
  // list. Index 0 is used below because it must stay distinct from an unset index.
  r.seasons = QList<Season>{season, Season()};
  r.seasonIndex = 0;
  r.episodeIndex = 0;
  const QList<ContinueWatchingBrisolt> list{r, r};
  vireo::PrintCapture capture;
  // The strict parser is the sharper check here: a single field written in a form it refuses would
  // empty the list.
  EXPECT_EQ(parseStrict<ContinueWatchingBrisolt>(QString::fromUtf8(continue_watching::encodeList(list))), list);
  EXPECT_TRUE(capture.lines().isEmpty());
}

TEST(LocalTimestampText, MicrosecondsOnlyWhenNotZero) {
  // Fractions are cut and not rounded: .1234567 becomes .123456. Missing parts are filled with
  // zeros, and the last three digits are written only if they are not zero, so .123000 becomes
  // .123 but .000001 keeps all six. Impossible dates such as 30 February are refused and do not
  // roll over into March.
  const struct {
    const char* in;
    const char* out;  // nullptr: does not parse
  } cases[] = {
      {"2024-03-05T14:07:09.123456", "2024-03-05T14:07:09.123456"},
      {"2024-03-05T14:07:09.123000", "2024-03-05T14:07:09.123"},
      {"2024-03-05T14:07:09.123", "2024-03-05T14:07:09.123"},
      {"2024-03-05T14:07:09.000001", "2024-03-05T14:07:09.000001"},
      {"2024-03-05T14:07:09", "2024-03-05T14:07:09.000"},
      {"2024-03-05 14:07", "2024-03-05T14:07:00.000"},
      {"2024-03-05", "2024-03-05T00:00:00.000"},
      {"20240305T140709", "2024-03-05T14:07:09.000"},
      {"2024-03-05T14:07:09.1234567", "2024-03-05T14:07:09.123456"},
      {"0999-01-02T03:04:05.006", "0999-01-02T03:04:05.006"},
      {"2024-02-30T00:00:00", nullptr},
      {"2024-03-05T25:00:00", nullptr},
      {"2024-03-05T14:07:09.", nullptr},
      {"yesterday", nullptr},
      {"", nullptr},
      {"2024-03-05T14:07:09.123+25:00", nullptr},
      {"602440-03-02", nullptr},  // beyond 100 000 000 days from the epoch
      {"+275760-09-12T00:00:00", "+275760-09-12T00:00:00.000"},
  };
  for (const auto& c : cases) {
    const std::optional<LocalTimestamp> t = LocalTimestamp::parse(QString::fromLatin1(c.in));
    if (!c.out) {
      EXPECT_FALSE(t.has_value()) << c.in;
      continue;
    }
    ASSERT_TRUE(t.has_value()) << c.in;
    EXPECT_EQ(t->toIsoString(), QString::fromLatin1(c.out)) << c.in;
  }
}

TEST(LocalTimestampText, AZoneIsReadAsThatInstantAndWrittenInLocalTime) {
  // The fraction .5 means 500 milliseconds, and 14:07 in UTC is the same instant as 16:07 at
  // +02:00, so both texts must give equal values.
  const auto utc = LocalTimestamp::parse(QStringLiteral("2024-03-05T14:07:09.5Z"));
  const auto offset = LocalTimestamp::parse(QStringLiteral("2024-03-05T16:07:09.500+02:00"));
  ASSERT_TRUE(utc && offset);
  EXPECT_EQ(*utc, *offset);
  const QDateTime expected(QDate(2024, 3, 5), QTime(14, 7, 9, 500), QTimeZone::utc());
  EXPECT_EQ(utc->toDateTime(), expected);
  // The expected text is converted to local time as well, so the test holds in whatever time zone
  // the machine uses.
  EXPECT_EQ(utc->toIsoString(), expected.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
}

TEST(LocalTimestampText, NowKeepsItsMicrosecondsThroughText) {
  const LocalTimestamp now = LocalTimestamp::now();
  EXPECT_EQ(LocalTimestamp::parse(now.toIsoString()), now);
  // Values before the epoch need division that rounds down: -1 microsecond is millisecond -1 plus
  // 999 microseconds. Plain integer division would give millisecond 0 and a remainder of -1, which
  // cannot be written as digits.
  const LocalTimestamp early = LocalTimestamp::fromMicrosecondsSinceEpoch(-1);  // 1969, 999999 µs
  EXPECT_EQ(early.microsecond(), 999);
  EXPECT_EQ(LocalTimestamp::parse(early.toIsoString()), early);
}

}  // namespace
