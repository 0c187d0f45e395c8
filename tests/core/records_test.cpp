// Content records decoded from the server's JSON: kinds, absent and null values, nested
// failures, round trips and the comment and review rules.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <limits>

#include "api/url_replacer.h"
#include "model/actor.h"
#include "model/channel.h"
#include "model/comment.h"
#include "model/json_reader.h"
#include "model/poster.h"
#include "model/season.h"
#include "model/slide.h"
#include "model/source.h"
#include "model/subscription.h"
#include "vireo/print.h"

namespace {

// Turns a JSON literal from a test into an object. A malformed literal fails the calling test here
// but doesn't stop it: the caller goes on with an empty object, which would make a key-by-key
// comparison pass without checking anything. The recorded failure is what keeps that from going
// unnoticed.
QJsonObject obj(const char* json) {
  QJsonParseError e;
  const QJsonDocument d = QJsonDocument::fromJson(QByteArray(json), &e);
  EXPECT_EQ(e.error, QJsonParseError::NoError) << json;
  return d.object();
}

// An empty optional becomes a default QJsonValue, which is null, so a key that was absent from the
// input and one that was null look the same in a view. The expected objects in the table write
// null for both.
QJsonValue opt(const std::optional<QString>& v) { return v ? QJsonValue(*v) : QJsonValue(); }
QJsonValue opt(const std::optional<qint64>& v) { return v ? QJsonValue(*v) : QJsonValue(); }
QJsonValue opt(const std::optional<bool>& v) { return v ? QJsonValue(*v) : QJsonValue(); }

// Every field of the records that have no toJson, none as null.
QJsonObject view(const Category& c) { return {{"id", opt(c.id)}, {"title", opt(c.title)}}; }
// Keeping unset fields as null keys, not leaving them out, lets a nested country be compared as a
// whole object with the expected one.
QJsonObject view(const Country& c) {
  return {{"id", opt(c.id)}, {"title", opt(c.title)}, {"image", opt(c.image)}};
}
// Description and rating are plain values and not optionals, so an absent one shows as "" or 0 and
// never as null. Keys such as type and playas have no entry here, although the table shows that a
// wrong kind in them still fails the decode.
QJsonObject view(const Channel& c) {
  QJsonArray cats, countries;
  for (const auto& x : c.categories) cats.append(view(x));
  for (const auto& x : c.countries) countries.append(view(x));
  // The two lists of records without toJson are built by hand above, while the sources go through
  // the model's own list writer. An empty list shows as [] and not as null.
  return {{"id", opt(c.id)},          {"title", opt(c.title)},       {"comment", opt(c.comment)},
          {"description", c.description}, {"classification", opt(c.classification)},
          {"duration", opt(c.duration)}, {"rating", c.rating},         {"image", opt(c.image)},
          {"website", opt(c.website)},   {"categories", cats},         {"countries", countries},
          {"sources", model::toJsonArray(c.sources)}};
}
// The id, url and genre of a slide aren't shown. The table can therefore test them only by giving
// them a wrong kind and expecting the decode to fail, as in "slide text id" and "slide bad genre".
QJsonObject view(const Slide& s) {
  return {{"title", opt(s.title)},
          {"image", opt(s.image)},
          {"poster", s.poster ? QJsonValue(s.poster->toJson()) : QJsonValue()},
          {"channel", s.channel ? QJsonValue(view(*s.channel)) : QJsonValue()}};
}
// Born is text in the record, so the year must come quoted: "1970" decodes, while the bare number
// 1970 fails.
QJsonObject view(const Actor& a) {
  return {{"id", opt(a.id)},       {"name", opt(a.name)},   {"type", opt(a.type)},
          {"role", opt(a.role)},   {"image", opt(a.image)}, {"born", opt(a.born)},
          {"height", opt(a.height)}, {"bio", opt(a.bio)}};
}
// Content is shown as decoded text, not as the base64 of the answer. It has no null form: missing
// content and content that can't be decoded both show as "".
QJsonObject view(const Comment& c) {
  return {{"user", opt(c.user)},
          {"image", opt(c.image)},
          {"created", opt(c.created)},
          {"enabled", opt(c.enabled)},
          {"content", c.content}};
}
// Rating is a plain number because a review without one doesn't decode at all, so no default ever
// needs showing.
QJsonObject view(const Review& r) {
  return {{"user", opt(r.user)},       {"image", opt(r.image)}, {"content", opt(r.content)},
          {"created", opt(r.created)}, {"rating", r.rating}};
}
// Price is kept as the server's text, so "9.99" is compared as text and a bare 9.99 fails to
// decode. The id is left out of the view, yet its kind is still checked by the decoder.
QJsonObject view(const Subscription& s) {
  return {{"price", opt(s.price)}, {"date", opt(s.date)},   {"expired", opt(s.expired)},
          {"state", opt(s.state)}, {"pack", opt(s.pack)}};
}
// The keys here are the view's own, shorter than the original_domain and replacement_domain of the
// input, so expectations must use the short ones. Both values are plain strings because the pair
// needs both to decode.
QJsonObject view(const EncryptedDomainReplacement& p) {
  return {{"original", p.originalDomain}, {"replacement", p.replacementDomain}};
}
// Shows list sizes and not contents, since the records inside have cases of their own. An absent
// list and a null one both count as 0.
QJsonObject view(const HomeData& h) {
  return {{"slides", h.slides.size()}, {"channels", h.channels.size()}, {"genres", h.genres.size()}};
}
// Taken by the records that can write themselves, such as Poster, Source and Season; the others
// use the overloads above. An overload for a new record must also stand above decoder(): the call
// there is looked up where the template is defined, and argument-dependent lookup doesn't reach
// into this unnamed namespace for a record declared outside it.
template <class T>
QJsonObject view(const T& t) requires requires { t.toJson(); } {
  return t.toJson();
}

using Decoder = std::function<std::optional<QJsonObject>(const QByteArray&, QString*)>;
// Hides the record type behind one function type, so that posters, channels and reviews can share
// a single table. The decoded record is turned into its JSON view before the type is lost.
template <class T>
Decoder decoder() {
  // The error pointer goes straight to the model's decoder, so the caller sees the message exactly
  // as the record produced it.
  return [](const QByteArray& text, QString* e) -> std::optional<QJsonObject> {
    std::optional<T> r = model::decodeObjectBody<T>(text, e);
    if (!r) return std::nullopt;
    return view(*r);
  };
}

// One row of the table. The name also becomes part of the test's name, with other characters than
// letters and digits turned into underscores, so two names must still differ after that change.
struct Case {
  const char* name;
  Decoder decode;
  const char* input;
  // The fields to check, or nullptr when the decode must fail.
  const char* expect;
};

// An expectation lists just the keys under test. Null acts like an absent key: an optional stays
// unset, a defaulted field such as a poster's rating becomes 0, and a required one such as its
// sources fails the record. An integer is accepted for a real, but text isn't converted: a poster
// rating of "7" fails. A review's rating is the exception, where "4.5" gives 4.5 and " 4 " gives
// 4, while "1e999" fails for being infinite. Content with broken base64 or UTF-8 empties the
// comment's text without failing the comment.
const Case kCases[] = {
    // Poster
    {"poster minimal", decoder<Poster>(), R"({"id":7,"title":"A","sources":[]})",
     R"({"id":7,"title":"A","imdb":0,"rating":0,"description":"","genres":[],"sources":[],
         "trailer":null,"year":null,"comment":null,"type":null})"},
    {"poster without sources", decoder<Poster>(), R"({"id":7,"title":"A"})", nullptr},
    {"poster null sources", decoder<Poster>(), R"({"id":7,"sources":null})", nullptr},
    {"poster sources not a list", decoder<Poster>(), R"({"sources":{}})", nullptr},
    {"poster integer rating", decoder<Poster>(), R"({"rating":7,"imdb":8.5,"sources":[]})",
     R"({"rating":7.0,"imdb":8.5})"},
    {"poster zero rating", decoder<Poster>(), R"({"rating":0.0,"imdb":0,"sources":[]})",
     R"({"rating":0.0,"imdb":0.0})"},
    {"poster null rating", decoder<Poster>(), R"({"rating":null,"sources":[]})", R"({"rating":0.0})"},
    {"poster text rating", decoder<Poster>(), R"({"rating":"7","sources":[]})", nullptr},
    {"poster boolean imdb", decoder<Poster>(), R"({"imdb":true,"sources":[]})", nullptr},
    {"poster text id", decoder<Poster>(), R"({"id":"7","sources":[]})", nullptr},
    {"poster real id", decoder<Poster>(), R"({"id":7.5,"sources":[]})", nullptr},
    {"poster real year", decoder<Poster>(), R"({"year":2020.5,"sources":[]})", nullptr},
    {"poster number title", decoder<Poster>(), R"({"title":5,"sources":[]})", nullptr},
    {"poster list title", decoder<Poster>(), R"({"title":["A"],"sources":[]})", nullptr},
    {"poster text comment flag", decoder<Poster>(), R"({"comment":"true","sources":[]})", nullptr},
    {"poster null description", decoder<Poster>(), R"({"description":null,"sources":[]})",
     R"({"description":""})"},
    {"poster number description", decoder<Poster>(), R"({"description":3,"sources":[]})", nullptr},
    {"poster genres object", decoder<Poster>(), R"({"genres":{},"sources":[]})", nullptr},
    {"poster null genres", decoder<Poster>(), R"({"genres":null,"sources":[]})", R"({"genres":[]})"},
    {"poster trailer list", decoder<Poster>(), R"({"trailer":[],"sources":[]})", nullptr},
    {"poster trailer", decoder<Poster>(),
     R"({"trailer":{"type":"youtube","url":"https://t/1"},"sources":[]})",
     R"({"trailer":{"id":null,"type":"youtube","title":null,"quality":null,"size":null,"kind":null,
                    "premium":null,"external":null,"url":"https://t/1"}})"},
    {"poster bad source inside", decoder<Poster>(), R"({"sources":[{"url":"u"},{"url":5}]})", nullptr},
    {"poster source not an object", decoder<Poster>(), R"({"sources":["u"]})", nullptr},
    {"poster bad genre inside", decoder<Poster>(), R"({"genres":[{"title":1}],"sources":[]})", nullptr},
    {"poster full", decoder<Poster>(),
     R"({"id":1,"title":"T","type":"serie","label":"L","sublabel":"S","imdb":6.1,"downloadas":"d",
         "comment":true,"playas":"p","description":"D","classification":"+12","year":1999,
         "duration":"1h","rating":4,"image":"i","cover":"c",
         "genres":[{"id":3,"title":"Drama"}],"sources":[{"id":9,"type":"mp4","url":"u"}]})",
     R"({"id":1,"title":"T","type":"serie","label":"L","sublabel":"S","imdb":6.1,"downloadas":"d",
         "comment":true,"playas":"p","description":"D","classification":"+12","year":1999,
         "duration":"1h","rating":4.0,"image":"i","cover":"c",
         "genres":[{"id":3,"title":"Drama","posters":[]}]})"},
    // Source
    {"source kind is never read", decoder<Source>(), R"({"kind":"movie","url":"u"})",
     R"({"kind":null,"url":"u"})"},
    {"source text external", decoder<Source>(), R"({"external":"true"})", nullptr},
    {"source number premium", decoder<Source>(), R"({"premium":2})", nullptr},
    {"source all", decoder<Source>(),
     R"({"id":1,"type":"m3u8","title":"HD","quality":"1080","size":"1G","premium":"2","external":false,"url":"u"})",
     R"({"id":1,"type":"m3u8","title":"HD","quality":"1080","size":"1G","kind":null,"premium":"2",
         "external":false,"url":"u"})"},
    // Genre
    {"genre without posters", decoder<Genre>(), R"({"id":2,"title":"G"})", R"({"posters":[]})"},
    {"genre null posters", decoder<Genre>(), R"({"posters":null})", R"({"posters":[]})"},
    {"genre poster without sources", decoder<Genre>(), R"({"posters":[{"id":1}]})", nullptr},
    // Channel
    {"channel minimal", decoder<Channel>(), R"({"categories":[],"countries":[],"sources":[]})",
     R"({"id":null,"description":"","rating":0,"categories":[],"countries":[],"sources":[]})"},
    {"channel without countries", decoder<Channel>(), R"({"categories":[],"sources":[]})", nullptr},
    {"channel null categories", decoder<Channel>(), R"({"categories":null,"countries":[],"sources":[]})",
     nullptr},
    {"channel number type", decoder<Channel>(), R"({"type":5,"categories":[],"countries":[],"sources":[]})",
     nullptr},
    {"channel boolean playas", decoder<Channel>(),
     R"({"playas":false,"categories":[],"countries":[],"sources":[]})", nullptr},
    {"channel unkept texts", decoder<Channel>(),
     R"({"type":"live","label":null,"sublabel":"s","downloadas":"d","playas":"p",
         "categories":[],"countries":[],"sources":[]})",
     R"({"title":null})"},
    {"channel full", decoder<Channel>(),
     R"({"id":4,"title":"News","comment":false,"rating":3,"website":"w",
         "categories":[{"id":1,"title":"Info"}],"countries":[{"id":2,"title":"FR","image":"f"}],
         "sources":[{"url":"u"}]})",
     R"({"id":4,"title":"News","comment":false,"rating":3.0,"website":"w",
         "categories":[{"id":1,"title":"Info"}],"countries":[{"id":2,"title":"FR","image":"f"}]})"},
    {"channel bad country", decoder<Channel>(),
     R"({"categories":[],"countries":[{"id":"2"}],"sources":[]})", nullptr},
    // Season and episode
    {"season without episodes", decoder<Season>(), R"({"id":1,"title":"S1"})", R"({"episodes":[]})"},
    {"season episode without sources", decoder<Season>(), R"({"episodes":[{"id":1}]})", nullptr},
    {"episode minimal", decoder<Episode>(), R"({"id":3,"sources":[]})",
     R"({"id":3,"description":"","title":null,"sources":[]})"},
    {"episode without sources", decoder<Episode>(), R"({"id":3})", nullptr},
    {"episode number duration", decoder<Episode>(), R"({"duration":45,"sources":[]})", nullptr},
    // Slide
    {"slide with poster", decoder<Slide>(),
     R"({"id":1,"type":"poster","url":null,"title":"S","image":"i","poster":{"id":5,"sources":[]}})",
     R"({"title":"S","image":"i","channel":null})"},
    {"slide text id", decoder<Slide>(), R"({"id":"1"})", nullptr},
    {"slide number url", decoder<Slide>(), R"({"url":3})", nullptr},
    {"slide bad genre", decoder<Slide>(), R"({"genre":{"title":5}})", nullptr},
    {"slide genre list", decoder<Slide>(), R"({"genre":[]})", nullptr},
    {"slide genre not kept", decoder<Slide>(), R"({"genre":{"title":"Drama"}})",
     R"({"poster":null,"channel":null})"},
    {"slide channel without lists", decoder<Slide>(), R"({"channel":{}})", nullptr},
    // Actor
    {"actor", decoder<Actor>(), R"({"id":1,"name":"N","role":"R","born":"1970","bio":null})",
     R"({"id":1,"name":"N","role":"R","born":"1970","bio":null,"height":null})"},
    {"actor number born", decoder<Actor>(), R"({"born":1970})", nullptr},
    // Comment
    {"comment accents", decoder<Comment>(),
     R"({"id":1,"user":"u","enabled":true,"content":"Q2Fmw6kgY3LDqG1lIOKAlCDml6XmnKw="})",
     R"({"user":"u","enabled":true,"content":"Café crème — 日本"})"},
    {"comment line feeds", decoder<Comment>(), R"({"content":"Q2Fmw6kgY3LDqG1l\nIOKAlCDml6XmnKw=\n"})",
     R"({"content":"Café crème — 日本"})"},
    {"comment url-safe alphabet", decoder<Comment>(), R"({"content":"w6k_Pn4="})", R"({"content":"é?>~"})"},
    {"comment standard alphabet", decoder<Comment>(), R"({"content":"w6k/Pn4="})", R"({"content":"é?>~"})"},
    {"comment not base64", decoder<Comment>(), R"({"content":"not base64!"})", R"({"content":""})"},
    {"comment unpadded", decoder<Comment>(), R"({"content":"w6k_Pn4"})", R"({"content":""})"},
    {"comment carriage return", decoder<Comment>(), R"({"content":"w6k_\r\nPn4="})", R"({"content":""})"},
    {"comment not utf-8", decoder<Comment>(), R"({"content":"//79"})", R"({"content":""})"},
    {"comment without content", decoder<Comment>(), R"({"user":"u"})", R"({"content":""})"},
    {"comment number content", decoder<Comment>(), R"({"content":5})", nullptr},
    {"comment text id", decoder<Comment>(), R"({"id":"1","content":""})", nullptr},
    {"comment text enabled", decoder<Comment>(), R"({"enabled":"yes","content":""})", nullptr},
    // Review
    {"review text rating", decoder<Review>(), R"({"rating":"4.5","content":"ok"})",
     R"({"rating":4.5,"content":"ok"})"},
    {"review integer rating", decoder<Review>(), R"({"rating":4})", R"({"rating":4.0})"},
    {"review integer text rating", decoder<Review>(), R"({"rating":" 4 "})", R"({"rating":4.0})"},
    {"review without rating", decoder<Review>(), R"({"content":"ok"})", nullptr},
    {"review null rating", decoder<Review>(), R"({"rating":null})", nullptr},
    {"review word rating", decoder<Review>(), R"({"rating":"four"})", nullptr},
    {"review boolean rating", decoder<Review>(), R"({"rating":true})", nullptr},
    {"review infinite rating", decoder<Review>(), R"({"rating":"1e999"})", nullptr},
    {"review real id", decoder<Review>(), R"({"id":1.5,"rating":1})", nullptr},
    // Subscription
    {"subscription", decoder<Subscription>(),
     R"({"id":3,"price":"9.99","date":"d","expired":"e","state":"s","pack":"p"})",
     R"({"price":"9.99","date":"d","expired":"e","state":"s","pack":"p"})"},
    {"subscription number price", decoder<Subscription>(), R"({"price":9.99})", nullptr},
    {"subscription text id", decoder<Subscription>(), R"({"id":"3"})", nullptr},
    // Domain pairs
    {"domain pair", decoder<EncryptedDomainReplacement>(),
     R"({"original_domain":"a.example","replacement_domain":"b.example"})",
     R"({"original":"a.example","replacement":"b.example"})"},
    {"domain pair without replacement", decoder<EncryptedDomainReplacement>(),
     R"({"original_domain":"a.example"})", nullptr},
    {"domain pair null original", decoder<EncryptedDomainReplacement>(),
     R"({"original_domain":null,"replacement_domain":"b"})", nullptr},
    {"domain pair number", decoder<EncryptedDomainReplacement>(),
     R"({"original_domain":"a","replacement_domain":7})", nullptr},
    // Front page
    {"home empty", decoder<HomeData>(), R"({})", R"({"slides":0,"channels":0,"genres":0})"},
    {"home null lists", decoder<HomeData>(), R"({"slides":null,"channels":null})",
     R"({"slides":0,"channels":0,"genres":0})"},
    {"home slides object", decoder<HomeData>(), R"({"slides":{}})", nullptr},
    {"home one bad channel", decoder<HomeData>(),
     R"({"channels":[{"categories":[],"countries":[],"sources":[]},{"categories":[]}]})", nullptr},
    {"home lists", decoder<HomeData>(),
     R"({"slides":[{"title":"s"}],"channels":[{"categories":[],"countries":[],"sources":[]}],
         "genres":[{"title":"g","posters":[{"sources":[]}]},{"title":"h"}]})",
     R"({"slides":1,"channels":1,"genres":2})"},
};

