/*
 * Runs a local HTTP and HTTPS server, on the loopback address, that answers requests from files,
 * catalogue records and preset answers, and can misbehave on request. Both listeners feed one
 * handler, which logs the request, looks up a fault for its path, works out an answer and writes
 * it with any delay or byte range. Worker threads and the public methods share the log, faults and
 * answers under one mutex, while a separate mutex and condition variable let slow bodies wait
 * without missing a shutdown. Stopping wakes every waiter before it joins the listener threads,
 * and a stopped server can be started again.
 */
#include "fixture_server.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

#include "catalogue.h"
#include "qr_picture.h"
#include "wire.h"

namespace fixture {

namespace {

constexpr const char* kHost = "127.0.0.1";
constexpr std::size_t kChunk = 64 * 1024;
// Largest body, in bytes, that goes through set_content and so may be compressed; a larger one
// goes out through a content provider.
constexpr std::uint64_t kCompressAtMost = 64 * 1024;
// A hold that nobody lets go of must not keep a test run waiting forever.
constexpr std::chrono::seconds kLongestHold{60};

// What one request is answered with; a file is streamed, never read whole.
struct Outgoing {
  int status = 200;
  std::string contentType = "application/json";
  std::string body;
  std::string file;  // when set, the body is this file (or a byte range of it)
  int slowMs = 0;
};

// The text goes into the JSON as it is, without escaping, so it must not hold quotes, backslashes
// or control characters.
Outgoing jsonMessage(int status, const std::string& text) {
  return Outgoing{status, "application/json",
                  "{\"code\":" + std::to_string(status) + ",\"message\":\"" + text + "\"}", {}, 0};
}

// The extension is lowered first, so "A.JPG" is served as image/jpeg. An extension missing from
// the table, or none at all, gives application/octet-stream.
std::string contentTypeFor(const std::string& path) {
  const std::string ext = wire::toLower(std::filesystem::path(path).extension().string());
  static const std::map<std::string, std::string> types = {
      {".jpg", "image/jpeg"},          {".jpeg", "image/jpeg"},
      {".png", "image/png"},           {".gif", "image/gif"},
      {".webp", "image/webp"},         {".svg", "image/svg+xml"},
      {".mp4", "video/mp4"},           {".mkv", "video/x-matroska"},
      {".ts", "video/mp2t"},           {".m3u8", "application/vnd.apple.mpegurl"},
      {".vtt", "text/vtt"},            {".srt", "application/x-subrip"},
      {".json", "application/json"},   {".html", "text/html; charset=utf-8"},
      {".txt", "text/plain; charset=utf-8"}, {".css", "text/css"}};
  const auto it = types.find(ext);
  return it == types.end() ? "application/octet-stream" : it->second;
}

// Compares prefixes, so a type with parameters such as "text/html; charset=utf-8" counts as text
// too. A true result makes route() load the page and substitute base addresses in it.
bool isTextType(const std::string& type) {
  return type.rfind("application/json", 0) == 0 || type.rfind("text/", 0) == 0;
}

// Gives nullopt for a missing or unreadable file, which keeps that case apart from an empty file.
// The check for a regular file comes first because opening a directory as a stream can succeed on
// Linux.
std::optional<std::string> readFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives -1 when the socket has no IPv4 or IPv6 address, for example a Unix socket; that never
// equals a real port, so shutdownConnections() passes over it.
int localPort(int fd) {
  sockaddr_storage addr{};
  socklen_t len = sizeof(addr);
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return -1;
  if (addr.ss_family == AF_INET) return ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
  if (addr.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port);
  return -1;
}

int peerPort(int fd) {
  sockaddr_storage addr{};
  socklen_t len = sizeof(addr);
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return -1;
  if (addr.ss_family == AF_INET) return ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
  if (addr.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port);
  return -1;
}

// The library hides the sockets of its connections; this process's descriptor table does
// not. Shuts down every accepted connection on `port` (peer < 0) or the one from `peer`.
void shutdownConnections(int port, int peer) {
  DIR* dir = ::opendir("/proc/self/fd");
  if (!dir) return;
  std::vector<int> fds;
  while (dirent* e = ::readdir(dir)) {
    char* end = nullptr;
    const long fd = std::strtol(e->d_name, &end, 10);
    // Descriptor names are plain numbers, so "." and ".." drop out here, as does the descriptor of
    // the listing itself. The numbers are gathered before any socket is touched, so nothing is
    // acted on while the directory is still being read.
    if (end && *end == '\0' && fd >= 0 && fd != ::dirfd(dir)) fds.push_back(static_cast<int>(fd));
  }
  ::closedir(dir);
  for (int fd : fds) {
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
    // Tests the local end on purpose: a client in this same process has the server's port as its
    // peer port, not its local one, so its own socket is left alone.
    if (localPort(fd) != port) continue;
    const int p = peerPort(fd);
    if (p < 0) continue;  // a listening socket has no peer
    if (peer >= 0 && p != peer) continue;
    ::shutdown(fd, SHUT_RDWR);
  }
}

// Empty values are skipped because an empty search string matches at every position.
std::string redact(std::string s, const std::string& token, const std::string& clientId) {
  if (!token.empty()) wire::replaceAll(s, token, "…");
  if (!clientId.empty()) wire::replaceAll(s, clientId, "…");
  return s;
}

// Counts into `counter` every connection whose TLS handshake completes on `ctx` (once per
// connection: TLS 1.3 reports its later session tickets as handshakes too).
void countHandshakes(SSL_CTX* ctx, std::atomic<int>* counter) {
  // Index numbers are handed out for the whole process and not given back per context, so they are
  // static and claimed once. Being static also lets the callback use them without a capture, which
  // it needs to convert to a plain C function pointer.
  static const int counterIndex = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  static const int countedIndex = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  // The context keeps only the raw pointer, so the counter must outlive the context and its
  // connections.
  SSL_CTX_set_ex_data(ctx, counterIndex, counter);
  SSL_CTX_set_info_callback(ctx, [](const SSL* ssl, int where, int) {
    if (!(where & SSL_CB_HANDSHAKE_DONE) || SSL_get_ex_data(ssl, countedIndex)) return;
    // The value 1 is only a mark that is not null: the next handshake event on this connection
    // finds it and returns before counting.
    SSL_set_ex_data(const_cast<SSL*>(ssl), countedIndex, reinterpret_cast<void*>(1));
    if (auto* c = static_cast<std::atomic<int>*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), counterIndex))) ++*c;
  });
}

}  // namespace

