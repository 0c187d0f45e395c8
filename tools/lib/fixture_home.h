#pragma once
// Set-up shared by the offscreen tools that drive the app's screens against an
// in-process fixture server: a throw-away home for caches and preferences, the server
// started with the test certificates, the app's preferences pointed at it, and keys
// sent to the top screen.
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QNetworkReply>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>
#include <string>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vireo/focus.h>
#include <vireo/http.h>
#include <vireo/memory.h>
#include <vireo/navigator.h>
#include <vireo/preferences.h>

#include "config/config.h"
#include "fixture_server.h"
#include "frame_series.h"

namespace toolhome {

// Before the application is made: offscreen unless asked otherwise, caches and data in `home`.
inline void prepareEnvironment(const QTemporaryDir& home) {
  // What the engine settles before its application object starts any thread.
  vireo::mapLargeBuffersApart();
  vireo::limitArenas();
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
  qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
}

// Starts a server on `o` with the test certificates and the app's credentials, trusts
// its CA and opens the preferences in `home` with the API pointed at it. nullptr when
// the server did not start.
// The test certificates and the app's credentials put in `o`.
inline void withTestCredentials(fixture::Options& o) {
  const fixture::TestCerts& certs = fixture::testCerts();
  o.certFile = certs.certFile;
  o.keyFile = certs.keyFile;
  o.accessToken = config::accessToken().toStdString();
  o.clientId = config::clientId().toStdString();
}

// The app made to trust the test CA and pointed at `httpsBase`, its preferences in `home`.
inline void pointAppAt(const std::string& httpsBase, const QTemporaryDir& home) {
  vireo::Http::trustExtraCa(QString::fromStdString(fixture::testCerts().caFile));
  auto& prefs = vireo::Preferences::openForTesting(home.path() + QStringLiteral("/preferences.json"));
  prefs.setString(QStringLiteral("api_url"), QString::fromStdString(httpsBase));
}

inline std::unique_ptr<fixture::Server> startServer(fixture::Options o, const QTemporaryDir& home) {
  withTestCredentials(o);
  auto server = std::make_unique<fixture::Server>(std::move(o));
  if (!server->start()) return nullptr;
  pointAppAt(server->httpsBase(), home);
  return server;
}

// The fixture server in a child process, so that what it allocates to answer (a thread
// and a heap arena per connection, the files it reads, TLS buffers) is not counted in
// the memory of the app measured here. Forked while this process has one thread, which
// is all a fork copies; otherwise, or when fork fails, the server runs in-process.
class ServerProcess {
 public:
  ServerProcess() = default;
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;
  ~ServerProcess() {
    if (pid_ > 0) {
      ::close(keepAlive_);  // the child ends when this end closes
      ::waitpid(pid_, nullptr, 0);
    }
  }
  std::string httpsBase() const { return inProcess_ ? inProcess_->httpsBase() : base_; }
  bool separate() const { return pid_ > 0; }