// The fixture holds no state; it exists to give the test its parameter type, which must match the
// element type of the table.
class RecordDecoding : public testing::TestWithParam<Case> {};

// Runs one row. A row that must fail needs both an empty result and a message, so a decoder that
// gives up without saying why fails the test too.
TEST_P(RecordDecoding, DecodesOrFailsAsTheJsonKindsSay) {
  const Case& c = GetParam();
  QString error;
  const std::optional<QJsonObject> got = c.decode(QByteArray(c.input), &error);
  if (!c.expect) {
    // The streamed part is evaluated only when the expectation fails, which is exactly when got
    // holds a value. Moving *got out of this statement would dereference an empty optional on the
    // passing path.
    EXPECT_FALSE(got.has_value()) << "decoded: " << QJsonDocument(*got).toJson().constData();
    EXPECT_FALSE(error.isEmpty());
    return;
  }
  // This has to stop the test, because the loop below dereferences got.
  ASSERT_TRUE(got.has_value()) << error.toStdString();
  const QJsonObject expected = obj(c.expect);
  // Walks the expected keys and not the decoded ones, so a row may name a few fields and leave the
  // rest unchecked. An expected {} would check nothing beyond the decode succeeding.
  for (auto it = expected.begin(); it != expected.end(); ++it) {
    // Reports a key that the view doesn't have, such as a misspelt one in the table, by its name.
    // Without this step the lookup would return an undefined value and the mismatch would be
    // harder to read.
    ASSERT_TRUE(got->contains(it.key())) << it.key().toStdString();
    // JSON numbers compare by value, so an expected 7.0 matches a 7 and this comparison can't tell
    // integers from reals. The value is wrapped in a list for the message because a JSON document
    // holds only a list or an object at its top.
    EXPECT_EQ(got->value(it.key()), it.value())
        << it.key().toStdString() << ": got "
        << QJsonDocument(QJsonArray{got->value(it.key())}).toJson(QJsonDocument::Compact).constData();
  }
}

