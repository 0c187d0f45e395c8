#include "main.h"

#include <QNetworkAccessManager>
#include <QRegularExpression>

#include <vireo/http.h>
#include <vireo/platform.h>
#include <vireo/print.h>

#include "config/config.h"
#include "route_observer.h"
#include "account/account_screens.h"
#include "updater/splash_screen.h"
#include "launcher/newhome2.h"

void MyHttpOverrides::install() {
  vireo::Http::setClientFactory(&MyHttpOverrides::createHttpClient);
  vireo::Http::setOneConnectionFor(&MyHttpOverrides::isDirectoryRequest);
  const QString ca = qEnvironmentVariable("LUMORA_TRUSTED_CA");
  if (!ca.isEmpty() && !vireo::Http::trustExtraCa(ca))
    vireo::print(QStringLiteral("No certificate could be read from LUMORA_TRUSTED_CA: ") + ca);
  // Belt and braces: the console never shows these, whatever prints them.
  vireo::addSecret(config::accessToken());
  vireo::addSecret(config::clientId());
}

bool MyHttpOverrides::isDirectoryRequest(const QUrl& url) {
  // The directory's endpoints are "/api/<name>"; a content server on the same host (as in
  // tests) keeps its own connections.
  const QUrl directory(config::directoryUrl());
  static const QRegularExpression endpoint(QStringLiteral("^/api/[^/]+$"));
  return url.scheme().compare(directory.scheme(), Qt::CaseInsensitive) == 0 &&
         url.host().compare(directory.host(), Qt::CaseInsensitive) == 0 && url.port() == directory.port() &&
         endpoint.match(url.path()).hasMatch();
}

QNetworkAccessManager* MyHttpOverrides::createHttpClient() {
  auto* nam = new QNetworkAccessManager();
  nam->setTransferTimeout(vireo::Http::kNoProgressTimeoutMs);
  return nam;
}

vireo::AppConfig MyApp::build() {
  vireo::AppConfig c;
  c.home = vireo::make<SplashScreen>();
  c.observers.push_back(new RemoteRouteObserver());
  c.debugBanner = false;
  c.routes = {
      {QStringLiteral("/splashnew"), [] { return vireo::make<SplashScreen>(); }},
      {QStringLiteral("/splash"), [] { return vireo::make<Splash>(); }},
      {QStringLiteral("/home"), [] { return vireo::make<AndroidTVLauncher2>(); }},
      {QStringLiteral("/reviews"), [] { return vireo::make<Reviews>(); }},
      {QStringLiteral("/review_add"), [] { return vireo::make<ReviewAdd>(); }},
      {QStringLiteral("/comments"), [] { return vireo::make<Comments>(); }},
      {QStringLiteral("/comment_add"), [] { return vireo::make<CommentAdd>(); }},
      {QStringLiteral("/login"), [] { return vireo::make<Login>(); }},
  };
  // Tests and the demo only: start on a named route, skipping the start screen's checks, to
  // reach screens no road from the launcher leads to.
  const QString start = qEnvironmentVariable("LUMORA_START_ROUTE");
  if (!start.isEmpty()) {
    if (c.routes.contains(start)) c.home = c.routes.value(start)();
    else vireo::print(QStringLiteral("LUMORA_START_ROUTE names no route: ") + start);
  }
  return c;
}

namespace app {
QCoro::Task<void> main() {
  MyHttpOverrides::install();
  bindSkins();
  vireo::AppConfig app = MyApp::build();
  // The start screen's first request waits for the screens to be built and the first
  // frame: its connection and TLS handshake are made meanwhile.
  if (std::dynamic_pointer_cast<const SplashScreen>(app.home)) vireo::Http::preconnect(QUrl(config::directoryUrl()));
  // The UI binding and the video engine are ready once the engine runs this.
  if (auto* wm = vireo::WindowManager::instance()) co_await wm->ensureInitialized();
  vireo::WakeLock::enable();
  vireo::runApp(std::move(app));
}
}  // namespace app

extern "C" __attribute__((visibility("default"))) void vireo_entry_main(int, const char**) {
  // Not kept: a task let go frees its coroutine's frame when the coroutine ends.
  QCoro::Task<void> started = app::main();
}
