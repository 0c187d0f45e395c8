// The content-service client against a real fixture server: the URL and form of every
// operation, scheme/host/port handling, segment encoding, failures, and the console.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QTcpServer>
#include <fixture_server.h>
#include <functional>
#include <map>
#include <memory>

#include "api/api_rest.h"
#include "config/config.h"
#include "faulty_folder.h"
#include "test_env.h"
#include "vireo/http.h"
#include "vireo/preferences.h"
#include "vireo/print.h"

namespace {

// Runs the content client against one local fixture server and compares what the server recorded
// with what each call should have sent. SetUp stores the server's address as "api_url" and clears
// its recorded requests, failures and prepared answers, so a test may change the base or break a
// path without touching the next one. Two tables drive the checks of operations and segment
// encoding, while single tests cover base parsing, transport failures and printed lines.
// DirectoryTest adds a second base through an environment variable, for the address check and the
// domain list, whose outcomes carry an error text.
std::string str(const QString& s) { return s.toStdString(); }

class ApiRestTest : public testing::Test {
 protected:
  // The order matters: the CA of the fixture's certificate is made known before a test opens an
  // https connection, and the server is given the same token and client id that the client puts
  // into its paths. gtest runs this once per suite, so each derived fixture starts a server of its
  // own.
  static void SetUpTestSuite() {
    ASSERT_TRUE(vireo::Http::trustExtraCa(QString::fromStdString(fixture::testCerts().caFile)));
    fixture::Options o;
    o.certFile = fixture::testCerts().certFile;
    o.keyFile = fixture::testCerts().keyFile;
    o.accessToken = str(config::accessToken());
    o.clientId = str(config::clientId());
    server_ = std::make_unique<fixture::Server>(o);
    ASSERT_TRUE(server_->start());
  }
  static void TearDownTestSuite() { server_.reset(); }

  // TransportFailuresGiveNothing also calls this by hand between its cases, so it must stay
  // repeatable within one test and bring back the https base each time.
  void SetUp() override {
    vireo::Preferences::openForTesting(testenv::scratchDir() + "/prefs.json");
    setBase(https() + "/api/");
    server_->clearRequests();
    server_->clearFailures();
    server_->clearAnswers();
  }

  static QString https() { return QString::fromStdString(server_->httpsBase()); }
  static QString http() { return QString::fromStdString(server_->httpBase()); }
  static void setBase(const QString& base) { vireo::Preferences::instance().setString("api_url", base); }
  // The token follows the endpoint directly, so an endpoint must begin and end with a slash:
  // "/genre/all/" becomes "/api/genre/all/", then the token, a slash, the client id and a last
  // slash. Nothing is encoded here; callers pass the endpoint as it appears on the wire.
  static std::string contentPath(const std::string& endpoint) {
    return "/api" + endpoint + str(config::accessToken()) + "/" + str(config::clientId()) + "/";
  }
  static std::vector<fixture::Request> requests() { return server_->requests(); }