// Names each test after its row instead of its index, so a failure can be found in the table
// directly. GoogleTest refuses duplicate names within one instantiation.
INSTANTIATE_TEST_SUITE_P(Table, RecordDecoding, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                           std::string n = info.param.name;
                           // GoogleTest allows only letters, digits and underscores here, so
                           // "comment url-safe alphabet" becomes comment_url_safe_alphabet. The
                           // cast matters because std::isalnum is undefined for a negative char.
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// Pins the form of the error path: it runs from the outermost key inwards, keys are quoted, and
// list positions count from 0. The bad url sits in the second source, hence [1]. The same string
// is reused, so the second decode must replace the first message and not add to it.
TEST(RecordErrors, NameTheFieldThatFailed) {
  QString error;
  EXPECT_FALSE(model::decodeObjectBody<Poster>(QByteArray(R"({"sources":[{"url":"a"},{"url":5}]})"), &error));
  EXPECT_EQ(error, QStringLiteral("\"sources\"[1].\"url\": expected text, got an integer"));
  EXPECT_FALSE(model::decodeObjectBody<Poster>(QByteArray(R"({"sources":[],"trailer":{"id":"x"}})"), &error));
  EXPECT_EQ(error, QStringLiteral("\"trailer\".\"id\": expected an integer, got text"));
}

// Bad content is reported by a printed line and not by a failed decode, so the test has to watch
// the output. The capture is created before the first decode so that it covers both.
TEST(CommentContent, PrintsWhyItCouldNotBeDecoded) {
  vireo::PrintCapture capture;
  const auto good = model::decodeObjectBody<Comment>(QByteArray(R"({"content":"w6k/Pn4="})"));
  ASSERT_TRUE(good);
  // Checking for silence after the good comment means that the single line counted below can only
  // come from the bad one.
  EXPECT_TRUE(capture.lines().isEmpty());
  const auto bad = model::decodeObjectBody<Comment>(QByteArray(R"({"content":"%%%%"})"));
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->content, QString());
  // Stops the test on a wrong count, since first() must not be called on an empty list.
  ASSERT_EQ(capture.lines().size(), 1);
  EXPECT_TRUE(capture.lines().first().startsWith(QStringLiteral("Error decoding comment: ")));
}

