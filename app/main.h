#pragma once
#include <QNetworkAccessManager>
#include <memory>
#include <qcoro/qcorotask.h>

#include <vireo/app.h>
#include <vireo/screen.h>

// The process-wide factory of HTTP clients: standard certificate checks, plus a CA
// named by the LUMORA_TRUSTED_CA setting for test and demo servers. The service
// directory's requests share one kept-alive connection.
class MyHttpOverrides {
 public:
  static void install();
  static QNetworkAccessManager* createHttpClient();
  static bool isDirectoryRequest(const QUrl& url);
};

// The application shell: the navigator, its home page, named routes and observer.
class MyApp {
 public:
  static vireo::AppConfig build();
};

namespace app {
// Hands the shared skin screens what lies above them: the launcher, the players, the classic
// channel row and the genre picker. Run before any skin screen opens.
void bindSkins();

// The application's entry point, run once by the engine on its UI thread.
QCoro::Task<void> main();
}  // namespace app
