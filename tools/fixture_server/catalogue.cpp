/*
 * Answers catalogue requests from JSON files read into memory once, at construction. A request
 * comes in as a method, path segments and form fields; it is tried first against an exact file
 * under content/, then against the POST operations, then against the reads. The reads pick entries
 * from the loaded lists, sort them, cut one page and strip private keys before the result becomes
 * a Reply. Writes change the copy in memory and not the files, so a new Catalogue starts from the
 * files again. Users, comments and reviews change while serving and are used under one mutex;
 * posters, channels and the other lists stay as loaded and are read without it.
 */
#include "catalogue.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>

#include "wire.h"

namespace fixture {

namespace {

using Segs = std::vector<std::string>;
using Form = std::map<std::string, std::string>;

// A file that cannot be opened gives a null document without a message, one that does not parse
// gives the same after a line on stderr. Callers then get an empty array or object from it, so a
// missing data file means an empty list, not a failed start.
QJsonDocument readJson(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return {};
  QJsonParseError err;
  QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
  if (err.error != QJsonParseError::NoError)
    std::fprintf(stderr, "fixture: %s: %s\n", path.c_str(), err.errorString().toUtf8().constData());
  return doc;
}

// A QJsonDocument holds an array or an object at its top. Whatever is not an array goes through
// toObject(), so a null or a plain number would be written as {}.
std::string toText(const QJsonValue& v) {
  if (v.isArray()) return QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact).toStdString();
  return QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact).toStdString();
}

Reply json(const QJsonValue& v, int status = 200) { return Reply{status, "application/json", toText(v)}; }

// The operations answer HTTP 200 with their own "code"; requests the server cannot take get
// the same shape under that HTTP status.
Reply message(int code, const char* text, int status = 200) {
  return json(QJsonObject{{"code", code}, {"message", QString::fromUtf8(text)}}, status);
}

// The one status is used twice, as the HTTP status and as "code" in the body.
Reply failure(int status, const char* text) { return message(status, text, status); }

Reply badArgument() { return failure(400, "Bad argument"); }

// The whole text must be a number of zero or more: "42" gives 42, while "", "-5", "+5" and "12a"
// give nothing (for "12a" parsing stops at the letter, short of the end). The limit of 18
// characters keeps the value well inside a qint64.
std::optional<qint64> parseId(const std::string& s) {
  if (s.empty() || s.size() > 18) return std::nullopt;
  qint64 v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || v < 0) return std::nullopt;
  return v;
}

// One bad part refuses the whole list: "3,7" gives 3 and 7, "3,x" and "3,,7" give nothing. A comma
// at the very end is accepted, since getline yields no empty part after it.
std::optional<std::vector<qint64>> parseIdList(const std::string& s) {
  std::vector<qint64> ids;
  std::stringstream in(s);
  std::string part;
  while (std::getline(in, part, ',')) {
    const auto id = parseId(part);
    if (!id) return std::nullopt;
    ids.push_back(*id);
  }
  if (ids.empty()) return std::nullopt;
  return ids;
}

// An entry without a whole-number id reads as -1, which parseId cannot return, so it does not
// match an id taken from a request.
qint64 idOf(const QJsonValue& v) { return v.toObject().value("id").toInteger(-1); }

// Keys that begin with "_" are the catalogue's own bookkeeping and never leave the server.
QJsonObject published(QJsonObject o) {
  // keys() returns a list of its own, so removing from o does not disturb the loop. Only the top
  // level is cleaned; keys inside nested objects stay.
  for (const QString& k : o.keys())
    if (k.startsWith('_')) o.remove(k);
  return o;
}

// True when at least one entry of the list has one of the ids. A value that is missing or not an
// array reads as an empty list and gives false.
bool listHasId(const QJsonValue& list, const std::vector<qint64>& ids) {
  for (const QJsonValue& e : list.toArray())
    if (std::find(ids.begin(), ids.end(), idOf(e)) != ids.end()) return true;
  return false;
}