  // `setup` runs on the started server, in whichever process it lives. `apart` false keeps
  // it in this process (to compare with).
  static std::unique_ptr<ServerProcess> start(fixture::Options o, const QTemporaryDir& home,
                                              const std::function<void(fixture::Server&)>& setup, bool apart = true) {
    auto sp = std::make_unique<ServerProcess>();
    withTestCredentials(o);
    const int threads = static_cast<int>(
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
    int report[2], keep[2];
    if (apart && threads == 1 && ::pipe(report) == 0) {
      if (::pipe(keep) == 0) {
        const pid_t pid = ::fork();
        if (pid == 0) {
          ::prctl(PR_SET_PDEATHSIG, SIGKILL);
          ::close(report[0]);
          ::close(keep[1]);
          fixture::Server server(std::move(o));
          std::string base = server.start() ? server.httpsBase() : std::string();
          if (!base.empty()) setup(server);
          base += '\n';
          [[maybe_unused]] const ssize_t w = ::write(report[1], base.data(), base.size());
          ::close(report[1]);
          char c;
          while (::read(keep[0], &c, 1) > 0) {
          }
          server.stop();
          ::_exit(0);  // nothing of the parent's state is torn down here
        }
        if (pid > 0) {
          ::close(report[1]);
          ::close(keep[0]);
          std::string line;
          char c;
          while (::read(report[0], &c, 1) == 1 && c != '\n') line += c;
          ::close(report[0]);
          sp->pid_ = pid;
          sp->keepAlive_ = keep[1];
          if (line.empty()) return nullptr;  // the child did not start its server
          sp->base_ = line;
        } else {
          ::close(keep[0]);
          ::close(keep[1]);
          ::close(report[0]);
          ::close(report[1]);
        }
      } else {
        ::close(report[0]);
        ::close(report[1]);
      }
    }
    if (sp->pid_ <= 0) {
      sp->inProcess_ = std::make_unique<fixture::Server>(std::move(o));
      if (!sp->inProcess_->start()) return nullptr;
      setup(*sp->inProcess_);
    }
    pointAppAt(sp->httpsBase(), home);
    return sp;
  }

 private:
  pid_t pid_ = -1;
  int keepAlive_ = -1;
  std::string base_;
  std::unique_ptr<fixture::Server> inProcess_;
};

// The paths a server asked for, one a line, in a file both processes reach: `o` writes
// them (from the server's threads, in whichever process it runs), paths() reads them.
class RequestFile {
 public:
  explicit RequestFile(const QTemporaryDir& home) : file_((home.path() + QStringLiteral("/requests.log")).toStdString()) {}
  void attach(fixture::Options& o) const {
    o.requestLog = [file = file_](const std::string& line) {
      static std::mutex m;
      const std::lock_guard<std::mutex> lock(m);
      if (FILE* f = std::fopen(file.c_str(), "a")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
      }
    };
  }
  // Each request's path ("https GET <path> -> outcome").
  std::vector<std::string> paths() const {
    std::vector<std::string> out;
    QFile f(QString::fromStdString(file_));
    if (!f.open(QIODevice::ReadOnly)) return out;
    while (!f.atEnd()) {
      const QList<QByteArray> parts = f.readLine().simplified().split(' ');
      if (parts.size() >= 3) out.push_back(parts[2].toStdString());
    }
    return out;
  }