// Writes records as the stored text does and reads them back.
template <class T>
T throughText(const T& record) {
  // Goes through real text and not just through a QJsonObject, so escaping, accents and the way
  // numbers are written are part of what is tested.
  const QByteArray text = QJsonDocument(record.toJson()).toJson(QJsonDocument::Compact);
  QString error;
  std::optional<T> back = model::decodeObjectBody<T>(text, &error);
  // A function that returns a value can't use ASSERT, so a failed decode is recorded here and the
  // function carries on.
  EXPECT_TRUE(back.has_value()) << error.toStdString() << " in " << text.constData();
  // Falls back to an empty record after a failure. For an empty input the caller's comparison
  // would then pass, and the expectation above is what still fails the test.
  return back.value_or(T());
}

// Builds records from the inside out and compares them as wholes, so a field that is written but
// not read back, or the reverse, shows up as a difference.
TEST(RecordRoundTrip, ToJsonThenFromJsonKeepsEveryField) {
  // The kind is left unset on purpose: it is written but not read back, so a source with a kind
  // would never equal its copy.
  Source s;
  s.id = 9;
  s.type = QStringLiteral("m3u8");
  s.title = QStringLiteral("HD \"quoted\"");
  s.premium = QStringLiteral("3");
  s.external = true;
  s.url = QStringLiteral("https://cdn.example/v/1.m3u8?t=1");
  EXPECT_EQ(throughText(s), s);

  Poster full;
  full.id = 1;
  full.title = QStringLiteral("Été — 夏");
  full.type = QStringLiteral("serie");
  full.imdb = 7.0;  // whole reals come back as integers in the text
  // 3.25 has an exact binary form, so comparing it with plain equality after the trip is sound.
  full.rating = 3.25;
  full.comment = false;
  full.year = 2001;
  full.description = QStringLiteral("line\nbreak");
  full.trailer = s;
  Genre g;
  g.id = 3;
  g.title = QStringLiteral("Drama");
  // A poster inside a genre inside a poster makes the two record types call each other in both
  // directions, writing and reading.
  Poster inner;
  inner.id = 2;
  inner.sources = {s};
  g.posters = {inner};
  full.genres = {g};
  // The empty source beside the full one checks that unset fields come back unset, not as empty
  // text or 0.
  full.sources = {s, Source()};
  EXPECT_EQ(throughText(full), full);
  EXPECT_EQ(throughText(g), g);

  Episode e;
  e.id = 5;
  e.title = QStringLiteral("Pilot");
  e.sources = {s};
  Season season;
  season.id = 1;
  season.episodes = {e, Episode()};
  EXPECT_EQ(throughText(e), e);
  EXPECT_EQ(throughText(season), season);

  // An empty poster, as a player without one stores it.
  EXPECT_EQ(throughText(Poster()), Poster());
}