// State behind Server, shared by the caller's thread and the worker threads of both listeners. The
// log, faults and answers outlive a stop and a new start, as do the counters; only the listeners,
// threads and ports are torn down.
struct Server::Impl {
  Options opt;
  std::unique_ptr<Catalogue> catalogue;
  std::unique_ptr<httplib::SSLServer> tlsServer;
  std::unique_ptr<httplib::Server> plainServer;
  std::thread tlsThread, plainThread;
  // Zero means the listener is not up; the base addresses are then empty strings.
  int tlsPort = 0, plainPort = 0;
  bool running = false;

  // Guards log, failures, answers and the gates. It is mutable so that const readers can lock it.
  mutable std::mutex mu;
  std::vector<Request> log;
  // Opened once for all the requests held on one FailKind::Hold; guarded by mu.
  struct Gate {
    bool open = false;
  };
  // The gate is set only for FailKind::Hold. It is shared, so a request that copied this fault can
  // go on waiting on the gate after the map entry is replaced or erased.
  struct Fault {
    Failure failure;
    std::shared_ptr<Gate> gate;
  };
  // Keyed by path, either as the request sent it or as joined again from its segments; findFor()
  // tries both.
  std::map<std::string, Fault> failures;
  std::condition_variable holdCv;  // with mu
  struct Answer {
    int status;
    std::string body, contentType;
  };
  std::map<std::string, Answer> answers;

  // Atomic because waits under two different mutexes, mu in hold() and stopMu in pause(), both
  // read it.
  std::atomic<bool> stopping{false};
  // Slow bodies the client stopped reading (closed its connection) before their end.
  std::shared_ptr<std::atomic<int>> slowBodiesCut = std::make_shared<std::atomic<int>>(0);
  // TLS handshakes completed on the HTTPS listener: one per connection a client opened.
  std::shared_ptr<std::atomic<int>> handshakes = std::make_shared<std::atomic<int>>(0);
  std::mutex stopMu;
  std::condition_variable stopCv;

