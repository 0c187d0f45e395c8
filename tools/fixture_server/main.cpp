// lumora-fixture-server: the fixture server as a program, for the demo and manual runs.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>

#include "fixture_server.h"

namespace {

void usage() {
  std::cerr <<
      "usage: lumora-fixture-server --catalogue DIR [options]\n"
      "  --catalogue DIR      catalogue folder (directory/, data/, content/, web/)\n"
      "  --images DIR         images served under /images/ (default DIR/images of the catalogue)\n"
      "  --media DIR          media served under /media/\n"
      "  --cert FILE --key FILE   server certificate and key for HTTPS\n"
      "  --https-port N       HTTPS port, 0 = any free port (default 0)\n"
      "  --http-port N        HTTP port, 0 = any free port (default 0)\n"
      "  --no-https | --no-http   serve only one of them\n"
      "  --port-file FILE     written as \"https=N\\nhttp=N\\n\" once listening\n"
      "  --token T --client-id C  content-API access token and client identifier\n"
      "  --settings-env FILE  read LUMORA_ACCESS_TOKEN and LUMORA_CLIENT_ID from FILE\n"
      "  --quiet              no line per request\n";
}

// Takes only lines whose key matches exactly, split at the first "=", so a value may itself
// contain "=". Spaces and quotes stay in the value. A key absent from the file leaves its option
// as it was, and a repeated one takes the last value.
bool readSettings(const std::string& file, fixture::Options& o) {
  std::ifstream in(file);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    std::string value = line.substr(eq + 1);
    // getline removes only the "\n", so a file with CRLF line ends would otherwise leave "\r" at
    // the end of the token.
    if (!value.empty() && value.back() == '\r') value.pop_back();
    if (key == "LUMORA_ACCESS_TOKEN") o.accessToken = value;
    if (key == "LUMORA_CLIENT_ID") o.clientId = value;
  }
  return true;
}

// Writes `port` only on success. Text left over after the number, as in "80a", is refused, and a
// number too big for long comes back from strtol as LONG_MAX, which the range check turns down.
bool parsePort(const char* text, int& port) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (!end || *end != '\0' || v < 0 || v > 65535) return false;
  port = static_cast<int>(v);
  return true;
}

}  // namespace

// Exit codes: 0 after --help or an orderly stop, 1 when the server cannot start or the port file
// cannot be put in place, 2 for a bad command line or an unreadable settings file. Options apply
// from left to right, so a --token after --settings-env replaces the file's token, and the reverse
// order lets the file win.
int main(int argc, char** argv) {
  fixture::Options o;
  std::string portFile;
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Moves `i` on to the option's argument, so the loop doesn't read that argument as an option.
    // It must be called exactly once per option that takes a value.
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) {
        std::cerr << "lumora-fixture-server: " << a << " needs a value\n";
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--catalogue") o.catalogueDir = value();
    else if (a == "--images") o.imagesDir = value();
    else if (a == "--media") o.mediaDir = value();
    else if (a == "--cert") o.certFile = value();
    else if (a == "--key") o.keyFile = value();
    else if (a == "--https-port" || a == "--http-port") {
      if (!parsePort(value(), a == "--https-port" ? o.httpsPort : o.httpPort)) {
        std::cerr << "lumora-fixture-server: bad port for " << a << "\n";
        return 2;
      }
    } else if (a == "--no-https") o.https = false;
    else if (a == "--no-http") o.http = false;
    else if (a == "--port-file") portFile = value();
    else if (a == "--token") o.accessToken = value();
    else if (a == "--client-id") o.clientId = value();
    else if (a == "--settings-env") {
      const std::string f = value();
      if (!readSettings(f, o)) {
        std::cerr << "lumora-fixture-server: cannot read " << f << "\n";
        return 2;
      }
    } else if (a == "--quiet") quiet = true;
    else if (a == "--help" || a == "-h") {
      usage();
      return 0;
    } else {
      std::cerr << "lumora-fixture-server: unknown option " << a << "\n";
      usage();
      return 2;
    }
  }
  // The certificate and key are needed only while HTTPS is on, so this check has to wait until
  // every option has been read.
  if (o.catalogueDir.empty() || (o.https && (o.certFile.empty() || o.keyFile.empty()))) {
    usage();
    return 2;
  }
  if (o.accessToken.empty() || o.clientId.empty())
    std::cerr << "lumora-fixture-server: no access token or client id: every content request gets 403\n";

  // Static, so the log callback can use it without a capture and it outlives `server`, a local of
  // main.
  static std::mutex outMu;
  if (!quiet) {
    o.requestLog = [](const std::string& line) {
      std::lock_guard lock(outMu);
      std::fprintf(stdout, "%s\n", line.c_str());
      // Output to a pipe or file is buffered in blocks; the flush lets a reader see each line at
      // once.
      std::fflush(stdout);
    };
  }

  // Blocked before any thread starts, so that only sigwait below sees them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // New threads inherit this mask, so it has to be set before start().
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  fixture::Server server(o);
  if (!server.start()) {
    std::cerr << "lumora-fixture-server: cannot listen (ports taken, or a bad certificate or key)\n";
    return 1;
  }
  {
    // Requests may already be logging once start() has returned, so the banner takes the same
    // lock.
    std::lock_guard lock(outMu);
    std::printf("lumora-fixture-server: listening on %s %s\n", server.httpsBase().c_str(),
                server.httpBase().c_str());
    std::fflush(stdout);
  }
  // With port 0 the real number is known only after start(), so the file is written here.
  if (!portFile.empty()) {
    // Written under another name and then renamed: a script waiting for the file never finds it
    // half written. The inner block closes the stream, and so flushes it, before the rename.
    const std::string tmp = portFile + ".tmp";
    {
      std::ofstream out(tmp, std::ios::trunc);
      out << "https=" << server.httpsPort() << "\nhttp=" << server.httpPort() << "\n";
    }
    std::error_code ec;
    std::filesystem::rename(tmp, portFile, ec);
    if (ec) {
      std::cerr << "lumora-fixture-server: cannot write " << portFile << "\n";
      return 1;
    }
  }

  int sig = 0;
  // Blocks main until SIGINT or SIGTERM arrives. The signal is consumed here instead of ending the
  // process, which leaves room for stop().
  sigwait(&stopSignals, &sig);
  server.stop();
  std::printf("lumora-fixture-server: stopped\n");
  return 0;
}