// Shows both halves of the rule: the kind appears in the JSON, and decoding that same JSON leaves
// it empty. Code that needs the kind after reading stored text must set it again.
TEST(RecordRoundTrip, SourceKindIsWrittenButNotRead) {
  Source s;
  s.kind = QStringLiteral("movie");
  EXPECT_EQ(s.toJson().value(QStringLiteral("kind")), QJsonValue(QStringLiteral("movie")));
  EXPECT_EQ(model::decodeObjectBody<Source>(QJsonDocument(s.toJson()).toJson())->kind, std::nullopt);
}

// The separator stands before each title, the first one included, so the joined text starts with "
// • ". No genres gives an empty text, while a single genre without a title gives no text at all,
// even when the others have one. Callers have to tell these two results apart.
TEST(GenreAndCategoryLists, JoinTitlesAndFailOnAMissingOne) {
  Poster p = *model::decodeObjectBody<Poster>(QByteArray(R"({"sources":[],"genres":[{"title":"Drama"},{"title":"Comedy"}]})"));
  EXPECT_EQ(p.getGenresList(), QStringLiteral(" • Drama • Comedy"));
  EXPECT_EQ(Poster().getGenresList(), QString());
  p.genres.append(Genre());
  EXPECT_EQ(p.getGenresList(), std::nullopt);

  Channel c = *model::decodeObjectBody<Channel>(
      QByteArray(R"({"categories":[{"title":"News"},{"title":"Sport"}],"countries":[],"sources":[]})"));
  EXPECT_EQ(c.getCategoriesList(), QStringLiteral(" • News • Sport"));
  // A default category has no title, so adding it to two good ones is enough to lose the whole
  // list.
  c.categories.append(Category());
  EXPECT_EQ(c.getCategoriesList(), std::nullopt);
}

