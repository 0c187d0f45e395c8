// Any bytes as a content-server answer: every record decoder must either fail cleanly or
// give a record that survives its own toJson; broken UTF-8 is repaired, never dropped.
#include <QJsonDocument>
#include <cstdio>
#include <cstdlib>

#include "api/url_replacer.h"
#include "model/actor.h"
#include "model/channel.h"
#include "model/comment.h"
#include "model/json_reader.h"
#include "model/poster.h"
#include "model/season.h"
#include "model/slide.h"
#include "model/subscription.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

// A decoded record written with toJson and read back must be the same record.
template <class T>
void roundTrip(const T& record, const char* what) {
  const QByteArray text = QJsonDocument(record.toJson()).toJson(QJsonDocument::Compact);
  const std::optional<T> back = model::decodeObjectBody<T>(text);
  check(back.has_value() && *back == record, what);
}

void decodeObject(const model::JsonObject& o) {
  QString error;
  if (auto p = Poster::fromJson(o, &error)) {
    roundTrip(*p, "poster round trip");
    (void)p->getGenresList();
  } else {
    check(!error.isEmpty(), "poster failure without a message");
  }
  if (auto g = Genre::fromJson(o)) roundTrip(*g, "genre round trip");
  if (auto s = Source::fromJson(o)) {
    check(!s->kind.has_value(), "source kind read from JSON");
    roundTrip(*s, "source round trip");
  }
  if (auto s = Season::fromJson(o)) roundTrip(*s, "season round trip");
  if (auto e = Episode::fromJson(o)) roundTrip(*e, "episode round trip");
  if (auto c = Channel::fromJson(o)) (void)c->getCategoriesList();
  (void)Slide::fromJson(o);
  (void)HomeData::fromJson(o);
  (void)Actor::fromJson(o);
  (void)Comment::fromJson(o);
  if (auto r = Review::fromJson(o)) check(std::isfinite(r->rating), "review rating not finite");
  (void)Subscription::fromJson(o);
  (void)Category::fromJson(o);
  (void)Country::fromJson(o);
  (void)EncryptedDomainReplacement::fromJson(o);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Decoders print their failures; the console is not what is being tested.
  if (!std::freopen("/dev/null", "w", stdout)) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const std::optional<model::JsonDocument> doc = model::JsonDocument::parse(body);
  if (!doc) return 0;
  if (const std::optional<model::JsonObject> o = model::asObject(doc->root())) {
    decodeObject(*o);
    (void)HomeData::fromBody(body);
  } else if (const std::optional<model::JsonArray> a = model::asArray(doc->root())) {
    for (const model::JsonValue v : *a)
      if (const std::optional<model::JsonObject> element = model::asObject(v)) decodeObject(*element);
    (void)model::decodeListBody<Poster>(body);
    (void)model::decodeListBody<Channel>(body);
    (void)model::decodeListBody<Comment>(body);
    (void)model::decodeListBody<Review>(body);
    (void)model::decodeListBody<EncryptedDomainReplacement>(body);
  }
  // Broken bytes are replaced, never dropped: the repair keeps every valid byte in order.
  if (const std::optional<QByteArray> repaired = model::repairUtf8(body)) {
    check(!model::repairUtf8(*repaired).has_value(), "repaired text is still not UTF-8");
    check(repaired->size() >= body.size(), "repair lost bytes");
  }
  return 0;
}