  // Static because gtest builds a new fixture object for each test, while the server has to
  // outlive them. The derived fixtures share this pointer, which works because suites run one
  // after another and each one resets it at its end.
  static std::unique_ptr<fixture::Server> server_;
};
std::unique_ptr<fixture::Server> ApiRestTest::server_;

using Call = std::function<QCoro::Task<ApiResponse>()>;

// One row of the operation table. The call is kept as a function and not as a started task, so the
// request is made inside the test, after SetUp has stored the base it depends on.
struct OperationCase {
  const char* name;
  Call call;
  const char* method;
  const char* endpoint;  // as it must arrive, percent-encoding included
  // Compared with the form after the server has decoded it, so the values stand here as plain
  // text. Empty for a GET.
  std::map<std::string, std::string> form;
};

// The key holds "&", "=" and "+", which would split the field or turn into a blank if sent raw,
// and the name needs more than one byte for some letters. The lambdas below can use the form
// without a capture because it lives at namespace scope.
const vireo::FormFields kUserForm{{"id", "12"}, {"key", "tok&en=+1"}, {"name", "Zoë Ø"}};
const vireo::FormFields kCommentForm{
    {"key", "k"}, {"user", "3"}, {"id", "44"}, {"comment", "w6k/Pn4="}, {"type", "poster"}};

// Arguments differ within a row so that a swap shows up: getChannelsByFiltres(7, 5, "views", 4)
// must arrive as tv/5/7/4/views, with the second argument before the first and the number before
// the order. Comma lists stay one segment with raw commas. changePassword shows the encoding of
// path values, where "old/pw d" becomes old%2Fpw%20d and so cannot add a segment.
const OperationCase kOperations[] = {
    {"getHomeData", [] { return apiRest::getHomeData(); }, "GET", "/first/", {}},
    {"getMoviesByFiltres", [] { return apiRest::getMoviesByFiltres(3, "created", 2); }, "GET",
     "/movie/by/filtres/3/created/2/", {}},
    {"getSeriesByFiltres", [] { return apiRest::getSeriesByFiltres(0, "imdb", 1); }, "GET",
     "/serie/by/filtres/0/imdb/1/", {}},
    {"getChannelsByFiltres", [] { return apiRest::getChannelsByFiltres(7, 5, "views", 4); }, "GET",
     "/channel/by/filtres/tv/5/7/4/views/", {}},
    {"getChannelsByCategories", [] { return apiRest::getChannelsByCategories("1,2,3"); }, "GET",
     "/channel/random/1,2,3/", {}},
    {"getMoviesByActor", [] { return apiRest::getMoviesByActor(81); }, "GET", "/movie/by/actor/81/", {}},
    {"getMoviesByGenres", [] { return apiRest::getMoviesByGenres("4,9"); }, "GET", "/movie/random/4,9/", {}},
    {"geCastByPoster", [] { return apiRest::geCastByPoster(15); }, "GET", "/role/by/poster/15/", {}},
    {"getSeasonsBySerie", [] { return apiRest::getSeasonsBySerie(16); }, "GET", "/season/by/serie/16/", {}},
    {"getGenres", [] { return apiRest::getGenres(); }, "GET", "/genre/all/", {}},
    {"searchByQuery", [] { return apiRest::searchByQuery("star"); }, "GET", "/search/star/", {}},
    {"getCategories", [] { return apiRest::getCategories(); }, "GET", "/category/all/", {}},
    {"getCountries", [] { return apiRest::getCountries(); }, "GET", "/country/all/", {}},
    {"getCommentsByPoster", [] { return apiRest::getCommentsByPoster(5); }, "GET", "/comments/by/poster/5/", {}},
    {"getCommentsByChannel", [] { return apiRest::getCommentsByChannel(6); }, "GET",
     "/comments/by/channel/6/", {}},
    {"getReviewsByPoster", [] { return apiRest::getReviewsByPoster(7); }, "GET", "/reviews/by/poster/7/", {}},
    {"getReviewsByChannel", [] { return apiRest::getReviewsByChannel(8); }, "GET", "/reviews/by/channel/8/", {}},
    {"check", [] { return apiRest::check(42); }, "GET", "/version/check/0/42/", {}},
    {"changePassword", [] { return apiRest::changePassword(9, "old/pw d", "new?pw#%"); }, "GET",
     "/user/password/9/old%2Fpw%20d/new%3Fpw%23%25/", {}},
    {"loginUser", [] { return apiRest::loginUser({{"password", "p+w&d=1 é"}}); }, "POST", "/user/login/",
     {{"password", "p+w&d=1 é"}}},
    {"editProfile", [] { return apiRest::editProfile(kUserForm); }, "POST", "/user/edit/",
     {{"id", "12"}, {"key", "tok&en=+1"}, {"name", "Zoë Ø"}}},
    {"sendMessage",
     [] { return apiRest::sendMessage({{"email", "a@b.c"}, {"name", "N"}, {"message", "hi\nthere"}}); },
     "POST", "/support/add/", {{"email", "a@b.c"}, {"name", "N"}, {"message", "hi\nthere"}}},
    {"getSubscriptions", [] { return apiRest::getSubscriptions({{"id", "12"}, {"key", "k"}}); }, "POST",
     "/subscription/user/", {{"id", "12"}, {"key", "k"}}},
    {"addCommentPoster", [] { return apiRest::addCommentPoster(kCommentForm); }, "POST",
     "/comment/poster/add/",
     {{"key", "k"}, {"user", "3"}, {"id", "44"}, {"comment", "w6k/Pn4="}, {"type", "poster"}}},
    {"addCommentChannel", [] { return apiRest::addCommentChannel(kCommentForm); }, "POST",
     "/comment/channel/add/",
     {{"key", "k"}, {"user", "3"}, {"id", "44"}, {"comment", "w6k/Pn4="}, {"type", "poster"}}},
    {"addReviewPoster",
     [] {
       // A review names its target "poster" or "channel", while both comment rows use "id". The
       // test shows that the keys passed in arrive unaltered.
       return apiRest::addReviewPoster(
           {{"key", "k"}, {"user", "3"}, {"poster", "44"}, {"review", "good"}, {"value", "4.5"}});
     },
     "POST", "/rate/poster/add/",
     {{"key", "k"}, {"user", "3"}, {"poster", "44"}, {"review", "good"}, {"value", "4.5"}}},
    {"addReviewChannel",
     [] {
       return apiRest::addReviewChannel(
           {{"key", "k"}, {"user", "3"}, {"channel", "8"}, {"review", "ok"}, {"value", "3"}});
     },
     "POST", "/rate/channel/add/",
     {{"key", "k"}, {"user", "3"}, {"channel", "8"}, {"review", "ok"}, {"value", "3"}}},
    {"addMyList",
     [] { return apiRest::addMyList({{"key", "k"}, {"user", "3"}, {"id", "8"}, {"type", "channel"}}); },
     "POST", "/add/mylist/", {{"key", "k"}, {"user", "3"}, {"id", "8"}, {"type", "channel"}}},
};

// The base is already a testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class ApiOperations : public ApiRestTest, public testing::WithParamInterface<OperationCase> {};

TEST_P(ApiOperations, SendOneRequestToItsEndpoint) {
  const OperationCase& c = GetParam();
  // The answer is registered under the encoded path. Status 201 instead of 200 makes sure that the
  // client neither insists on 200 nor replaces the status with its own.
  server_->setAnswer(contentPath(c.endpoint), 201, R"({"code":200})");
  const std::optional<ApiResponse> response = testenv::run(c.call());
  // There are two layers of optional: the outer one is empty when the task did not finish, the
  // inner one when the request finished without an answer. They are checked in that order, since
  // the inner one can be read only if the outer one is set.
  ASSERT_TRUE(response.has_value());
  ASSERT_TRUE(response->has_value()) << "no answer";
  EXPECT_EQ((*response)->statusCode, 201);  // any status is handed back as it came
  EXPECT_EQ((*response)->body, QByteArray(R"({"code":200})"));

  const std::vector<fixture::Request> got = requests();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].method, c.method);
  EXPECT_EQ(got[0].path, contentPath(c.endpoint));
  // An unencoded "?" in a path value would end the path and move the rest into the query; the
  // changePassword row, with "new?pw#%", would then fail here.
  EXPECT_EQ(got[0].query, "");
  EXPECT_TRUE(got[0].tls);
  EXPECT_EQ(got[0].form, c.form);
  if (std::string(c.method) == "POST") {
    // Every key and value is percent-encoded, so "+", "&" and "=" inside a value stay in it.
    const QByteArray body = QByteArray::fromStdString(got[0].body);
    EXPECT_FALSE(body.contains(' '));
    // Separators are counted on the raw body. kUserForm has three fields, so two "&" and three "="
    // are expected; if "tok&en=+1" went out raw, there would be three and four.
    EXPECT_EQ(body.count('&'), static_cast<qsizetype>(c.form.size()) - 1);
    EXPECT_EQ(body.count('='), static_cast<qsizetype>(c.form.size()));
  }
}