// Covers whole answers whose top level is a list, and the front page, whose top level is an
// object. Neither decoder accepts the other shape.
TEST(AnswerBodies, OneBadElementFailsTheWholeAnswer) {
  QString error;
  EXPECT_EQ(model::decodeListBody<Poster>(R"([{"sources":[]},{"sources":[]}])")->size(), 2);
  EXPECT_FALSE(model::decodeListBody<Poster>(R"([{"sources":[]},{"id":"x","sources":[]}])", &error));
  // With a list at the top there is no key to start from, so the path begins with the position of
  // the bad element.
  EXPECT_TRUE(error.startsWith(QStringLiteral("[1]."))) << error.toStdString();
  EXPECT_FALSE(model::decodeListBody<Poster>(R"([{"sources":[]},3])"));
  EXPECT_FALSE(model::decodeListBody<Poster>(R"({"posters":[]})"));
  EXPECT_FALSE(model::decodeListBody<Poster>("<html>"));
  EXPECT_FALSE(model::decodeListBody<Poster>(""));
  // An empty list is a good answer with no records, unlike the empty text above it, which isn't
  // JSON.
  EXPECT_EQ(model::decodeListBody<Actor>("[]")->size(), 0);
  EXPECT_FALSE(HomeData::fromBody("[]"));
  // Neither the missing slides and channels nor the genre's missing title stops the front page
  // from decoding.
  EXPECT_TRUE(HomeData::fromBody(R"({"genres":[{"posters":[]}]})"));
}

// Answer texts as the server may send them: how numbers, broken bytes and nesting read.
struct TextCase {
  // Shown in failure output through PrintTo and used to build the test's name, so it must stay
  // unique once spaces have become underscores.
  const char* name;
  QByteArray text;
  // The record's message when the answer must fail, or "" when it decodes.
  const char* message;
  // When it decodes: the poster's title, id and rating.
  QString title = QString();
  // Left empty, it means that the id isn't checked, not that the record must have none. An empty
  // title works the same way. The rating has no such form: 0.0 is always compared, which suits the
  // rows that give no rating.
  std::optional<qint64> id = std::nullopt;
  double rating = 0.0;
};
// GoogleTest finds this function by the parameter's type and calls it to describe a row. Without
// it the row would be printed as raw bytes.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