// Sort orders of the listing operations; ties and unknown orders fall back to the newest first.
void sortBy(std::vector<QJsonObject>& items, const std::string& order) {
  // A missing or non-numeric value counts as 0, which puts it behind the positive ones in the
  // descending orders.
  auto number = [](const QJsonObject& o, const char* key) { return o.value(key).toDouble(0); };
  // With "views" and entries of id 4 (10 views), id 9 (10 views) and id 2 (50 views) the result is
  // 2, 9, 4: most views first, then the higher id on a tie.
  std::stable_sort(items.begin(), items.end(), [&](const QJsonObject& a, const QJsonObject& b) {
    if (order == "title") {
      const int c = a.value("title").toString().compare(b.value("title").toString(), Qt::CaseInsensitive);
      if (c != 0) return c < 0;
    } else if (order == "views" || order == "rating" || order == "imdb" || order == "year") {
      // The view count sits under a private key that published() removes, so sorting has to come
      // before paging. The other three orders are themselves the key's name.
      const char* key = order == "views" ? "_views" : order.c_str();
      const double x = number(a, key), y = number(b, key);
      if (x != y) return x > y;
    }
    return a.value("id").toInteger() > b.value("id").toInteger();
  });
}

// Pages count from 0. The last one may be short, and a page that starts past the last item comes
// out as an empty array.
QJsonArray pageOf(const std::vector<QJsonObject>& items, qint64 page) {
  QJsonArray out;
  const qint64 from = page * Catalogue::kPageSize;
  for (qint64 i = from; i < from + Catalogue::kPageSize && i < static_cast<qint64>(items.size()); ++i)
    out.append(published(items[static_cast<size_t>(i)]));
  return out;
}

QString now() { return QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm"); }

// The counter makes two calls with the same seed in the same millisecond differ. The length counts
// hex characters, of which SHA-256 gives 64.
QString freshSecret(const QString& seed, int length) {
  static std::atomic<int> counter{0};
  const QByteArray material =
      (seed + QString::number(++counter) + QString::number(QDateTime::currentMSecsSinceEpoch())).toUtf8();
  return QString::fromLatin1(QCryptographicHash::hash(material, QCryptographicHash::Sha256).toHex().left(length));
}

}  // namespace

// All that answer() reads or changes, kept out of the header.
struct Catalogue::Data {
  QJsonArray genres, posters, channels, categories, countries, actors, roles, slides;
  // Keyed by the serie's id as text, each value being that serie's array of seasons.
  QJsonObject seasons;
  std::mutex mu;  // guards what the write operations change
  QJsonArray users;
  // Comments and reviews are two levels deep: "poster" or "channel", then the content's id as
  // text, then an array of records. Subscriptions go straight from the user's id as text to an
  // array.
  QJsonObject comments, reviews, subscriptions;
  // Raised before use, so the first record added gets 100001. Comments and reviews draw from the
  // same counter.
  int nextRecordId = 100000;

  // Searches the list from the start and returns a copy; an unknown id gives an empty object,
  // which callers detect with isEmpty(). channel() and actor() work the same way.
  QJsonObject poster(qint64 id) const {
    for (const QJsonValue& p : posters)
      if (idOf(p) == id) return p.toObject();
    return {};
  }
  QJsonObject channel(qint64 id) const {
    for (const QJsonValue& c : channels)
      if (idOf(c) == id) return c.toObject();
    return {};
  }
  QJsonObject actor(qint64 id) const {
    for (const QJsonValue& a : actors)
      if (idOf(a) == id) return a.toObject();
    return {};
  }
  // Index into `users` of the user with this id whose token is `key`; -1 when none.
  int userIndex(const std::string& id, const std::string& key) const {
    // Reads users, so the caller must already hold mu. An id that does not parse ends like an
    // unknown user.
    const auto uid = parseId(id);
    if (!uid) return -1;
    for (int i = 0; i < users.size(); ++i) {
      const QJsonObject u = users[i].toObject();
      if (idOf(u) == *uid && u.value("token").toString().toStdString() == key) return i;
    }
    return -1;
  }
};

// Each file must have the expected kind at its top: array() on a document that holds an object
// gives an empty list, and object() on an array an empty object.
Catalogue::Catalogue(std::string dir) : dir_(std::move(dir)), data_(std::make_unique<Data>()) {
  auto array = [&](const char* name) { return readJson(dir_ + "/data/" + name).array(); };
  auto object = [&](const char* name) { return readJson(dir_ + "/data/" + name).object(); };
  Data& d = *data_;
  d.genres = array("genres.json");
  d.posters = array("posters.json");
  d.channels = array("channels.json");
  d.categories = array("categories.json");
  d.countries = array("countries.json");
  d.actors = array("actors.json");
  d.roles = array("roles.json");
  d.slides = array("slides.json");
  d.seasons = object("seasons.json");
  d.users = array("users.json");
  d.comments = object("comments.json");
  d.reviews = object("reviews.json");
  d.subscriptions = object("subscriptions.json");
}