// Operation names consist of letters only, so they can serve as gtest names without the
// replacement that SearchSegments needs.
INSTANTIATE_TEST_SUITE_P(EveryOperation, ApiOperations, testing::ValuesIn(kOperations),
                         [](const testing::TestParamInfo<OperationCase>& info) { return info.param.name; });

struct SegmentCase {
  const char* name;
  const char* query;
  const char* onWire;
};

// Each query is a plain value, even when it looks encoded: "100%25" is sent as 100%2525, so that
// decoding once gives back the same text. In "/../a/" the encoded slashes keep the dots from
// becoming a segment of their own. An empty value still takes its place in the path, as an empty
// segment between two slashes.
const SegmentCase kSegments[] = {
    {"blank", "star wars", "star%20wars"},
    {"slash", "AC/DC", "AC%2FDC"},
    {"question mark", "why?", "why%3F"},
    {"hash", "#1", "%231"},
    {"percent", "100%25", "100%2525"},
    {"non-ASCII", "Amélie 日本", "Am%C3%A9lie%20%E6%97%A5%E6%9C%AC"},
    {"several slashes", "/../a/", "%2F..%2Fa%2F"},
    {"sub-delimiters stay", "a,b;c=d&e+f:g@h", "a,b;c=d&e+f:g@h"},
    {"backslash and quotes", "a\\b\"c'", "a%5Cb%22c'"},
    {"empty", "", ""},
};