// Opens depth lists and closes them again, so nested(2) is [[]].
QByteArray nested(int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); }

// A message is matched as a prefix. Replacement characters are counted: the cut sequence E2 82
// becomes one U+FFFD, C0 AF two and ED A0 80 three. Literals such as "\xAF" "b" are split because
// a hex escape swallows each hex digit after it, and b is one. In the nesting rows the outer
// object adds a level, so nested(126) makes 127 levels and nested(200) makes 201. When a key is
// given twice, the last value wins, here id 2.
const TextCase kTexts[] = {
    // Integers are told from reals, whatever their value.
    {"whole real id", R"({"id":7.0,"sources":[]})", R"("id": expected an integer, got a real number)"},
    {"whole real year", R"({"year":2020.0,"sources":[]})", R"("year": expected an integer, got a real number)"},
    {"exponent id", R"({"id":1e2,"sources":[]})", R"("id": expected an integer, got a real number)"},
    {"capital exponent id", R"({"id":1E+2,"sources":[]})", R"("id": expected an integer, got a real number)"},
    {"negative zero real id", R"({"id":-0.0,"sources":[]})", R"("id": expected an integer, got a real number)"},
    {"real id in a source", R"({"sources":[{"id":3.0}]})", R"("sources"[0]."id": expected an integer, got a real number)"},
    {"largest id", R"({"id":9223372036854775807,"sources":[]})", "", "", Q_INT64_C(9223372036854775807)},
    {"smallest id", R"({"id":-9223372036854775808,"sources":[]})", "", "", std::numeric_limits<qint64>::min()},
    {"id past 63 bits", R"({"id":9223372036854775808,"sources":[]})",
     R"("id": expected an integer, got an integer out of range)"},
    {"id past 64 bits", R"({"id":123456789012345678901234567890,"sources":[]})",
     R"("id": expected an integer, got an integer out of range)"},
    {"negative id past 64 bits", R"({"id":-9223372036854775809,"sources":[]})",
     R"("id": expected an integer, got an integer out of range)"},
    {"huge rating is a number", R"({"rating":123456789012345678901234567890,"sources":[]})", "", "", {}, 1.2345678901234568e29},
    {"huge value in a key nobody reads", R"({"id":4,"views":99999999999999999999999,"sources":[]})", "", "", 4},
    {"real too large for a double", R"({"id":1,"rating":1e400,"sources":[]})", "not JSON (Problem while parsing a number)"},
    // A broken byte costs its character, not the answer.
    {"invalid byte in a title", "{\"title\":\"Tit\xFFle\",\"sources\":[]}", "", QStringLiteral(u"Tit\uFFFDle")},
    {"cut sequence at the end of a title", "{\"title\":\"Euro \xE2\x82\",\"sources\":[]}", "",
     QStringLiteral(u"Euro \uFFFD")},
    {"overlong slash", "{\"title\":\"a\xC0\xAF" "b\",\"sources\":[]}", "", QStringLiteral(u"a\uFFFD\uFFFDb")},
    {"encoded surrogate", "{\"title\":\"a\xED\xA0\x80" "b\",\"sources\":[]}", "", QStringLiteral(u"a\uFFFD\uFFFD\uFFFDb")},
    {"good text around a bad byte", "{\"title\":\"\xC3\xA9t\xE9 \xE6\x97\xA5\",\"sources\":[]}", "",
     QStringLiteral(u"\u00E9t\uFFFD \u65E5")},
    {"invalid byte in a key", "{\"ti\xFFtle\":\"x\",\"id\":2,\"sources\":[]}", "", "", 2},
    {"lone surrogate escape", R"({"title":"a\uD800b","sources":[]})", "", QStringLiteral(u"a\uFFFDb")},
    {"lone low surrogate escape", R"({"title":"a\udc00","sources":[]})", "", QStringLiteral(u"a\uFFFD")},
    {"paired surrogate escapes", R"({"title":"\uD83D\uDE00","sources":[]})", "", QStringLiteral(u"\U0001F600")},
    {"escaped backslash before u", R"({"title":"\\uD800","sources":[]})", "", QStringLiteral(u"\\uD800")},
    {"invalid byte outside a string", "{\"id\":1,\xFF\"sources\":[]}", "not JSON"},
    // Nesting: what real answers use decodes, anything deeper fails cleanly.
    {"deep list in a key nobody reads", R"({"sources":[],"x":)" + nested(200) + "}",
     "not JSON (nested deeper than 128 levels)"},
    {"list nested to the limit", R"({"sources":[],"x":)" + nested(126) + "}", ""},
    {"key given twice", R"({"id":1,"id":2,"sources":[]})", "", "", 2},
};

// The parameterized tests run under the suite name Table/AnswerText, so the plain tests further
// down can use the name AnswerText without clashing with this fixture.
class AnswerText : public testing::TestWithParam<TextCase> {};