  std::string tlsBase() const { return tlsPort ? "https://" + std::string(kHost) + ":" + std::to_string(tlsPort) : ""; }
  std::string plainBase() const { return plainPort ? "http://" + std::string(kHost) + ":" + std::to_string(plainPort) : ""; }

  std::string substitute(std::string body) const {
    const std::string https = tlsPort ? tlsBase() : plainBase();
    const std::string http = plainPort ? plainBase() : tlsBase();
    wire::replaceAll(body, "{{HTTPS_BASE}}", https);
    wire::replaceAll(body, "{{HTTP_BASE}}", http);
    return body;
  }

  // Sleeps up to `ms`; false when the server is stopping.
  bool pause(int ms) {
    // The predicate is checked before the wait, so a pause asked for during shutdown returns false
    // at once.
    std::unique_lock lock(stopMu);
    return !stopCv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return stopping.load(); });
  }

  // Turns the library's request into a Request, appends it to the log and returns a copy that the
  // handler can use without the lock. The path comes from the raw target where there is one, so
  // escapes stay as the client sent them; only the first '?' splits, so "/a?x=1?y" gives path "/a"
  // and query "x=1?y".
  Request record(const httplib::Request& h, bool tls) {
    Request r;
    r.method = h.method;
    const std::string& target = h.target.empty() ? h.path : h.target;
    const std::size_t q = target.find('?');
    r.path = target.substr(0, q);
    if (q != std::string::npos) r.query = target.substr(q + 1);
    r.segments = wire::splitPath(r.path);
    r.body = h.body;
    for (const auto& [k, v] : h.headers) r.headers.emplace(wire::toLower(k), v);
    if (wire::toLower(h.get_header_value("Content-Type")).rfind("application/x-www-form-urlencoded", 0) == 0)
      r.form = wire::parseForm(h.body);
    r.tls = tls;
    r.connection = h.remote_port;
    std::lock_guard lock(mu);
    log.push_back(r);
    return r;
  }

  // Looks for the path exactly as sent and then for the one joined from the segments, so an exact
  // key wins. It returns a copy, because the entry may be replaced or erased as soon as the lock
  // is released.
  template <typename M>
  auto findFor(M& map, const Request& r) const -> std::optional<typename M::mapped_type> {
    std::lock_guard lock(mu);
    auto it = map.find(r.path);
    if (it == map.end()) it = map.find(wire::joinSegments(r.segments));
    if (it == map.end()) return std::nullopt;
    return it->second;
  }

  // Maps the segments after the first `from` onto files under `root`. With from = 1,
  // /images/a/b.png becomes root/a/b.png. Every failure gives a 404 with `file` left empty, which
  // callers can test for.
  Outgoing staticFile(const std::string& root, const std::vector<std::string>& segs, std::size_t from) {
    // An empty root must stop here, or the path built below would start at the top of the file
    // system.
    if (root.empty() || segs.size() <= from) return jsonMessage(404, "Not found");
    std::string path = root;
    for (std::size_t i = from; i < segs.size(); ++i) {
      // A trailing slash leaves an empty last segment, which stands for the directory's index
      // page. This is tested before the segment check, so the empty name is not judged as a file
      // name.
      if (i + 1 == segs.size() && segs[i].empty()) {
        path += "/index.html";
        break;
      }
      // Each segment is checked before it joins the path, so one refused name ends the lookup
      // before the disk is touched.
      if (!wire::safeFileSegment(segs[i])) return jsonMessage(404, "Not found");
      path += "/" + segs[i];
    }
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) path += "/index.html";
    if (!std::filesystem::is_regular_file(path, ec)) return jsonMessage(404, "Not found");
    Outgoing out;
    out.contentType = contentTypeFor(path);
    out.file = path;
    return out;
  }

  // Picks the answer by the first rule that fits, so the order matters: a preset answer beats
  // everything and ignores the method, then come the /api forms, then the rules open to GET and
  // HEAD alone. The web directory comes last because it takes whatever path is left.
  Outgoing route(const Request& r) {
    if (auto a = findFor(answers, r)) return Outgoing{a->status, a->contentType, substitute(a->body), {}, 0};

    const auto& s = r.segments;
    const bool read = r.method == "GET" || r.method == "HEAD";
    if (s.size() == 2 && s[0] == "api" && wire::safeFileSegment(s[1])) {
      // Service directory: /api/<name> -> directory/<name>.json
      const auto body = readFile(opt.catalogueDir + "/directory/" + s[1] + ".json");
      if (!body) return jsonMessage(404, "Not found");
      if (!read) return jsonMessage(405, "Method not allowed");
      return Outgoing{200, "application/json", substitute(*body), {}, 0};
    }
    if (s.size() >= 2 && s[0] == "api" && s.back().empty()) {
      // Content API: /api/<endpoint...>/<token>/<client id>/
      const std::vector<std::string> inner(s.begin() + 1, s.end() - 1);
      // Three parts are the least that leaves an endpoint of one segment before the token and
      // client id. For /api/user/list/T/C/ the inner list is user, list, T, C and the endpoint is
      // user, list.
      if (inner.size() < 3 || inner[inner.size() - 2] != opt.accessToken ||
          inner[inner.size() - 1] != opt.clientId)
        return jsonMessage(403, "Access denied");
      const std::vector<std::string> endpoint(inner.begin(), inner.end() - 2);
      const Reply reply = catalogue->answer(r.method, endpoint, r.form);
      return Outgoing{reply.status, reply.contentType, substitute(reply.body), {}, 0};
    }
    if (!read) return jsonMessage(405, "Method not allowed");
    if (s == std::vector<std::string>{"v1", "create-qr-code", ""}) {
      QrPicture qr = qrPicture(r.query);
      if (!qr.png) return jsonMessage(400, qr.error);
      return Outgoing{200, "image/png", std::move(*qr.png), {}, 0};
    }
    if (!s.empty() && s[0] == "images")
      return staticFile(opt.imagesDir.empty() ? opt.catalogueDir + "/images" : opt.imagesDir, s, 1);
    if (!s.empty() && s[0] == "media") return staticFile(opt.mediaDir, s, 1);
    // With no catalogue directory the root is passed as empty, so staticFile() answers 404 instead
    // of looking in /web.
    Outgoing web = staticFile(opt.catalogueDir.empty() ? "" : opt.catalogueDir + "/web", s, 0);
    if (web.file.empty()) return web;
    // Pages may point at the server itself, so they get the same substitution.
    if (isTextType(web.contentType)) {
      if (const auto body = readFile(web.file)) {
        web.body = substitute(*body);
        // Clearing the name makes write() send the substituted text rather than the file. Such a
        // page has no byte ranges, since those are handled for files only. If the read fails, the
        // name stays and the file is streamed unchanged.
        web.file.clear();
      }
    }
    return web;
  }

  // Writes `out`: a body spread over `out.slowMs` when asked, a file streamed by range.
  void write(Outgoing out, const httplib::Request& h, httplib::Response& res) {
    res.status = out.status;
    std::uint64_t offset = 0, length = out.body.size();
    if (!out.file.empty()) {
      std::error_code ec;
      const std::uint64_t size = std::filesystem::file_size(out.file, ec);
      if (ec) {
        out = jsonMessage(404, "Not found");
        res.status = out.status;
        res.set_content(out.body, out.contentType.c_str());
        return;
      }
      res.set_header("Accept-Ranges", "bytes");
      const wire::ByteRange range = wire::parseByteRange(h.get_header_value("Range"), size);
      length = size;
      if (range.kind == wire::ByteRange::Kind::Unsatisfiable) {
        res.status = 416;
        res.set_header("Content-Range", "bytes */" + std::to_string(size));
        res.set_content("", "text/plain");
        return;
      }
      // For a 1000-byte file and a range of 200-299, offset becomes 200 and length 100, with
      // "bytes 200-299/1000" in the header. A range of any other kind leaves offset 0 and the full
      // length, so the whole file goes out with status 200.
      if (range.kind == wire::ByteRange::Kind::Satisfiable && res.status == 200) {
        res.status = 206;
        offset = range.first;
        length = range.length();
        res.set_header("Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                            std::to_string(range.last) + "/" + std::to_string(size));
      }
    }
    if (length == 0) {
      // An empty body has no pieces to spread the delay over, so the whole delay is spent here in
      // one wait.
      if (out.slowMs > 0) pause(out.slowMs);
      res.set_content("", out.contentType.c_str());
      return;
    }
    // Only small bodies take the library's compression: brotli takes seconds on a large home
    // and would be timed as the client's. A sized provider goes out as it is.
    if (out.file.empty() && out.slowMs <= 0 && length <= kCompressAtMost) {
      res.set_content(std::move(out.body), out.contentType.c_str());
      return;
    }
    // A slow body goes out in about 20 pieces with equal pauses before each.
    const std::uint64_t steps = out.slowMs > 0 ? std::min<std::uint64_t>(20, length) : 0;
    // Rounding up keeps the count at 20 or fewer. A 30-byte body slowed by 3000 ms has steps = 20,
    // piece = 49 / 20 = 2 and pieces = 15, so each pause is 200 ms. The pause is divided by the
    // real number of pieces, not by steps, to keep the total near the delay asked for.
    const std::size_t piece = steps ? static_cast<std::size_t>((length + steps - 1) / steps) : kChunk;
    const std::uint64_t pieces = (length + piece - 1) / piece;
    const int pauseMs = steps ? static_cast<int>(out.slowMs / static_cast<int>(pieces)) : 0;
    // The provider runs after write() has returned, and the library stores it in a copyable
    // function object, so the stream, the body and the tally are held by shared pointers.
    std::shared_ptr<std::ifstream> in;
    if (!out.file.empty()) in = std::make_shared<std::ifstream>(out.file, std::ios::binary);
    auto body = std::make_shared<std::string>(std::move(out.body));
    // Counts a slow body as cut when the library lets go of its provider before the end.
    struct Sent {
      std::uint64_t bytes = 0, length = 0;
      std::shared_ptr<std::atomic<int>> cut;
      ~Sent() {
        if (cut && bytes < length) ++*cut;
      }
    };
    auto sent = std::make_shared<Sent>();
    sent->length = length;
    // Without this pointer the destructor counts nothing, so bodies sent without pauses stay out
    // of the tally.
    if (pauseMs > 0) sent->cut = slowBodiesCut;
    res.set_content_provider(
        static_cast<std::size_t>(length), out.contentType.c_str(),
        [this, in, body, offset, piece, pauseMs, sent](std::size_t off, std::size_t left, httplib::DataSink& sink) {
          // Returning false gives up the transfer, so a server that is stopping does not sit
          // through the remaining pauses.
          if (pauseMs > 0 && !pause(pauseMs)) return false;
          const std::size_t n = std::min(left, piece);
          if (!in) {
            if (!sink.write(body->data() + off, n)) return false;
            sent->bytes = off + n;
            return true;
          }
          std::string buf(n, '\0');
          // A read that met the end of the file leaves the stream in a failed state, and the seek
          // would then do nothing.
          in->clear();
          // `off` counts from the start of the body being sent, `offset` from the start of the
          // file; a range needs their sum.
          in->seekg(static_cast<std::streamoff>(offset + off));
          in->read(buf.data(), static_cast<std::streamsize>(n));
          const auto got = static_cast<std::size_t>(in->gcount());
          // A file that became shorter while being sent yields no bytes; ending here avoids calls
          // that make no progress.
          if (got == 0) return false;
          if (!sink.write(buf.data(), got)) return false;
          sent->bytes = off + got;
          return true;
        });
  }

  // A valid JSON list of `bytes` bytes (at least 64) made as it is sent, so that its size
  // costs no memory; the client cannot tell the size before it has read that much.
  void writeHuge(std::uint64_t bytes, httplib::Response& res) {
    res.status = 200;
    // This type is not compressed by the library: the client would refuse a body that
    // grows a thousandfold as a decompression bomb before its own limit could be seen.
    res.set_chunked_content_provider(
        "application/json; charset=utf-8", [bytes](std::size_t offset, httplib::DataSink& sink) {
          static const std::string item = R"({"id":1,"title":"Filler","sources":[]},)";
          if (offset == 0) return sink.write("[", 1);
          // Keeps 64 bytes in reserve, more than the 22 of the closing item. For bytes = 200, the
          // first call sends 1 byte and the second three items of 39, reaching 118. A fourth would
          // break the reserve, so the last call sends 60 spaces and the 22 closing bytes, which
          // makes exactly 200.
          if (offset + item.size() + 64 >= bytes) {
            const std::string close = R"({"id":2,"sources":[]}])";
            const std::size_t left = bytes > offset + close.size() ? bytes - offset - close.size() : 0;
            const std::string last = std::string(left, ' ') + close;
            sink.write(last.data(), last.size());
            sink.done();
            return true;
          }
          std::string piece;
          // The same reserve as in the test above, so at least one item fits whenever this loop is
          // reached, and the closing call still has room after it.
          while (piece.size() + item.size() < kChunk && offset + piece.size() + item.size() + 64 < bytes)
            piece += item;
          return sink.write(piece.data(), piece.size());
        });
  }

  // Blocks this worker thread only: the pool has others for the requests meanwhile.
  void hold(const Gate& gate) {
    std::unique_lock lock(mu);
    holdCv.wait_for(lock, kLongestHold, [&] { return gate.open || stopping.load(); });
  }

  // With mu held.
  void openGate(const Fault& fault) {
    if (fault.gate) fault.gate->open = true;
    // One condition variable serves all gates, so everyone is woken and each waiter checks its own
    // gate again.
    holdCv.notify_all();
  }

  // Shuts the socket down under the library, so the client sees the connection end without an
  // answer. A TLS connection gives its descriptor directly; a plain one has to be found by its
  // pair of ports.
  void drop(const httplib::Request& h) {
    if (h.ssl) {
      const int fd = SSL_get_fd(h.ssl);
      if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
      return;
    }
    shutdownConnections(h.local_port, h.remote_port);
  }

  // The request is logged before any fault acts, so held and dropped requests already show in
  // requests(). The fault is a copy taken once: changing the faults later does not alter this
  // request, apart from opening its gate.
  void handle(const httplib::Request& h, httplib::Response& res, bool tls) {
    // Ranges are answered here; the library must not cut the body a second time.
    const_cast<httplib::Request&>(h).ranges.clear();
    const Request r = record(h, tls);
    const std::optional<Fault> fault = findFor(failures, r);
    const Failure* fail = fault ? &fault->failure : nullptr;
    if (fault && fault->gate) hold(*fault->gate);
    if (fail && fail->kind == FailKind::Drop) {
      drop(h);
      logLine(r, "dropped");
      res.status = 500;
      return;
    }
    if (fail && fail->kind == FailKind::HugeBody) {
      writeHuge(fail->hugeBytes, res);
      logLine(r, "200 huge");
      return;
    }
    Outgoing out;
    if (fail && fail->kind == FailKind::Status) {
      out = jsonMessage(fail->status, "Injected failure");
    } else if (fail && fail->kind == FailKind::BadBody) {
      out = Outgoing{200, "application/json", "<html><body>Temporarily unavailable</body></html>", {}, 0};
    } else {
      out = route(r);
    }
    // At least 1, so that a delay of zero or less still sends the body in pieces instead of taking
    // the short way out in write().
    if (fail && fail->kind == FailKind::SlowBody) out.slowMs = std::max(1, fail->slowMs);
    write(std::move(out), h, res);
    logLine(r, std::to_string(res.status));
  }

  void logLine(const Request& r, const std::string& outcome) const {
    if (!opt.requestLog) return;
    std::string target = r.path;
    // The password change carries both passwords in its path.
    const auto& s = r.segments;
    if (s.size() >= 6 && s[0] == "api" && s[1] == "user" && s[2] == "password") {
      // Splits the raw path again rather than using the decoded segments, so the rest of the line
      // shows what was sent. "/api/user/password/7/a/b/T/C/" becomes
      // "/api/user/password/7/…/…/T/C/"; the loop runs while start equals the size, which keeps
      // the trailing slash. The token and client id are masked afterwards by redact().
      std::vector<std::string> raw;
      std::size_t start = 1;
      while (start <= r.path.size()) {
        std::size_t slash = r.path.find('/', start);
        if (slash == std::string::npos) slash = r.path.size();
        raw.push_back(r.path.substr(start, slash - start));
        start = slash + 1;
      }
      if (raw.size() >= 6) raw[4] = raw[5] = "…";
      target.clear();
      for (const auto& seg : raw) target += "/" + seg;
    }
    if (!r.query.empty()) target += "?" + r.query;
    opt.requestLog((r.tls ? "https " : "http  ") + r.method + " " +
                   redact(target, opt.accessToken, opt.clientId) + " -> " + outcome);
  }

  template <typename S>
  void install(S& svr, bool tls) {
    // A held or slow request occupies its worker throughout, so the pool size limits how many can
    // wait while others are served. The library takes ownership of the pool.
    svr.new_task_queue = [] { return new httplib::ThreadPool(32); };
    svr.set_keep_alive_timeout(2);
    svr.set_keep_alive_max_count(100);
    // As servers in the field do: without it an answer written in two pieces waits for
    // the client's delayed acknowledgement (40 ms) before its second piece goes out.
    svr.set_tcp_nodelay(true);
    // Unlike ".*", this pattern also matches line breaks, which a decoded path can contain. HEAD
    // needs no handler of its own, as the library passes it to the GET handlers.
    const std::string any = "[\\s\\S]*";
    auto handler = [this, tls](const httplib::Request& h, httplib::Response& res) { handle(h, res, tls); };
    svr.Get(any, handler);
    svr.Post(any, handler);
    svr.Put(any, handler);
    svr.Patch(any, handler);
    svr.Delete(any, handler);
    svr.Options(any, handler);
  }

  // Binds now (so the port is known), serves on a thread, returns once it accepts.
  template <typename S>
  bool listen(S& svr, int wanted, int& port, std::thread& thread) {
    // Zero asks the system for a free port. A failed bind ends as -1 either way and is stored as
    // 0, the mark for a listener that is not up.
    port = wanted == 0 ? svr.bind_to_any_port(kHost) : (svr.bind_to_port(kHost, wanted) ? wanted : -1);
    if (port <= 0) {
      port = 0;
      return false;
    }
    thread = std::thread([&svr] { svr.listen_after_bind(); });
    // Waits up to about a second, 500 times 2 ms. If the server is still not running the thread
    // stays joinable, and start() cleans up through stop().
    for (int i = 0; i < 500 && !svr.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return svr.is_running();
  }
};

Server::Server(Options o) : d(std::make_unique<Impl>()) { d->opt = std::move(o); }

// Stopping first matters because destroying a std::thread that is still joinable ends the process.
Server::~Server() { stop(); }

// Calling it on a running server changes nothing and returns true. If one wanted listener fails,
// the other is taken down as well, so the server is never left half started.
bool Server::start() {
  if (d->running) return true;
  // A dropped or half-read connection must not kill the process that hosts the server.
  std::signal(SIGPIPE, SIG_IGN);
  d->stopping = false;
  // Made before any listener opens, because a request can arrive as soon as the port accepts.
  d->catalogue = std::make_unique<Catalogue>(d->opt.catalogueDir);
  bool ok = true;
  if (d->opt.https) {
    d->tlsServer = std::make_unique<httplib::SSLServer>(d->opt.certFile.c_str(), d->opt.keyFile.c_str());
    ok = d->tlsServer->is_valid();
    if (ok) {
      countHandshakes(d->tlsServer->ssl_context(), d->handshakes.get());
      d->install(*d->tlsServer, true);
      ok = d->listen(*d->tlsServer, d->opt.httpsPort, d->tlsPort, d->tlsThread);
    }
  }
  if (ok && d->opt.http) {
    d->plainServer = std::make_unique<httplib::Server>();
    d->install(*d->plainServer, false);
    ok = d->listen(*d->plainServer, d->opt.httpPort, d->plainPort, d->plainThread);
  }
  // Set even after a failure: stop() returns at once unless this is true, and would leave a
  // listener that did start.
  d->running = true;
  if (!ok) stop();
  return ok;
}

void Server::stop() {
  if (!d->running) return;
  {
    // Although the flag is atomic, it is set under the lock; otherwise a pause() between its check
    // and its wait would miss the wake-up and sleep its full time.
    std::lock_guard lock(d->stopMu);
    d->stopping = true;
  }
  d->stopCv.notify_all();
  {
    std::lock_guard lock(d->mu);  // a held request between its check and its wait
    d->holdCv.notify_all();
  }
  if (d->tlsServer) d->tlsServer->stop();
  if (d->plainServer) d->plainServer->stop();
  // Idle keep-alive connections would hold the worker threads until their time-out.
  if (d->tlsPort) shutdownConnections(d->tlsPort, -1);
  if (d->plainPort) shutdownConnections(d->plainPort, -1);
  // The servers are destroyed only after the joins, since each thread runs inside its server
  // object. The ports are cleared last because the shutdowns above need them.
  if (d->tlsThread.joinable()) d->tlsThread.join();
  if (d->plainThread.joinable()) d->plainThread.join();
  d->tlsServer.reset();
  d->plainServer.reset();
  d->tlsPort = d->plainPort = 0;
  d->running = false;
}

int Server::httpsPort() const { return d->tlsPort; }
int Server::httpPort() const { return d->plainPort; }
std::string Server::httpsBase() const { return d->tlsBase(); }
std::string Server::httpBase() const { return d->plainBase(); }

// Replaces any fault already set for the path. Requests held on the old one are let go first, and
// a new hold gets a fresh gate, so it does not start out open.
void Server::failPath(const std::string& path, Failure f) {
  std::lock_guard lock(d->mu);
  Impl::Fault& fault = d->failures[path];
  d->openGate(fault);
  fault = {f, f.kind == FailKind::Hold ? std::make_shared<Impl::Gate>() : nullptr};
}

void Server::release(const std::string& path) {
  std::lock_guard lock(d->mu);
  const auto it = d->failures.find(path);
  // Only a hold can be released; a fault of another kind stays in place. The entry is erased too,
  // so later requests to the path are no longer held.
  if (it == d->failures.end() || !it->second.gate) return;
  d->openGate(it->second);
  d->failures.erase(it);
}

void Server::clearFailures() {
  std::lock_guard lock(d->mu);
  for (const auto& [path, fault] : d->failures) d->openGate(fault);
  d->failures.clear();
}

// The base placeholders in the body are filled in when a request is answered, not here, so an
// answer can be set before the ports are known.
void Server::setAnswer(const std::string& path, int status, std::string body, std::string contentType) {
  std::lock_guard lock(d->mu);
  d->answers[path] = Impl::Answer{status, std::move(body), std::move(contentType)};
}

void Server::setContent(const std::string& endpoint, int status, std::string body) {
  setAnswer(contentPath(endpoint), status, std::move(body));
}

void Server::clearAnswers() {
  std::lock_guard lock(d->mu);
  d->answers.clear();
}

// The endpoint must begin and end with a slash, as nothing is added around it: "/user/list/" gives
// "/api/user/list/T/C/" for token T and client id C.
std::string Server::contentPath(const std::string& endpoint) const {
  return "/api" + endpoint + d->opt.accessToken + "/" + d->opt.clientId + "/";
}

std::vector<Request> Server::requests() const {
  std::lock_guard lock(d->mu);
  return d->log;
}

void Server::clearRequests() {
  std::lock_guard lock(d->mu);
  d->log.clear();
}

int Server::tlsHandshakes() const { return d->handshakes->load(); }

int Server::slowBodiesCut() const { return d->slowBodiesCut->load(); }

// Accepts the same two forms of a path as findFor(), so the string used to set a fault or answer
// can be used to count its requests. A request that matches in both forms counts once.
int Server::countRequests(const std::string& method, const std::string& path) const {
  std::lock_guard lock(d->mu);
  return static_cast<int>(std::count_if(d->log.begin(), d->log.end(), [&](const Request& r) {
    return r.method == method && (r.path == path || wire::joinSegments(r.segments) == path);
  }));
}

}  // namespace fixture