class SearchSegments : public ApiRestTest, public testing::WithParamInterface<SegmentCase> {};

TEST_P(SearchSegments, AValueIsOneEncodedSegment) {
  const SegmentCase& c = GetParam();
  const QString query = QString::fromUtf8(c.query);
  ASSERT_TRUE(testenv::run(apiRest::searchByQuery(query))->has_value());
  const std::vector<fixture::Request> got = requests();
  ASSERT_EQ(got.size(), 1u);
  // Checks the raw form on the wire; the segment checks below look at the decoded form. Both are
  // needed, because a server may decode a wrongly encoded path into the right text.
  EXPECT_EQ(got[0].path, contentPath("/search/" + std::string(c.onWire) + "/"));
  // api, search, the value, token, client id and the final empty segment.
  ASSERT_EQ(got[0].segments.size(), 6u);
  // The server's decoded segment must give back the original UTF-8 bytes, which proves the round
  // trip for each row.
  EXPECT_EQ(got[0].segments[2], std::string(c.query));
}

INSTANTIATE_TEST_SUITE_P(Encoding, SearchSegments, testing::ValuesIn(kSegments),
                         [](const testing::TestParamInfo<SegmentCase>& info) {
                           // gtest accepts only letters, digits and underscores here, so "question
                           // mark" becomes question_mark. Two row names that differ only in
                           // punctuation would collide. The cast matters because isalnum is
                           // undefined for negative char values.
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// URL handling removes "." and ".." segments, so a search for ".." could end up at a different
// endpoint. Percent-encoding gives no way out, since %2E means the same as a dot; the client
// therefore has to refuse such a value before sending.
TEST_F(ApiRestTest, DotSegmentsAreNeverSent) {
  for (const char* value : {".", ".."}) {
    vireo::PrintCapture capture;
    const std::optional<ApiResponse> r = testenv::run(apiRest::searchByQuery(QString::fromLatin1(value)));
    ASSERT_TRUE(r.has_value());
    // The task finishes normally and hands back an empty response: a refusal looks to the caller
    // like any other missing answer, and only the printed line tells them apart.
    EXPECT_FALSE(r->has_value()) << value;
    EXPECT_TRUE(capture.contains("GET no URL for /search/")) << capture.lines().join('\n').toStdString();
  }
  // Checked after both values and before the next search, which does reach the server.
  EXPECT_TRUE(requests().empty());
  // Dots inside a longer value are ordinary characters.
  ASSERT_TRUE(testenv::run(apiRest::searchByQuery("...")) ->has_value());
  EXPECT_EQ(requests().at(0).segments.at(2), "...");
}

// Calls contentUrl directly and sends nothing, so the hosts need not exist.
TEST_F(ApiRestTest, SchemeHostAndPortComeFromTheBase) {
  const QString token = config::accessToken();
  const QString client = config::clientId();
  // The same tail is expected for each accepted base, whether it ends in the host, "/", "/api" or
  // "/api/". The url column therefore lists only scheme, host and port. The row with "myhttps"
  // would catch a scheme found by searching the text for "https", and the ":443" row shows that an
  // explicit default port is kept.
  const QString tail = "/api/genre/all/" + token + "/" + client + "/";
  const struct {
    const char* base;
    const char* url;  // nullptr: no URL
  } cases[] = {
      {"https://cdn.example/api/", "https://cdn.example"},
      {"http://cdn.example:8080/api/", "http://cdn.example:8080"},
      {"http://myhttps.example/api/", "http://myhttps.example"},
      {"https://cdn.example:443/api/", "https://cdn.example:443"},
      {"HTTPS://CDN.Example/api/", "https://cdn.example"},
      {"https://cdn.example", "https://cdn.example"},
      {"https://cdn.example/", "https://cdn.example"},
      {"https://cdn.example/api", "https://cdn.example"},
      {"https://bücher.example/api/", "https://xn--bcher-kva.example"},
      {"", nullptr},
      {"cdn.example/api/", nullptr},
      {"ftp://cdn.example/api/", nullptr},
      {"https:///api/", nullptr},
      {"https://cdn.example/other/", nullptr},
      {"https://user:pw@cdn.example/api/", nullptr},
      {"https://cdn.example/api/?x=1", nullptr},
      {"https://cdn.example:99999/api/", nullptr},
  };
  for (const auto& c : cases) {
    // Declared inside the loop so that a reason left by an earlier row cannot satisfy the check
    // for this one.
    QString why;
    const std::optional<QUrl> url = apiRest::contentUrl(QString::fromUtf8(c.base), "/genre/all/", &why);
    if (!c.url) {
      EXPECT_FALSE(url.has_value()) << c.base;
      EXPECT_FALSE(why.isEmpty()) << c.base;
      continue;
    }
    ASSERT_TRUE(url.has_value()) << c.base << ": " << str(why);
    // FullyEncoded makes QUrl write the host in its ASCII form, so the row with "bücher" compares
    // as xn--bcher-kva.
    EXPECT_EQ(url->toString(QUrl::FullyEncoded), QString::fromLatin1(c.url) + tail) << c.base;
  }
}

// The fixture listens on both schemes and records into one list, so the tls flag of the request is
// what shows that the scheme of the base was obeyed. The last two bases lack "/api" and must still
// reach the same path.
TEST_F(ApiRestTest, HttpAndHttpsBasesReachTheServer) {
  for (const QString& base : {http() + "/api/", https() + "/api/", http(), https() + "/"}) {
    server_->clearRequests();
    setBase(base);
    const std::optional<ApiResponse> r = testenv::run(apiRest::getGenres());
    ASSERT_TRUE(r && r->has_value()) << str(base);
    ASSERT_EQ(requests().size(), 1u);
    EXPECT_EQ(requests()[0].tls, base.startsWith("https")) << str(base);
    EXPECT_EQ(requests()[0].path, contentPath("/genre/all/"));
  }
}

TEST_F(ApiRestTest, WithoutAServiceNothingIsSent) {
  vireo::Preferences::instance().remove("api_url");
  // A missing base reads as an empty string and not as an error; the calls below then fail while
  // the URL is being built.
  EXPECT_EQ(*testenv::run(apiRest::getStoredUrl()), QString());
  vireo::PrintCapture capture;
  EXPECT_FALSE(testenv::run(apiRest::getHomeData())->has_value());
  EXPECT_FALSE(testenv::run(apiRest::loginUser({{"password", "x"}}))->has_value());
  EXPECT_TRUE(requests().empty());
  EXPECT_TRUE(capture.contains("GET no URL for /first/"));
  EXPECT_TRUE(capture.contains("POST no URL for /user/login/"));
}

TEST_F(ApiRestTest, ConfigUrlTakesAnEncodedEndpoint) {
  // setContent is given the bare endpoint, whereas setAnswer in the other tests gets the complete
  // path with token and client id.
  server_->setContent("/genre/all/", 200, "[]");
  const auto ok = testenv::run(apiRest::configUrl("/genre/all/"));
  ASSERT_TRUE(ok && ok->has_value());
  EXPECT_EQ((*ok)->statusCode, 200);
  EXPECT_EQ((*ok)->body, "[]");
  const auto post = testenv::run(apiRest::configPost("/user/login/", {{"password", "a b"}}));
  ASSERT_TRUE(post && post->has_value());
  EXPECT_EQ(requests().back().form, (std::map<std::string, std::string>{{"password", "a b"}}));
  // Raw blanks are not an encoded path, and dot segments are refused here too.
  EXPECT_FALSE(testenv::run(apiRest::configUrl("/search/a b/"))->has_value());
  // If this were normalised instead of refused, the request would go to /first/.
  EXPECT_FALSE(testenv::run(apiRest::configUrl("/search/../first/"))->has_value());
  // The accepted GET and POST make two; the two refused paths must add nothing.
  EXPECT_EQ(requests().size(), 2u);
}

TEST_F(ApiRestTest, TransportFailuresGiveNothing) {
  // A port that was free a moment ago refuses the connection.
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
  const quint16 closed = probe.serverPort();
  probe.close();

  // The arranging step is a function because it has to run after the SetUp call in the loop, which
  // would undo it otherwise. The ".invalid" domain is reserved and never resolves. The huge body
  // is 70 << 20 = 73,400,320 bytes, above the limit of 64 MiB = 67,108,864.
  const struct {
    const char* name;
    std::function<void()> arrange;
  } cases[] = {
      {"refused", [&] { setBase(QStringLiteral("http://127.0.0.1:%1/api/").arg(closed)); }},
      {"unknown host", [&] { setBase("https://no-such-host.invalid/api/"); }},
      {"dropped", [&] { server_->failPath(contentPath("/first/"), {fixture::FailKind::Drop, 0, 0}); }},
      {"larger than 64 MiB",
       [&] { server_->failPath(contentPath("/first/"), {fixture::FailKind::HugeBody, 200, 0, 70 << 20}); }},
  };
  for (const auto& c : cases) {
    // gtest calls SetUp once per test, not per row. Without this call the "dropped" row would
    // still use the unresolvable host of the row before it.
    SetUp();
    c.arrange();
    // Created after the arranging step, so the count of two lines below covers the request alone.
    vireo::PrintCapture capture;
    const std::optional<ApiResponse> r = testenv::run(apiRest::getHomeData());
    ASSERT_TRUE(r.has_value()) << c.name << ": still running";
    EXPECT_FALSE(r->has_value()) << c.name;
    // The failure's text first, then the request line.
    ASSERT_EQ(capture.lines().size(), 2) << c.name << ": " << str(capture.lines().join('\n'));
    EXPECT_TRUE(capture.lines()[1].startsWith("GET ")) << c.name;
    // Token and client id are each printed as an ellipsis, while the endpoint stays readable.
    EXPECT_TRUE(capture.lines()[1].endsWith("/api/first/…/…/")) << c.name;
  }

  // A POST prints only the request line (after the run's one warning about plain http).
  SetUp();
  setBase(QStringLiteral("http://127.0.0.1:%1/api/").arg(closed));
  // The warning is printed once per run and an earlier test may have used it up. Resetting it
  // makes the expected lines independent of test order.
  apiRest::forgetPlainHttpWarning();
  vireo::PrintCapture capture;
  EXPECT_FALSE(testenv::run(apiRest::addMyList({{"key", "k"}}))->has_value());
  // The second identical call shows that the warning is not repeated: one warning and two request
  // lines are expected in total.
  EXPECT_FALSE(testenv::run(apiRest::addMyList({{"key", "k"}}))->has_value());
  const QString line = QStringLiteral("POST http://127.0.0.1:%1/api/add/mylist/…/…/").arg(closed);
  EXPECT_EQ(capture.lines(),
            (QStringList{QStringLiteral("Warning: account data is sent to 127.0.0.1:%1 over plain http; anyone on "
                                        "the network can read it")
                             .arg(closed),
                         line, line}));
}

TEST_F(ApiRestTest, NoSecretReachesTheConsole) {
  const QString token = config::accessToken();
  const QString client = config::clientId();
  // Both passwords contain characters that encoding changes, so a leak could appear raw or
  // encoded, and the search below has to look for each form.
  const QString oldPw = QStringLiteral("0ld/Pässw0rd");
  const QString newPw = QStringLiteral("n3w pa$$ #word");
  // The console's own safety net must not hide a leak here.
  for (const QString& s : {token, client, oldPw, newPw}) vireo::removeSecret(s);
  // Collects each printed line that holds one of the four secrets, either as it is or in one of
  // two encodings. A line is listed once per matching form, so it can appear several times; only
  // an empty result matters.
  auto leaks = [&](const QStringList& lines) {
    QStringList found;
    for (const QString& line : lines)
      for (const QString& s : {token, client, oldPw, newPw})
        for (const QString& form : {s, QString::fromLatin1(QUrl::toPercentEncoding(s)), apiRest::encodeSegment(s)})
          if (line.contains(form)) found << line;
    return found;
  };

  vireo::PrintCapture capture;
  ASSERT_TRUE(testenv::run(apiRest::changePassword(5, oldPw, newPw))->has_value());
  ASSERT_TRUE(testenv::run(apiRest::getHomeData())->has_value());
  ASSERT_TRUE(testenv::run(apiRest::loginUser({{"password", oldPw}}))->has_value());
  // The user id 5 stays visible. The four ellipses stand for the old password, the new password,
  // the token and the client id.
  EXPECT_TRUE(capture.lines().contains("GET " + https() + "/api/user/password/5/…/…/…/…/"))
      << str(capture.lines().join('\n'));
  EXPECT_TRUE(capture.lines().contains("GET " + https() + "/api/first/…/…/"));

  // Failures: the error texts of a dropped, a refused and an unresolved connection.
  server_->failPath(contentPath("/user/password/5/" + str(apiRest::encodeSegment(oldPw)) + "/" +
                                str(apiRest::encodeSegment(newPw)) + "/"),
                    {fixture::FailKind::Drop, 0, 0});
  EXPECT_FALSE(testenv::run(apiRest::changePassword(5, oldPw, newPw))->has_value());
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
  const quint16 closed = probe.serverPort();
  probe.close();
  setBase(QStringLiteral("https://127.0.0.1:%1/api/").arg(closed));
  EXPECT_FALSE(testenv::run(apiRest::changePassword(5, oldPw, newPw))->has_value());
  setBase("https://no-such-host.invalid/api/");
  EXPECT_FALSE(testenv::run(apiRest::changePassword(5, oldPw, newPw))->has_value());
  // The base itself is refused here, so this covers the message printed when no URL can be built
  // from an endpoint that contains both passwords.
  setBase("ftp://nowhere/api/");
  EXPECT_FALSE(testenv::run(apiRest::changePassword(5, oldPw, newPw))->has_value());

  // Keeps the leak check from passing on an empty capture. Three answered calls print at least one
  // line each, and three failed GETs print two each, which makes nine before the refused base adds
  // its own.
  EXPECT_GE(capture.lines().size(), 9);
  EXPECT_EQ(leaks(capture.lines()), QStringList()) << str(capture.lines().join('\n'));
}

class DirectoryTest : public ApiRestTest {
 protected:
  // The override hides the base version, so it has to be called explicitly; it opens the
  // preferences and clears the server. Both bases then point to the same server, where directory
  // requests arrive under /api without token or client id.
  void SetUp() override {
    ApiRestTest::SetUp();
    testenv::setVariable("LUMORA_DIRECTORY_URL", https().toUtf8());
  }
  // The environment belongs to the whole process, so a value left behind would reach later suites.
  // gtest runs TearDown even after a fatal assertion in the test body.
  void TearDown() override { testenv::clearVariable("LUMORA_DIRECTORY_URL"); }
};

TEST_F(DirectoryTest, AddressCheckStoresTheAnswer) {
  // A missing or null "allowed" counts as a refusal and is stored as false, but a value of the
  // wrong kind, such as "yes", is an error and stores nothing. In the 403 row the status decides,
  // although the body says true.
  const struct {
    const char* name;
    int status;
    const char* body;
    std::optional<bool> stored;  // none: fails and keeps the earlier value
    const char* error;
  } cases[] = {
      {"allowed", 200, R"({"allowed":true})", true, ""},
      {"refused", 200, R"({"allowed":false,"ip":"1.2.3.4"})", false, ""},
      {"absent", 200, R"({})", false, ""},
      {"null", 200, R"({"allowed":null})", false, ""},
      {"forbidden", 403, R"({"allowed":true})", std::nullopt, "IP check failed: Server responded with 403"},
      {"text", 200, R"({"allowed":"yes"})", std::nullopt, "IP check failed: "},
      {"list", 200, R"([true])", std::nullopt, "IP check failed: "},
      {"not JSON", 200, "<html>", std::nullopt, "IP check failed: "},
  };
  for (const auto& c : cases) {
    // Both earlier values are needed: with an earlier false alone, a failure that wrongly stored
    // false would look the same as one that kept the old value.
    for (const bool earlier : {true, false}) {
      vireo::Preferences::instance().setBool("ip_access", earlier);
      server_->setAnswer("/api/check-ip", c.status, c.body);
      const auto outcome = *testenv::run(apiRest().checkAndStoreIpAccess());
      const bool stored = *testenv::run(apiRest::getStoredAccessStatus());
      if (c.stored) {
        ASSERT_TRUE(outcome.ok()) << c.name << ": " << str(outcome.error);
        EXPECT_EQ(*outcome.value, *c.stored) << c.name;
        EXPECT_EQ(stored, *c.stored) << c.name;
      } else {
        EXPECT_FALSE(outcome.ok()) << c.name;
        // Only the fixed beginning is compared, because the rest depends on the parser or the
        // network.
        EXPECT_TRUE(outcome.error.startsWith(QString::fromLatin1(c.error))) << c.name << ": " << str(outcome.error);
        EXPECT_EQ(stored, earlier) << c.name;
      }
    }
  }
  EXPECT_EQ(requests().back().path, "/api/check-ip");
  EXPECT_EQ(requests().back().query, "");

  server_->failPath("/api/check-ip", {fixture::FailKind::Drop, 0, 0});
  const auto dropped = *testenv::run(apiRest().checkAndStoreIpAccess());
  EXPECT_FALSE(dropped.ok());
  EXPECT_TRUE(dropped.error.startsWith("IP check failed: ")) << str(dropped.error);
}

// The answer counts as stored only once it is on the disk; otherwise the earlier value
// stays, in this run and the next.
TEST_F(DirectoryTest, AnAnswerThatCannotBeStoredKeepsTheEarlierValue) {
  // The fault acts only between arm() and disarm(). The preparing writes must come before it and
  // the checks after it.
  testenv::FaultyFolder folder(testenv::DiskFault::FileSizeLimit);
  const QString path = folder.path() + "/prefs.json";
  for (const std::optional<bool> earlier : {std::optional<bool>(true), std::optional<bool>(false), std::optional<bool>()}) {
    SCOPED_TRACE(earlier ? (*earlier ? "earlier true" : "earlier false") : "absent before");
    // Each round starts without a file, otherwise the "absent before" round would load the value
    // saved by the round before it.
    QFile::remove(path);
    auto& prefs = vireo::Preferences::openForTesting(path);
    // Stores an unrelated key first, so that a preferences file has been written even in the round
    // without "ip_access".
    ASSERT_TRUE(prefs.setString("api_name", "Korvane"));
    if (earlier) {
      ASSERT_TRUE(prefs.setBool("ip_access", *earlier));
    }
    // The answer is the opposite of what was there: an earlier true gets false, and an earlier
    // false or absent value gets true. A value that slipped through would therefore differ from
    // the expected one.
    server_->setAnswer("/api/check-ip", 200, earlier.value_or(false) ? R"({"allowed":false})" : R"({"allowed":true})");
    ASSERT_TRUE(folder.arm());
    const auto outcome = testenv::run(apiRest().checkAndStoreIpAccess());
    // Disarmed before the assertions, since a fatal one returns from the test at once.
    folder.disarm();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(outcome->ok());
    EXPECT_TRUE(outcome->error.startsWith("IP check failed: ")) << str(outcome->error);
    // Compares optionals, so a value that was absent must still be absent and may not turn into
    // false.
    EXPECT_EQ(prefs.getBool("ip_access"), earlier);
    EXPECT_EQ(*testenv::run(apiRest::getStoredAccessStatus()), earlier.value_or(false));
    // Opening the same path again reads what is on the disk, which stands for the next run.
    EXPECT_EQ(vireo::Preferences::openForTesting(path).getBool("ip_access"), earlier);
  }
}

TEST_F(DirectoryTest, StoredAccessStatusIsFalseWhenAbsent) {
  EXPECT_FALSE(*testenv::run(apiRest::getStoredAccessStatus()));
  vireo::Preferences::instance().setBool("ip_access", true);
  EXPECT_TRUE(*testenv::run(apiRest::getStoredAccessStatus()));
}

TEST_F(DirectoryTest, DomainListDecodesOrFailsAsAWhole) {
  // The second entry carries an extra "id", which is ignored, and an original domain with scheme
  // and path, which must come back exactly as it was sent.
  server_->setAnswer("/api/domain-replacements", 200,
                     R"([{"original_domain":"a.example","replacement_domain":"b.example"},
                         {"original_domain":"https://c.example/x","replacement_domain":"d.example","id":3}])");
  const auto ok = *testenv::run(apiRest().getEncryptedDomains());
  ASSERT_TRUE(ok.ok()) << str(ok.error);
  ASSERT_EQ(ok.value->size(), 2);
  EXPECT_EQ(ok.value->at(1), (EncryptedDomainReplacement{"https://c.example/x", "d.example"}));

  // One bad entry fails the complete list: in the fourth row a valid pair comes before "c", yet no
  // partial result is given. The 500 row has a well-formed empty list, so the status must be what
  // fails it.
  const struct {
    int status;
    const char* body;
    const char* error;
  } failures[] = {
      {500, "[]", "API Error: Failed to load domains: 500"},
      {200, R"({"pairs":[]})", "API Error: "},
      {200, R"([{"original_domain":"a"}])", "API Error: "},
      {200, R"([{"original_domain":"a","replacement_domain":"b"},"c"])", "API Error: "},
      {200, "nope", "API Error: "},
  };
  for (const auto& f : failures) {
    server_->setAnswer("/api/domain-replacements", f.status, f.body);
    const auto outcome = *testenv::run(apiRest().getEncryptedDomains());
    EXPECT_FALSE(outcome.ok()) << f.body;
    EXPECT_TRUE(outcome.error.startsWith(QString::fromLatin1(f.error))) << str(outcome.error);
  }
  // Replaces the address set by SetUp in the middle of the test; TearDown clears it whatever its
  // value.
  testenv::setVariable("LUMORA_DIRECTORY_URL", "https://no-such-host.invalid");
  const auto unreachable = *testenv::run(apiRest().getEncryptedDomains());
  EXPECT_FALSE(unreachable.ok());
  EXPECT_TRUE(unreachable.error.startsWith("API Error: "));
}

}  // namespace