TEST_P(AnswerText, ReadsNumbersBytesAndNestingAsTheRecordsSay) {
  const TextCase& c = GetParam();
  QString error;
  const std::optional<Poster> p = model::decodeObjectBody<Poster>(c.text, &error);
  // Tests the first character, so an empty message means that the text must decode. The pointer
  // itself must not be null, unlike the expectation in the other table.
  if (*c.message) {
    EXPECT_FALSE(p.has_value());
    EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.message))) << error.toStdString();
    return;
  }
  ASSERT_TRUE(p.has_value()) << error.toStdString();
  if (!c.title.isEmpty()) {
    EXPECT_EQ(p->title.value_or(QString()), c.title);
  }
  if (c.id) {
    // Compared as 64-bit integers, which matters for 9223372036854775807: had it passed through a
    // double, it would have been rounded up to 9223372036854775808.
    EXPECT_EQ(p->id, c.id);
  }
  EXPECT_DOUBLE_EQ(p->rating, c.rating);
}

INSTANTIATE_TEST_SUITE_P(Table, AnswerText, testing::ValuesIn(kTexts),
                         [](const testing::TestParamInfo<TextCase>& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// Puts one broken title among 30 good posters, three lists deep, and checks that neither its
// neighbours nor the lists around it are lost.
TEST(AnswerText, OneBadTitleLeavesTheRestOfTheHome) {
  QByteArray posters;
  for (int i = 0; i < 30; ++i) {
    if (i) posters += ',';
    // The stray lead byte C3 stands right before the closing quote. If the repair took that quote
    // as the second byte of the character, the string would run on into the next key.
    posters += "{\"id\":" + QByteArray::number(i) + ",\"title\":\"" + (i == 17 ? "Bad \xC3" : "Good") +
               "\",\"sources\":[]}";
  }
  const QByteArray body = R"({"slides":[],"channels":[],"genres":[{"title":"Drama","posters":[)" + posters + "]}]}";
  QString error;
  const std::optional<HomeData> home = HomeData::fromBody(body, &error);
  // Each of these checks must hold before the next line indexes into the result, so they stop the
  // test and don't just record a failure.
  ASSERT_TRUE(home) << error.toStdString();
  ASSERT_EQ(home->genres.size(), 1);
  ASSERT_EQ(home->genres[0].posters.size(), 30);
  EXPECT_EQ(home->genres[0].posters[17].title, QStringLiteral(u"Bad \uFFFD"));
  // The poster right after the broken one shows that reading picked up again at the proper place.
  EXPECT_EQ(home->genres[0].posters[18].title, QStringLiteral("Good"));
}

TEST(AnswerText, RecordsNestedThroughTheirOwnListsStopAtTheDepthLimit) {
  // Genres hold posters that hold genres: the decoders follow the text as deep as it goes.
  auto chain = [](int levels) {
    QByteArray text = R"({"sources":[]})";
    // Each pass wraps the text in four levels: poster, genres list, genre and posters list. The
    // innermost poster and its sources list add two, so chain(30) is 122 levels deep and fits
    // under 128, while chain(5000) is 20002 deep.
    for (int i = 0; i < levels; ++i) text = R"({"sources":[],"genres":[{"posters":[)" + text + "]}]}";
    return text;
  };
  QString error;
  const std::optional<Poster> ok = model::decodeObjectBody<Poster>(chain(30), &error);
  ASSERT_TRUE(ok) << error.toStdString();
  EXPECT_EQ(ok->genres[0].posters[0].genres[0].posters.size(), 1);
  // Must come back as an ordinary decode error. The limit applies to the text, so it also bounds
  // how deep the decoders can call each other.
  EXPECT_FALSE(model::decodeObjectBody<Poster>(chain(5000), &error));
  EXPECT_EQ(error, QStringLiteral("not JSON (nested deeper than 128 levels)"));
}

TEST(AnswerText, TooLargeATextIsRefusedBeforeParsing) {
  // A valid empty list padded with spaces, two bytes over the limit. Its size is thus the sole
  // reason to refuse it.
  const QByteArray text = QByteArray("[") + QByteArray(model::kMaxAnswerBytes, ' ') + "]";
  QString error;
  EXPECT_FALSE(model::JsonDocument::parse(text, &error));
  EXPECT_EQ(error, QStringLiteral("answer larger than 64 MiB (%1 bytes)").arg(text.size()));
}

// Text that is already valid gives nullopt, which tells the caller to go on with the bytes it has.
// Otherwise a repaired copy is returned.
TEST(AnswerText, RepairKeepsValidTextAndStructure) {
  EXPECT_EQ(model::repairUtf8("{\"a\":\"\xC3\xA9\xF0\x9F\x98\x80\"}"), std::nullopt);
  // FF and FE can't start a character and become one U+FFFD each, while the cut sequence F0 9F 98
  // becomes a single one. Each replacement takes three bytes, EF BF BD, so the result can be
  // longer than the input. The quotes, comma and brackets stay where they were.
  EXPECT_EQ(model::repairUtf8("[\"\xFF\xFE\",\"\xF0\x9F\x98\"]"),
            QByteArray("[\"\xEF\xBF\xBD\xEF\xBF\xBD\",\"\xEF\xBF\xBD\"]"));
}

}  // namespace
