#pragma once
// The fixture server: a service-directory server, a content server and a media/image
// server in one, on 127.0.0.1 over HTTPS and HTTP, answering from a catalogue folder.
// Tests drive it in-process; the demo runs it as the program lumora-fixture-server.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fixture {

// One request as the server received it.
struct Request {
  std::string method;
  std::string path;   // raw path as sent, percent-encoding kept, no query
  std::string query;  // raw query, without "?"
  std::string body;
  std::multimap<std::string, std::string> headers;
  std::map<std::string, std::string> form;  // decoded fields of a urlencoded body
  bool tls = false;
  // The client's port: requests with the same one came over the same connection.
  int connection = 0;
  std::vector<std::string> segments;  // path segments, each percent-decoded on its own
};

enum class FailKind {
  Status,    // answer `status` with a small JSON body
  BadBody,   // 200 with a body that is not JSON
  SlowBody,  // 200 (or what the path would answer), body written over `slowMs`
  Drop,      // close the connection without any answer
  HugeBody,  // 200 with a JSON list of `hugeBytes` bytes, sent in chunks without a length
  Hold,      // what the path would answer, once release(), clearFailures() or stop() lets it go
};

struct Failure {
  FailKind kind = FailKind::Status;
  int status = 500;
  int slowMs = 2000;
  std::uint64_t hugeBytes = 0;
};

struct Options {
  std::string catalogueDir;  // holds directory/, data/, content/, web/ and maybe images/
  std::string mediaDir;      // served under /media/
  std::string certFile, keyFile;
  std::string accessToken, clientId;
  bool https = true;
  bool http = true;
  // Beyond the basics: fixed ports (0 = any free one), another images folder
  // (default <catalogueDir>/images), and a sink for one log line per request.
  int httpsPort = 0;
  int httpPort = 0;
  std::string imagesDir;
  std::function<void(const std::string&)> requestLog;  // lines never hold token or client id
};

class Server {
 public:
  explicit Server(Options o);
  ~Server();  // stops
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  bool start();
  void stop();

  int httpsPort() const;
  int httpPort() const;
  std::string httpsBase() const;  // "https://127.0.0.1:PORT"
  std::string httpBase() const;   // "http://127.0.0.1:PORT"

  // Failures and overrides match the exact request path without query, either as sent
  // or fully percent-decoded. They hold until cleared.
  void failPath(const std::string& path, Failure f);
  // Lets the requests held on `path` (as given to failPath with FailKind::Hold) answer, and
  // lifts the hold for the requests after them.
  void release(const std::string& path);
  void clearFailures();  // releases every hold
  void setAnswer(const std::string& path, int status, std::string body,
                 std::string contentType = "application/json");
  // Content endpoint such as "/first/" or "/genre/all/": answers contentPath(endpoint).
  void setContent(const std::string& endpoint, int status, std::string body);
  void clearAnswers();
  // "/api" + endpoint + token + "/" + clientId + "/"
  std::string contentPath(const std::string& endpoint) const;

  std::vector<Request> requests() const;
  void clearRequests();
  int countRequests(const std::string& method, const std::string& path) const;
  // TLS handshakes completed on the HTTPS listener: one per connection a client opened,
  // whether or not a request then came over it.
  int tlsHandshakes() const;
  // Slow bodies (FailKind::SlowBody) whose client closed the connection before their end.
  int slowBodiesCut() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

// A test CA and a server certificate for 127.0.0.1 and localhost, made once per process
// with openssl in a temporary folder (removed at exit).
struct TestCerts {
  std::string dir, caFile, certFile, keyFile;
};
const TestCerts& testCerts();

// Short media made with ffmpeg into dir unless already there: "short.mp4" (5 s),
// "long.mp4" (about 70 s), "tracks.mkv" (audio eng + fre, subtitles spa, 5 s), and HLS
// copies "long.m3u8" and "tracks.m3u8" (video and first audio, .ts segments).
bool makeTestMedia(const std::string& dir);

}  // namespace fixture
