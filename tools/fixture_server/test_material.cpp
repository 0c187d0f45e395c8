// Certificates and media for tests, made by the same scripts that the demo uses.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "fixture_server.h"

// POSIX leaves this declaration to the program; passing it on gives the script this process's
// environment.
extern char** environ;

namespace fixture {

namespace {

// Runs `bash <tools>/<script> <arg>` with its standard output discarded.
bool runScript(const std::string& script, const std::string& arg) {
  const std::string path = std::string(FIXTURE_TOOLS_DIR) + "/" + script;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Applies in the child only. Standard error stays shared, so a script's complaints still show.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::string bash = "bash";
  // The argument goes over as one argv entry with no shell parsing it, so a folder with spaces
  // works.
  std::vector<char*> argv = {bash.data(), const_cast<char*>(path.c_str()), const_cast<char*>(arg.c_str()), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, "bash", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  // A signal can interrupt the wait while the script is still running, hence the retry on EINTR.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// As a function-local static it is destroyed at normal exit, taking the folder with it. The
// error_code overload keeps a failed removal from throwing in a destructor.
struct CertsHolder {
  TestCerts certs;
  ~CertsHolder() {
    if (!certs.dir.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(certs.dir, ec);
    }
  }
};

}  // namespace

const TestCerts& testCerts() {
  static CertsHolder holder;
  static std::once_flag once;
  // Runs once even when it fails: without a folder all four paths stay empty for the rest of the
  // process.
  std::call_once(once, [] {
    std::string templ = (std::filesystem::temp_directory_path() / "lumora-test-ca-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so `templ` must be writable and is read only
    // afterwards.
    if (!::mkdtemp(templ.data())) {
      std::perror("fixture: mkdtemp");
      return;
    }
    TestCerts& c = holder.certs;
    // Set before the script runs, so the folder is removed even if the script fails.
    c.dir = templ;
    c.caFile = c.dir + "/ca.pem";
    c.certFile = c.dir + "/server.pem";
    c.keyFile = c.dir + "/server.key";
    if (!runScript("make_test_ca.sh", c.dir)) std::fprintf(stderr, "fixture: make_test_ca.sh failed\n");
  });
  return holder.certs;
}

bool makeTestMedia(const std::string& dir) {
  if (!runScript("make_media.sh", dir)) return false;
  for (const char* name : {"short.mp4", "long.mp4", "tracks.mkv"}) {
    std::error_code ec;
    // For a missing file file_size returns the largest value, not 0, so `ec` has to be tested too.
    if (std::filesystem::file_size(dir + "/" + name, ec) == 0 || ec) return false;
  }
  return true;
}

}  // namespace fixture
