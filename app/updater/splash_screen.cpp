/*
 * Shows the application icon and runs a chain of coroutines that ends in replacing the screen with
 * the launcher. initState builds the widgets and starts _checkForUpdates, which fetches the
 * release record and hands a JSON object on to _handleUpdateData. A failed request or an unusable
 * record does not stop the chain: each path goes on to _navigateToHome, which waits for the
 * address check before it opens "/home". Key presses are logged and change nothing.
 */
#include "updater/splash_screen.h"

#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <vireo/http.h>
#include <vireo/navigator.h>
#include <vireo/network_image.h>
#include <vireo/platform.h>
#include <vireo/print.h>

#include "api/api_rest.h"
#include "config/config.h"
#include "model/json_reader.h"

using vireo::print;

vireo::State* SplashScreen::createState() const { return new SplashScreenState(); }

SplashScreenState::SplashScreenState() : _focusNode(new vireo::FocusNode(this, QStringLiteral("splash"))) {}

void SplashScreenState::initState() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  listener_ = new vireo::Focus(this, _focusNode);
  listener_->setOnKey([this](const vireo::KeyEvent& e) { return _handleRemoteKeyEvent(e); });
  layout->addWidget(listener_);
  auto* inner = new QVBoxLayout(listener_);
  auto* icon = new vireo::NetworkImage(listener_);
  icon->setObjectName(QStringLiteral("splashIcon"));
  icon->setFit(vireo::ImageFit::Contain);
  icon->setAsset(QStringLiteral("assets/images/icon.png"));
  icon->setFixedSize(200, 200);
  inner->addStretch();
  inner->addWidget(icon, 0, Qt::AlignHCenter);
  inner->addStretch();
  // Started last, when the icon is in place, and not awaited, since initState is not a coroutine.
  _checkForUpdates();
}

// Empty because initState builds the widgets once and nothing here changes them afterwards.
void SplashScreenState::build() {}

void SplashScreenState::dispose() {}

bool SplashScreenState::_handleRemoteKeyEvent(const vireo::KeyEvent& event) {
  if (!event.isDown) return false;
  print(QStringLiteral("Key pressed: ") + event.label);
  if (event.key == vireo::LogicalKey::ArrowDown) {
    print(QStringLiteral("Arrow Down detected"));
  } else if (event.key == vireo::LogicalKey::ArrowUp) {
    print(QStringLiteral("Arrow Up detected"));
  } else if (event.isActivate()) {
    print(QStringLiteral("Enter key detected"));
  }
  return false;
}

vireo::Step<> SplashScreenState::_checkForUpdates() {
  const QUrl url(config::directoryUrl() + QStringLiteral("/api/latest-update"));
  const vireo::HttpResult result = co_await vireo::Http::get(url, {}, this);
  if (!result.ok()) {
    print(QStringLiteral("Error checking for updates: ") + result.error);
    co_await _navigateToHome();
    co_return;
  }
  // The response is dereferenced only after ok() has passed. A status other than 200 leads to the
  // launcher without a message.
  if (result.response->statusCode != 200) {
    co_await _navigateToHome();
    co_return;
  }
  QString error;
  const std::optional<QJsonValue> doc = model::parseJson(result.response->body, &error);
  // A body that parses to something other than an object, such as an array, is refused as well;
  // the parser's message is added only when parsing itself failed.
  if (!doc || !doc->isObject()) {
    print(QStringLiteral("Error checking for updates: the release record is not a JSON object") +
          (doc ? QString() : QStringLiteral(" (") + error + QStringLiteral(")")));
    co_await _navigateToHome();
    co_return;
  }
  co_await _handleUpdateData(doc->toObject());
}

static QString jsonText(const QJsonValue& v) {
  if (v.isDouble()) {
    const double d = v.toDouble();
    // Whole numbers go through qint64 because QString::number(double) keeps six significant
    // digits: 1234567 would print as 1.23457e+06.
    if (d == static_cast<double>(static_cast<qint64>(d))) return QString::number(static_cast<qint64>(d));
    return QString::number(d);
  }
  if (v.isString()) return v.toString();
  if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  if (v.isUndefined() || v.isNull()) return QStringLiteral("null");
  // Only arrays and objects get this far; they print as compact JSON.
  return QString::fromUtf8(QJsonDocument::fromVariant(v.toVariant()).toJson(QJsonDocument::Compact));
}

vireo::Step<> SplashScreenState::_handleUpdateData(QJsonObject record) {
  print(QStringLiteral("handle"));
  const QString build = vireo::PackageInfo::fromPlatform().buildNumber;
  bool buildOk = false;
  // toInt gives 0 for text that is not an integer, so buildOk is what tells a bad build number
  // from a real 0.
  const int current = build.toInt(&buildOk);
  print(QStringLiteral("Current version: ") + build);
  const QJsonValue latest = record.value(QStringLiteral("versionCode"));
  print(QStringLiteral("Latest version: ") + jsonText(latest));
  print(QStringLiteral("Min support version: ") + jsonText(record.value(QStringLiteral("minSupport"))));
  // The branches differ only in what they print; the navigation below them runs in every case.
  if (!buildOk) {
    print(QStringLiteral("Error checking for updates: the build number \"%1\" is not an integer").arg(build));
  } else if (!latest.isDouble()) {
    print(QStringLiteral("Error checking for updates: the release record has no numeric versionCode"));
  } else {
    // Whether a newer release exists decides nothing yet; the launcher opens either way.
    (void)(current < latest.toDouble());
  }
  co_await _navigateToHome();
}

// Not tied to the start screen: the answer is stored for the whole application, and a
// failure printed, even when the screen has closed meanwhile.
static QCoro::Task<void> storeIpAccess() {
  const auto access = co_await apiRest().checkAndStoreIpAccess();
  if (!access.ok()) print(access.error);
}

vireo::Step<> SplashScreenState::_navigateToHome() {
  // A failed address check is printed by storeIpAccess and does not keep the launcher from
  // opening.
  co_await storeIpAccess();
  navigator()->pushReplacementNamed(QStringLiteral("/home"));
}
