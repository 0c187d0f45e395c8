// Media addresses from the server are web addresses. Whatever a source names instead (a
// file, a path, "data:", "ftp:"), and wherever a web address leads (a redirect to a file, a
// playlist of file segments), both players and every channel page open nothing on this
// machine, show that the play failed, and Escape leaves at once.
#include <QTcpServer>
#include <QTcpSocket>
#include <atomic>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "Brisolt/Screens/Details/tv_detail_screen.h"
#include "Ostrel/Screens/channel_details_screen.h"
#include "player_env.h"
#include "details/channel_detail.h"
#include "player/play_rule.h"
#include "player/windows_player_page.h"

namespace {

// A named pipe that tells whether anything opened it. A reader's open would block until a
// writer comes: the watch's thread comes as the writer at once, and tells, so that a wrong
// open fails the test instead of hanging it. inotify sees the opens that do not block.
class PipeWatch {
 public:
  PipeWatch() {
    const QString dir = testenv::scratchDir() + QStringLiteral("/local");
    QDir().mkpath(dir);
    path = dir + QStringLiteral("/media.ts");
    const QByteArray p = QFile::encodeName(path);
    ok_ = ::mkfifo(p.constData(), 0600) == 0;
    notify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ok_ = ok_ && notify_ >= 0 && inotify_add_watch(notify_, p.constData(), IN_OPEN) >= 0;
    writer_ = std::thread([this, p] {
      while (!stop_) {
        // Succeeds only while a reader has the pipe open (or waits in its open).
        const int fd = ::open(p.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
          readerMet_ = true;
          ::close(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  ~PipeWatch() {
    stop_ = true;
    writer_.join();
    if (notify_ >= 0) ::close(notify_);
    QFile::remove(path);
  }
  bool ok() const { return ok_; }
  bool opened() {
    alignas(inotify_event) char buf[4096];
    for (;;) {
      const ssize_t len = ::read(notify_, buf, sizeof buf);
      if (len <= 0) break;
      for (ssize_t i = 0; i < len;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buf + i);
        if (e->mask & IN_OPEN) openSeen_ = true;
        i += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
    return openSeen_ || readerMet_;
  }

  QString path;

 private:
  bool ok_ = false;
  int notify_ = -1;
  bool openSeen_ = false;
  std::atomic<bool> readerMet_{false};
  std::atomic<bool> stop_{false};
  std::thread writer_;
};

// Answers every request with a redirect to `location`.
struct RedirectServer {
  QTcpServer tcp;
  QByteArray location;
  int answered = 0;
  explicit RedirectServer(QByteArray to) : location(std::move(to)) {
    tcp.listen(QHostAddress::LocalHost);
    QObject::connect(&tcp, &QTcpServer::newConnection, &tcp, [this] {
      while (QTcpSocket* c = tcp.nextPendingConnection()) {
        c->setParent(&tcp);
        QObject::connect(c, &QTcpSocket::readyRead, c, [this, c] {
          c->readAll();
          if (c->property("answered").toBool()) return;
          c->setProperty("answered", true);
          ++answered;
          c->write("HTTP/1.1 302 Found\r\nLocation: " + location +
                   "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
          c->disconnectFromHost();
        });
      }
    });
  }
  QString url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(tcp.serverPort()).arg(path);
  }
};

enum class Address { File, BarePath, Data, Ftp, RedirectToFile, PlaylistOfFiles };
enum class Opener { MoviePlayer, SecondPlayerPage, ChannelPage, BrisoltTvPage, OstrelChannelPage };

struct Case {
  Opener opener;
  Address address;
};

std::string name(Opener o) {
  switch (o) {
    case Opener::MoviePlayer: return "movie_player";
    case Opener::SecondPlayerPage: return "second_player_page";
    case Opener::ChannelPage: return "channel_page";
    case Opener::BrisoltTvPage: return "brisolt_tv_page";
    case Opener::OstrelChannelPage: return "ostrel_channel_page";
  }
  return {};
}
std::string name(Address a) {
  switch (a) {
    case Address::File: return "file";
    case Address::BarePath: return "bare_path";
    case Address::Data: return "data";
    case Address::Ftp: return "ftp";
    case Address::RedirectToFile: return "http_redirect_to_file";
    case Address::PlaylistOfFiles: return "hls_playlist_of_file_segments";
  }
  return {};
}
void PrintTo(const Case& c, std::ostream* os) { *os << name(c.opener) << "/" << name(c.address); }

// A web address that leads elsewhere reaches the engine (and fails there); any other is
// refused before anything is probed or opened.
bool isWeb(Address a) { return a == Address::RedirectToFile || a == Address::PlaylistOfFiles; }

const QString kNoMedia = QStringLiteral("Failed to load video: Exception: No playable media found.");

// What the player says. A refused address leaves no candidate, and so does a movie's
// probe of a redirect to a file (the network stack refuses to follow it). Where the engine
// gives up on a web address, the main player shows its error report, and the second page,
// which reads no error stream, the failure of its open.
bool saysFailure(const Case& c, const QString& shown) {
  if (!isWeb(c.address) || (c.opener == Opener::MoviePlayer && c.address == Address::RedirectToFile))
    return shown == kNoMedia;
  if (c.opener == Opener::SecondPlayerPage) return shown.startsWith(QStringLiteral("Failed to load video: ")) && shown != kNoMedia;
  return shown == QStringLiteral("Player error");
}

bool shownOnTop(QWidget* window, QWidget* w) {
  if (!w || !w->isVisible()) return false;
  const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
  if (!window->rect().contains(r)) return false;
  QWidget* at = window->childAt(r.center());
  return at && (at == w || w->isAncestorOf(at));
}

class MediaAddress : public ptest::PlayerTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    prefs().setString("api_url", QString::fromStdString(server->httpBase()));
    // The second page's replacement list: from the fixture server, empty.
    testenv::setVariable("LUMORA_DIRECTORY_URL", QByteArray::fromStdString(server->httpBase()));
    server->setAnswer("/api/domain-replacements", 200, "[]");
    vireo::Navigator::setAnimationsEnabled(false);
  }
  void TearDown() override {
    testenv::clearVariable("LUMORA_DIRECTORY_URL");
    PlayerTest::TearDown();
  }

  QString address(Address a, const PipeWatch& pipe, const RedirectServer& redirect, const ptest::SilentServer& ftp) {
    const QString file = QStringLiteral("file://") + pipe.path;
    switch (a) {
      case Address::File: return file;
      case Address::BarePath: return pipe.path;
      case Address::Data: return QStringLiteral("data:video/mp2t;base64,R0lGODlhAQABAAAAACw=");
      case Address::Ftp: return QStringLiteral("ftp://127.0.0.1:%1/media.ts").arg(ftp.tcp.serverPort());
      case Address::RedirectToFile: return redirect.url(QStringLiteral("/media.ts"));
      case Address::PlaylistOfFiles: {
        const std::string playlist = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:0\n"
                                     "#EXTINF:2.0,\n" + file.toStdString() + "\n#EXTINF:2.0,\n" + file.toStdString() +
                                     "\n#EXT-X-ENDLIST\n";
        // Under the playlist's own name and the file names a movie's probe asks for.
        for (const char* p : {"/hostile/list.m3u8", "/hostile/list.mkv", "/hostile/list.mp4", "/hostile/list.ts"})
          server->setAnswer(p, 200, playlist, "application/vnd.apple.mpegurl");
        return url("/hostile/list.m3u8");
      }
    }
    return {};
  }

  static Channel channel(const QString& address) {
    Channel c;
    c.id = 42;
    c.title = QStringLiteral("Hostile");
    c.sources = {source(address, QStringLiteral("m3u8"))};
    return c;
  }

  // Opens `address` as `opener` does; returns the name of the page a back key returns to.
  QString play(Opener opener, const QString& address) {
    window = std::make_unique<ptest::Window>(QSize(1280, 720));
    vireo::Navigator* nav = window->nav;
    switch (opener) {
      case Opener::MoviePlayer:
        nav->push(vireo::make<VideoPlayer2>(0, QList<Source>{source(address)}, QStringLiteral("Hostile"),
                                            movie(QStringLiteral("Hostile"))));
        return QStringLiteral("Blank");
      case Opener::SecondPlayerPage:
        nav->push(vireo::make<WindowsPlayerPage>(0, movie(QStringLiteral("Hostile")), 0, QList<Source>{source(address)},
                                                 QStringLiteral("Hostile")));
        return QStringLiteral("Blank");
      case Opener::ChannelPage: {
        nav->push(vireo::make<ChannelDetail>(channel(address)));
        auto* s = qobject_cast<ChannelDetailState*>(nav->topState());
        EXPECT_TRUE(testenv::waitUntil([&] { return s->focusNode->hasFocus(); }));
        // Play, then OK on the one source.
        testenv::pressKey(&window->view, Qt::Key_Return);
        testenv::pressKey(&window->view, Qt::Key_Return);
        return QStringLiteral("ChannelDetail");
      }
      case Opener::BrisoltTvPage:
        nav->push(vireo::make<Brisolt::TVDetailScreen>(channel(address)));
        qobject_cast<Brisolt::TVDetailScreenState*>(nav->topState())->play();
        return QStringLiteral("Brisolt::TVDetailScreen");
      case Opener::OstrelChannelPage:
        nav->push(vireo::make<Ostrel::ChannelDetailsScreen>(channel(address)));
        qobject_cast<Ostrel::ChannelDetailsScreenState*>(nav->topState())->play();
        return QStringLiteral("Ostrel::ChannelDetailsScreen");
    }
    return {};
  }

  // The player on top: its snack bar and its engine.
  std::pair<SnackBar*, vireo::VideoPlayer*> player() const {
    vireo::State* top = window->nav->topState();
    if (auto* p = qobject_cast<VideoPlayerScreenState*>(top)) return {p->snackBar(), p->_player};
    if (auto* p = qobject_cast<PlayerPageState*>(top)) return {p->snackBar(), p->_player};
    return {nullptr, nullptr};
  }
};

TEST_P(MediaAddress, NothingLocalOpensTheFailureShowsAndEscapeLeaves) {
  const Case& c = GetParam();
  PipeWatch pipe;
  ASSERT_TRUE(pipe.ok());
  RedirectServer redirect(QFile::encodeName(QStringLiteral("file://") + pipe.path));
  ptest::SilentServer ftp;
  const QString beneath = play(c.opener, address(c.address, pipe, redirect, ftp));
  ASSERT_TRUE(testenv::waitUntil([&] { return player().second != nullptr; }));

  // The failure is told on the player, in front of everything on it.
  ASSERT_TRUE(testenv::waitUntil([&] { return shownOnTop(&window->view, player().first); }, 20000))
      << "no failure shown";
  const QString shown = player().first->text();
  EXPECT_TRUE(saysFailure(c, shown)) << shown.toStdString();
  if (!isWeb(c.address)) {
    // Nothing was handed to the engine, and nothing was asked of the network.
    EXPECT_EQ(player().second->currentUrl(), "");
    EXPECT_TRUE(ftp.tcp.findChildren<QTcpSocket*>().isEmpty());
  }
  if (c.address == Address::RedirectToFile && c.opener != Opener::MoviePlayer) {
    EXPECT_GT(redirect.answered, 0);
  }
  EXPECT_FALSE(pipe.opened()) << "a local file was opened";

  testenv::pressKey(&window->view, Qt::Key_Escape);
  EXPECT_TRUE(testenv::waitUntil([&] { return window->topName() == beneath; }, 2000)) << window->topName().toStdString();
  EXPECT_FALSE(pipe.opened()) << "a local file was opened";
}

std::vector<Case> cases() {
  std::vector<Case> out;
  for (Opener o : {Opener::MoviePlayer, Opener::SecondPlayerPage, Opener::ChannelPage, Opener::BrisoltTvPage,
                   Opener::OstrelChannelPage})
    for (Address a : {Address::File, Address::BarePath, Address::Data, Address::Ftp, Address::RedirectToFile,
                      Address::PlaylistOfFiles})
      out.push_back({o, a});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Sources, MediaAddress, ::testing::ValuesIn(cases()), [](const auto& info) {
  return name(info.param.opener) + "_" + name(info.param.address);
});

}  // namespace