// Defined here and not in the header because deleting the Data needs its full definition.
Catalogue::~Catalogue() = default;

// The first branch that matches returns, so the order of the branches decides. The segments are
// the path's parts: /genre/all arrives as "genre", "all".
Reply Catalogue::answer(const std::string& method, const Segs& e, const Form& form) {
  // An exact answer file wins: content/<segment>/.../<last segment>.json
  if (!e.empty() && std::all_of(e.begin(), e.end(), wire::safeFileSegment)) {
    // For "genre", "all" this is content/genre/all.json under the catalogue's directory. The
    // lookup comes before the method is examined, so such a file also answers a POST, and the
    // operation behind that path does not run. A segment that fails the test above skips the
    // lookup.
    std::string path = dir_ + "/content";
    for (const std::string& s : e) path += "/" + s;
    path += ".json";
    // With an error code the check does not throw; a path that cannot be examined counts as no
    // file.
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) {
      std::ifstream in(path, std::ios::binary);
      std::ostringstream body;
      body << in.rdbuf();
      return Reply{200, "application/json", body.str()};
    }
  }

  Data& d = *data_;
  const size_t n = e.size();
  // Matches the leading segments and the exact number of segments; those after the head are
  // parameters. With "movie", "random" and a total of 3, movie/random/5 matches and movie/random
  // does not. Comparing the sizes first keeps e[i] within the path.
  auto is = [&](std::initializer_list<const char*> head, size_t total) {
    if (n != total || head.size() > n) return false;
    size_t i = 0;
    for (const char* h : head)
      if (e[i++] != h) return false;
    return true;
  };

  if (method == "POST") {
    // Held until the POST is answered, so a check and the write that follows it see the same data.
    // The mutex is not recursive: nothing called below may lock it again.
    std::lock_guard lock(d.mu);
    // A field that was not sent reads as an empty string, so the operations treat missing and
    // empty alike.
    auto field = [&](const char* k) {
      const auto it = form.find(k);
      return it == form.end() ? std::string() : it->second;
    };
    if (is({"user", "login"}, 2)) {
      const std::string password = field("password");
      // The password alone selects the user, and the first match in list order wins. An empty one
      // is skipped for each user and ends in the refusal after the loop.
      for (const QJsonValue& v : d.users) {
        const QJsonObject u = v.toObject();
        if (password.empty() || u.value("password").toString().toStdString() != password) continue;
        QJsonArray values;
        auto add = [&](const char* name, const QJsonValue& value) {
          values.append(QJsonObject{{"name", name}, {"value", value}});
        };
        add("id", u.value("id"));
        add("name", u.value("name"));
        add("username", u.value("username"));
        add("type", u.value("type"));
        add("url", u.value("url"));
        add("token", u.value("token"));
        add("salt", u.value("salt"));
        add("enabled", u.value("enabled"));
        add("subscribed", u.value("subscribed"));
        const bool enabled = u.value("enabled").toBool();
        // A paused account also gets code 200 and its values; the message and the "enabled" entry
        // tell it apart.
        return json(QJsonObject{{"code", 200},
                                {"message", enabled ? "You have logged in successfully" : "This account is paused"},
                                {"values", values}});
      }
      return json(QJsonObject{
          {"code", 500}, {"message", "This activation code is not valid"}, {"values", QJsonArray()}});
    }
    if (is({"user", "edit"}, 2)) {
      const int i = d.userIndex(field("id"), field("key"));
      const QString name = QString::fromStdString(field("name")).trimmed();
      if (i < 0) return message(500, "Your session has expired, please log in again");
      if (name.isEmpty()) return message(500, "The name cannot be empty");
      // toObject() returns a copy, so the new name lasts only because u is put back into the array
      // afterwards.
      QJsonObject u = d.users[i].toObject();
      u["name"] = name;
      d.users[i] = u;
      return message(200, "Your information has been updated");
    }
    if (is({"support", "add"}, 2)) {
      if (field("email").empty() || field("message").empty())
        return message(500, "Please fill in your e-mail and your message");
      // The fields are only checked; the message is not stored.
      return message(200, "Your message has been sent");
    }
    if (is({"subscription", "user"}, 2)) {
      // The reply is a list in both cases, so a refused user looks the same as one with no
      // subscriptions.
      if (d.userIndex(field("id"), field("key")) < 0) return json(QJsonArray());
      return json(d.subscriptions.value(QString::fromStdString(field("id"))).toArray());
    }
    // The length is tested first, so e[0] to e[2] exist when they are compared.
    if (n == 3 && e[0] == "comment" && (e[1] == "poster" || e[1] == "channel") && e[2] == "add") {
      const int i = d.userIndex(field("user"), field("key"));
      if (i < 0) return message(500, "You must be logged in to comment");
      if (!parseId(field("id"))) return message(500, "Unknown content");
      const QJsonObject u = d.users[i].toObject();
      // The kind and its list are copies. The new record has to be written back from the inside
      // out, list into kind and kind into comments, or it would be lost.
      QJsonObject kind = d.comments.value(QString::fromStdString(e[1])).toObject();
      QJsonArray list = kind.value(QString::fromStdString(field("id"))).toArray();
      // The user's name and picture are copied into the record, so a later change of name does not
      // alter comments already made.
      list.append(QJsonObject{{"id", ++d.nextRecordId},
                              {"user", u.value("name")},
                              {"image", u.value("url")},
                              {"created", now()},
                              {"enabled", true},
                              {"content", QString::fromStdString(field("comment"))}});
      kind[QString::fromStdString(field("id"))] = list;
      d.comments[QString::fromStdString(e[1])] = kind;
      return message(200, "Your comment has been added");
    }
    if (n == 3 && e[0] == "rate" && (e[1] == "poster" || e[1] == "channel") && e[2] == "add") {
      const int i = d.userIndex(field("user"), field("key"));
      if (i < 0) return message(500, "You must be logged in to rate");
      // The field that carries the content's id is named after the kind: rate/poster/add reads
      // "poster", rate/channel/add reads "channel".
      const std::string target = field(e[1].c_str());
      bool ok = false;
      // ok turns false on an empty or non-numeric value, which is refused below together with a
      // bad id.
      const double value = QString::fromStdString(field("value")).toDouble(&ok);
      if (!parseId(target) || !ok) return message(500, "Unknown content or rating");
      const QJsonObject u = d.users[i].toObject();
      QJsonObject kind = d.reviews.value(QString::fromStdString(e[1])).toObject();
      QJsonArray list = kind.value(QString::fromStdString(target)).toArray();
      list.append(QJsonObject{{"id", ++d.nextRecordId},
                              {"user", u.value("name")},
                              {"image", u.value("url")},
                              {"content", QString::fromStdString(field("review"))},
                              {"created", now()},
                              {"rating", value}});
      kind[QString::fromStdString(target)] = list;
      d.reviews[QString::fromStdString(e[1])] = kind;
      return message(200, "Your review has been added");
    }
    if (is({"add", "mylist"}, 2)) {
      // The answer is the bare text 200 or 500, under HTTP status 200 either way, and no list is
      // stored.
      const bool ok = d.userIndex(field("user"), field("key")) >= 0 && parseId(field("id"));
      return Reply{200, "text/plain", ok ? "200" : "500"};
    }
    // A POST to a path without an operation of its own is acknowledged as well, where an unknown
    // GET gets a 404.
    return message(200, "Done");
  }

  // HEAD takes the same branches as GET and gets the same Reply, body included.
  if (method != "GET" && method != "HEAD") return failure(405, "Method not allowed");

  if (is({"first"}, 1)) {
    QJsonArray slides;
    for (const QJsonValue& v : d.slides) {
      QJsonObject s = v.toObject();
      // In the data a slide refers to its poster or channel by number, which is replaced here by
      // the whole entry. A slide that refers to an entry the catalogue lacks is left out; one with
      // neither number passes unchanged.
      if (s.value("poster").isDouble()) {
        const QJsonObject p = d.poster(s.value("poster").toInteger());
        if (p.isEmpty()) continue;
        s["poster"] = published(p);
      }
      if (s.value("channel").isDouble()) {
        const QJsonObject c = d.channel(s.value("channel").toInteger());
        if (c.isEmpty()) continue;
        s["channel"] = published(c);
      }
      slides.append(s);
    }
    std::vector<QJsonObject> channels;
    for (const QJsonValue& c : d.channels) channels.push_back(c.toObject());
    sortBy(channels, "views");
    QJsonArray homeChannels = pageOf(channels, 0);
    QJsonArray genres;
    for (const QJsonValue& g : d.genres) {
      std::vector<QJsonObject> posters;
      for (const QJsonValue& p : d.posters)
        if (listHasId(p.toObject().value("genres"), {idOf(g)})) posters.push_back(p.toObject());
      // A genre without posters is left out of the home page.
      if (posters.empty()) continue;
      // sortBy has no order called "created", so this takes its fallback, the highest id first.
      sortBy(posters, "created");
      QJsonObject genre = g.toObject();
      genre["posters"] = pageOf(posters, 0);
      genres.append(genre);
    }
    return json(QJsonObject{{"slides", slides}, {"channels", homeChannels}, {"genres", genres}});
  }
  if (is({"genre", "all"}, 2)) return json(d.genres);
  if (is({"category", "all"}, 2)) return json(d.categories);
  if (is({"country", "all"}, 2)) return json(d.countries);

  // The parameters are genre, order and page: serie/by/filtres/0/title/1 is the second page of all
  // series by title. Genre 0 means no filter.
  if (n == 6 && (e[0] == "movie" || e[0] == "serie") && e[1] == "by" && e[2] == "filtres") {
    const auto genre = parseId(e[3]);
    const auto page = parseId(e[5]);
    if (!genre || !page) return badArgument();
    const bool series = e[0] == "serie";
    std::vector<QJsonObject> items;
    for (const QJsonValue& v : d.posters) {
      const QJsonObject p = v.toObject();
      // Only the type "serie" counts as a series; a poster with another type, or none, is listed
      // as a movie.
      if ((p.value("type").toString() == "serie") != series) continue;
      if (*genre != 0 && !listHasId(p.value("genres"), {*genre})) continue;
      items.push_back(p);
    }
    sortBy(items, e[4]);
    return json(pageOf(items, *page));
  }
  // The parameters are category, country, page and order, so here the page comes before the order,
  // unlike the movie listing. A 0 for category or country leaves that filter out.
  if (is({"channel", "by", "filtres", "tv"}, 8)) {
    const auto category = parseId(e[4]);
    const auto country = parseId(e[5]);
    const auto page = parseId(e[6]);
    if (!category || !country || !page) return badArgument();
    std::vector<QJsonObject> items;
    for (const QJsonValue& v : d.channels) {
      const QJsonObject c = v.toObject();
      if (*category != 0 && !listHasId(c.value("categories"), {*category})) continue;
      if (*country != 0 && !listHasId(c.value("countries"), {*country})) continue;
      items.push_back(c);
    }
    sortBy(items, e[7]);
    return json(pageOf(items, *page));
  }
  // The ids are categories for channels and genres for posters, and one shared id is enough.
  // Matches keep the order of the data and only the first page is sent, so the same request gets
  // the same answer. Posters are not filtered by type.
  if (is({"channel", "random"}, 3) || is({"movie", "random"}, 3)) {
    const auto ids = parseIdList(e[2]);
    if (!ids) return badArgument();
    const bool channels = e[0] == "channel";
    std::vector<QJsonObject> items;
    for (const QJsonValue& v : channels ? d.channels : d.posters)
      if (listHasId(v.toObject().value(channels ? "categories" : "genres"), *ids)) items.push_back(v.toObject());
    return json(pageOf(items, 0));
  }
  if (is({"movie", "by", "actor"}, 4)) {
    const auto actor = parseId(e[3]);
    if (!actor) return badArgument();
    QJsonArray out;
    std::vector<qint64> seen;
    for (const QJsonValue& r : d.roles) {
      const QJsonObject role = r.toObject();
      const qint64 pid = role.value("poster").toInteger(-1);
      if (role.value("actor").toInteger(-1) != *actor) continue;
      // An actor with two roles in one poster would otherwise list that poster twice.
      if (std::find(seen.begin(), seen.end(), pid) != seen.end()) continue;
      const QJsonObject p = d.poster(pid);
      if (p.isEmpty()) continue;
      seen.push_back(pid);
      out.append(published(p));
    }
    return json(out);
  }
  if (is({"role", "by", "poster"}, 4)) {
    const auto poster = parseId(e[3]);
    if (!poster) return badArgument();
    QJsonArray out;
    for (const QJsonValue& r : d.roles) {
      const QJsonObject role = r.toObject();
      if (role.value("poster").toInteger(-1) != *poster) continue;
      QJsonObject a = d.actor(role.value("actor").toInteger(-1));
      if (a.isEmpty()) continue;
      // The role's text belongs to the pairing of actor and poster, so it is added to a copy of
      // the actor. An actor with two roles here appears twice, once with each.
      a["role"] = role.value("role");
      out.append(published(a));
    }
    return json(out);
  }
  if (is({"season", "by", "serie"}, 4)) {
    // The id is parsed only to refuse malformed ones; the lookup uses the text itself. A serie
    // without seasons gives an empty array.
    if (!parseId(e[3])) return badArgument();
    return json(d.seasons.value(QString::fromStdString(e[3])).toArray());
  }
  if (is({"search"}, 2)) {
    const QString q = QString::fromStdString(e[1]).trimmed();
    QJsonArray posters, channels;
    // Every title contains the empty string, so without this test a blank query would return the
    // whole catalogue.
    if (!q.isEmpty()) {
      for (const QJsonValue& p : d.posters)
        if (p.toObject().value("title").toString().contains(q, Qt::CaseInsensitive))
          posters.append(published(p.toObject()));
      for (const QJsonValue& c : d.channels)
        if (c.toObject().value("title").toString().contains(q, Qt::CaseInsensitive))
          channels.append(published(c.toObject()));
    }
    return json(QJsonObject{{"posters", posters}, {"channels", channels}});
  }
  if (n == 4 && (e[0] == "comments" || e[0] == "reviews") && e[1] == "by" &&
      (e[2] == "poster" || e[2] == "channel")) {
    if (!parseId(e[3])) return badArgument();
    // POSTs may be adding records meanwhile. store refers to the shared data, and the reply's text
    // is complete before the lock is released.
    std::lock_guard lock(d.mu);
    const QJsonObject& store = e[0] == "comments" ? d.comments : d.reviews;
    return json(store.value(QString::fromStdString(e[2])).toObject().value(QString::fromStdString(e[3])).toArray());
  }
  if (is({"version", "check"}, 4)) {
    const auto uid = parseId(e[3]);
    if (!uid) return badArgument();
    std::lock_guard lock(d.mu);
    QString subscription = "FALSE";
    // The state when no user has this id: "200" for id 0, "403" for others. A user found below
    // replaces it according to "enabled".
    QString state = *uid == 0 ? "200" : "403";
    for (const QJsonValue& v : d.users) {
      if (idOf(v) != *uid) continue;
      subscription = v.toObject().value("subscribed").toString("FALSE");
      state = v.toObject().value("enabled").toBool() ? "200" : "403";
    }
    return json(QJsonObject{{"code", 200},
                            {"message", ""},
                            {"values", QJsonArray{QJsonObject{{"name", "subscription"}, {"value", subscription}},
                                                  QJsonObject{{"name", "state"}, {"value", state}}}}});
  }
  if (is({"user", "password"}, 5)) {
    // This GET changes a user, so it takes the lock before the search and keeps it until the new
    // values are stored and the reply is built.
    std::lock_guard lock(d.mu);
    const auto uid = parseId(e[2]);
    // An id that does not parse skips the loop and ends as an unknown user.
    for (int i = 0; uid && i < d.users.size(); ++i) {
      QJsonObject u = d.users[i].toObject();
      if (idOf(u) != *uid) continue;
      if (u.value("password").toString().toStdString() != e[3])
        return message(500, "The old password is not correct");
      if (e[4].size() < 6) return message(500, "The new password is too short");
      u["password"] = QString::fromStdString(e[4]);
      // The new token replaces the old one, which userIndex() then no longer accepts, so the
      // client must go on with the one in this reply. The salt is derived from the new token and
      // therefore has to be made after it.
      u["token"] = freshSecret(u.value("username").toString(), 32);
      u["salt"] = freshSecret(u.value("token").toString(), 16);
      d.users[i] = u;
      return json(QJsonObject{
          {"code", 200},
          {"message", "Your password has been changed"},
          {"values", QJsonArray{QJsonObject{{"name", "token"}, {"value", u.value("token")}},
                                QJsonObject{{"name", "salt"}, {"value", u.value("salt")}}}}});
    }
    return message(500, "Unknown user");
  }
  return failure(404, "Unknown endpoint");
}

}  // namespace fixture