 private:
  std::string file_;
};

// A picture for the fixture server: a diagonal gradient whose hues follow `seed`, with
// `text` in bold white across its middle when given.
inline void drawPicture(QSize size, int seed, const QString& path, const QString& text = QString()) {
  QImage img(size, QImage::Format_RGB32);
  QPainter p(&img);
  QLinearGradient g(0, 0, size.width(), size.height());
  g.setColorAt(0, QColor::fromHsv((seed * 37) % 360, 160, 120));
  g.setColorAt(1, QColor::fromHsv((seed * 37 + 90) % 360, 200, 50));
  p.fillRect(img.rect(), g);
  if (!text.isEmpty()) {
    p.setPen(Qt::white);
    QFont f;
    f.setPixelSize(size.height() / 12);
    f.setBold(true);
    p.setFont(f);
    p.drawText(img.rect(), Qt::AlignCenter | Qt::TextWordWrap, text);
  }
  p.end();
  img.save(path, path.endsWith(QLatin1String(".png")) ? "PNG" : "JPG", 85);
}

// Every picture the catalogue records in `dataDir` point at ("{{HTTPS_BASE}}/images/<path>"),
// drawn into `outDir`: covers at 1920x1080, posters upright, stills wide, the rest square.
inline int drawCataloguePictures(const QString& dataDir, const QString& outDir) {
  static const QRegularExpression ref(QStringLiteral(R"(\{\{HTTPS_BASE\}\}/images/([A-Za-z0-9_./-]+))"));
  QSet<QString> paths;
  for (const QFileInfo& fi : QDir(dataDir).entryInfoList({QStringLiteral("*.json")}, QDir::Files)) {
    QFile f(fi.filePath());
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(f.readAll());
    for (auto it = ref.globalMatch(text); it.hasNext();) paths.insert(it.next().captured(1));
  }
  int seed = 0;
  for (const QString& path : paths) {
    const QString kind = path.section(QLatin1Char('/'), 0, 0);
    const QSize size = kind == QLatin1String("covers")    ? QSize(1920, 1080)
                       : kind == QLatin1String("posters") ? QSize(300, 450)
                       : kind == QLatin1String("stills")  ? QSize(480, 270)
                                                          : QSize(200, 200);
    const QString file = outDir + QLatin1Char('/') + path;
    QDir().mkpath(QFileInfo(file).path());
    drawPicture(size, ++seed, file);
  }
  return static_cast<int>(paths.size());
}

// A remote key pressed and released on the top screen's focus (or the screen itself).
inline void sendKey(vireo::Navigator& nav, int qtKey) {
  vireo::State* s = nav.topState();
  if (!s) return;
  QWidget* target = s->findChild<vireo::Focus*>();
  QKeyEvent down(QEvent::KeyPress, qtKey, Qt::NoModifier);
  QCoreApplication::sendEvent(target ? target : s, &down);
  QKeyEvent up(QEvent::KeyRelease, qtKey, Qt::NoModifier);
  QCoreApplication::sendEvent(target ? target : s, &up);
}

// The same, sent where a key really goes: the focused widget when the top page holds it
// (pages driven by the traversal and the player's controls), else as above.
inline void sendKeyToFocus(vireo::Navigator& nav, int qtKey) {
  vireo::State* s = nav.topState();
  QWidget* target = QApplication::focusWidget();
  if (!s || !target || !s->isAncestorOf(target)) return sendKey(nav, qtKey);
  QKeyEvent down(QEvent::KeyPress, qtKey, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &down);
  QKeyEvent up(QEvent::KeyRelease, qtKey, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &up);
}

// The baseline every frame benchmark prints first: an empty page of `size`, painted whole
// on each of `frames` frames.
inline Series emptyWindowFrames(QSize size, QElapsedTimer& clock, qint64& tick, int frames = 600) {
  class EmptyScreen : public vireo::Screen {
   public:
    vireo::State* createState() const override { return new vireo::State(); }
    QString typeName() const override { return QStringLiteral("Empty"); }
  };
  Series empty{"empty window, full repaint", {}};
  vireo::Navigator nav;
  nav.resize(size);
  nav.QWidget::show();
  nav.setHome(std::make_shared<EmptyScreen>());
  for (int i = 0; i < 30; ++i) frame(clock, tick);
  for (int i = 0; i < frames; ++i) {
    nav.update();
    empty.ms.push_back(frame(clock, tick));
  }
  return empty;
}

// Opens `screen` as the home of a navigator of `size` and runs frames until `ready` says
// its state is there (20 s at most). The state, or nullptr when it never got ready.
template <class StateT, class Ready>
StateT* openAndWait(vireo::Navigator& nav, QSize size, std::shared_ptr<const vireo::Screen> screen, Ready ready,
                    QElapsedTimer& clock, qint64& tick) {
  nav.resize(size);
  nav.QWidget::show();
  nav.setHome(std::move(screen));
  auto* state = dynamic_cast<StateT*>(nav.topState());
  QElapsedTimer wait;
  wait.start();
  while (!(state && ready(*state)) && wait.elapsed() < 20000) frame(clock, tick);
  return state && ready(*state) ? state : nullptr;
}

// Frames run until nothing the page asked for is still on its way (answers, pictures,
// blurred copies), 20 s at most, then `more` frames for what arrived to be drawn.
inline bool settle(QElapsedTimer& clock, qint64& tick, int more = 30) {
  QElapsedTimer wait;
  wait.start();
  int quiet = 0;
  while (quiet < 10 && wait.elapsed() < 20000) {
    frame(clock, tick);
    const bool busy = !vireo::Http::client()->findChildren<QNetworkReply*>().isEmpty() ||
                      QThreadPool::globalInstance()->activeThreadCount() > 0;
    quiet = busy ? 0 : quiet + 1;
  }
  for (int i = 0; i < more; ++i) frame(clock, tick);
  return quiet >= 10;
}

// Key presses timed as a held remote key repeats: a key every ~5 frames (80 ms), its own
// frame in `keys`, the four after it in `moving`, all of them in `all`.
struct KeyWalk {
  Series keys;
  Series moving;
  Series all;
  bool toFocus = false;  // keys go to the focused widget (sendKeyToFocus)
  static KeyWalk named(const std::string& what, bool toFocus = false) {
    return {{what + ": frames with a key press", {}},
            {what + ": frames after a key", {}},
            {what + ": every frame", {}},
            toFocus};
  }
  void press(vireo::Navigator& nav, int qtKey, QElapsedTimer& clock, qint64& tick) {
    // The key's own handling belongs to the frame it is timed in.
    const double k = frame(clock, tick, [&] {
      if (toFocus) sendKeyToFocus(nav, qtKey);
      else sendKey(nav, qtKey);
    });
    keys.ms.push_back(k);
    all.ms.push_back(k);
    for (int i = 0; i < 4; ++i) {
      const double m = frame(clock, tick);
      moving.ms.push_back(m);
      all.ms.push_back(m);
    }
  }
  void print() {
    all.print();
    keys.print();
    moving.print();
  }
};

}  // namespace toolhome
