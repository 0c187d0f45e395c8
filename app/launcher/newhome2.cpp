/*
 * Runs the launcher page: it fetches adverts and services, shows the adverts in turn behind a row
 * of service tiles, and opens the home screen of the service that is chosen. initState creates the
 * widgets and starts both fetches, which do not wait for each other; their results go into the
 * state through setState, and build() brings the picture, tiles and failure panel in line with it.
 * A filled servicesFailure puts the page in its failure mode, where keys lead to the retry button.
 * Otherwise _selectedIndex ties together the arrow keys, the ring and the service that Enter
 * opens. Choosing one stores its record in the preferences before the page is replaced.
 */
#include "launcher/newhome2.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegularExpression>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>

#include <vireo/frames.h>
#include <vireo/http.h>
#include <vireo/label.h>
#include <vireo/navigator.h>
#include <vireo/network_image.h>
#include <vireo/platform.h>
#include <vireo/preferences.h>
#include <vireo/print.h>
#include <vireo/startup.h>
#include <vireo/timers.h>
#include <vireo/video.h>

#include "Brisolt/Screens/skin.h"
#include "Halvex/Screens/skin.h"
#include "Korvane/Screens/skin.h"
#include "Ostrel/Screens/skin.h"
#include "Quorrin/Screens/skin.h"
#include "config/config.h"
#include "config/subtitle_defaults.h"
#include "model/json_reader.h"
#include "skin/try_again_panel.h"

using vireo::print;

namespace {
constexpr int kAdvertIntervalMs = 5000;
constexpr int kEnginePreloadMs = 1000;
constexpr int kKeptAdverts = 6;

// One service: its icon on a white rounded box. The selected tile carries a ring so
// the remote user can see where Enter goes.
class ServiceTile : public vireo::Focus {
 public:
  ServiceTile(QWidget* parent, vireo::FocusNode* node, const QString& iconPath)
      : vireo::Focus(parent, node), icon_(vireo::assetImage(iconPath)) {
    // The 177 x 98 tile leaves 16 pixels beside the 145 x 90 box and 4 above and below it; the
    // ring is drawn in that room.
    setFixedSize(145 + 24 + 8, 90 + 8);
    setFocusPolicy(Qt::StrongFocus);
  }
  void setSelected(bool s) {
    // build() calls this for every tile each time, so an unchanged tile must not repaint.
    if (s == selected_) return;
    selected_ = s;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(12 + 4, 4, 145, 90);
    if (selected_) {
      p.setPen(QPen(QColor(255, 255, 255, 230), 3));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(box.adjusted(-3, -3, 3, 3), 18, 18);
    }
    QPainterPath path;
    path.addRoundedRect(box, 16, 16);
    p.fillPath(path, Qt::white);
    // Without a readable picture the tile stays a plain white box. The clip keeps a picture's
    // corners inside the rounded ones.
    if (!icon_.isNull()) {
      p.setClipPath(path);
      // Fits the whole icon in without distortion: a 512 x 512 picture becomes 90 x 90 in the
      // middle of the box.
      const QSizeF s = QSizeF(icon_.size()).scaled(box.size(), Qt::KeepAspectRatio);
      const QRectF target(box.center().x() - s.width() / 2, box.center().y() - s.height() / 2, s.width(), s.height());
      p.drawImage(target, icon_);
    }
  }

 private:
  QImage icon_;
  bool selected_ = false;
};

// True when all five fields are present as text. A missing field or a number fails, while an empty
// text passes.
bool allTexts(const QJsonObject& record) {
  for (const char* k : {"url", "logo", "icon", "name", "primarycolor"})
    if (!record.value(QLatin1String(k)).isString()) return false;
  return true;
}
}  // namespace

void ServiceMap::insert(const QString& name, const QJsonObject& record) {
  // A repeated name keeps its first place in the order, and its newer record replaces the older
  // one.
  if (!records_.contains(name)) names_.append(name);
  records_.insert(name, record);
}

vireo::State* AndroidTVLauncher2::createState() const { return new AndroidTVLauncherState(); }

AndroidTVLauncherState::AndroidTVLauncherState()
    : _listenerFocusNode(new vireo::FocusNode(this, QStringLiteral("launcher"))),
      tryAgainFocusNode(new vireo::FocusNode(this, QStringLiteral("tryAgain"))) {}

QCoro::Task<void> AndroidTVLauncherState::initSettings() {
  // One save for all of them, off the UI thread: the screen is not held up by the disk.
  vireo::Preferences::instance().putDefaults(config::subtitleDefaults());
  co_return;
}

QCoro::Task<void> AndroidTVLauncherState::_getAppVersion() {
  const vireo::PackageInfo info = vireo::PackageInfo::fromPlatform();
  // Version 1.2.0 with build number 34 reads "Version: 1.2.0 (34)"; build() puts the text on the
  // label.
  setState([&] {
    _versionText = QStringLiteral("Version: ") + info.version + QStringLiteral(" (") + info.buildNumber +
                   QStringLiteral(")");
  });
  co_return;
}

// All or nothing: the list is stored only after every advert has been read, so a failed request or
// one bad entry leaves the earlier _adUrls in place.
vireo::Step<> AndroidTVLauncherState::_fetchAdvertisements() {
  const vireo::HttpResult r =
      co_await vireo::Http::get(QUrl(config::directoryUrl() + QStringLiteral("/api/advertisements")), {}, this);
  if (!r.ok()) {
    print(QStringLiteral("Error fetching advertisements: ") + r.error);
    co_return;
  }
  if (r.response->statusCode != 200) co_return;
  QString error;
  const std::optional<QJsonValue> doc = model::parseJson(r.response->body, &error);
  if (!doc || !doc->isArray()) {
    print(QStringLiteral("Error fetching advertisements: ") + (doc ? QStringLiteral("the answer is not a list") : error));
    co_return;
  }
  QStringList urls;
  for (const QJsonValue& v : doc->toArray()) {
    // toObject() gives an empty object for anything that isn't one, so looking up the field before
    // the check below is harmless.
    const QJsonValue media = v.toObject().value(QStringLiteral("media_url"));
    if (!v.isObject() || !media.isString()) {
      print(QStringLiteral("Error fetching advertisements: an advert has no text \"media_url\""));
      co_return;
    }
    urls.append(media.toString());
  }
  setState([&] { _adUrls = urls; });
  // Asks for every picture now, so that it can be at hand before its turn comes.
  for (const QString& u : urls) vireo::ImageCache::instance().precache(u);
}

vireo::Step<> AndroidTVLauncherState::_fetchServices() {
  // Set before the request and cleared as soon as it is answered, ahead of every return below.
  // tryAgain() does nothing meanwhile, so presses on the button don't start a second request.
  servicesLoading = true;
  const vireo::HttpResult r =
      co_await vireo::Http::get(QUrl(config::directoryUrl() + QStringLiteral("/api/services")), {}, this);
  servicesLoading = false;
  if (!r.ok()) {
    print(QStringLiteral("Error fetching services: ") + r.error);
    showServicesFailure(r.untrustedCertificate ? QStringLiteral("the server's certificate is not trusted.")
                                               : QStringLiteral("the server could not be reached."));
    co_return;
  }
  if (r.response->statusCode != 200) {
    showServicesFailure(QStringLiteral("the server answered with status %1.").arg(r.response->statusCode));
    co_return;
  }
  QString error;
  const std::optional<QJsonValue> doc = model::parseJson(r.response->body, &error);
  if (!doc || !doc->isArray()) {
    print(QStringLiteral("Error fetching services: ") + (doc ? QStringLiteral("the answer is not a list") : error));
    showServicesFailure(QStringLiteral("the server's answer could not be read."));
    co_return;
  }
  bool any = false;
  QString failure;
  // Records are taken in order up to the first bad one: of three where the second has no name,
  // only the first becomes a service. The lambda can't end the coroutine, so it leaves the reason
  // in failure for the code after it.
  setState([&] {
    for (const QJsonValue& v : doc->toArray()) {
      if (!v.isObject() || !v.toObject().value(QStringLiteral("name")).isString()) {
        failure = QStringLiteral("a service record has no text \"name\"");
        break;  // nothing for this record or after it
      }
      const QJsonObject rec = v.toObject();
      const QString name = rec.value(QStringLiteral("name")).toString();
      _services.insert(name, rec);
      _serviceIcons.insert(name, iconPathFor(name));
      _serviceFocusNodes.push_back(new vireo::FocusNode(this, name));
      any = true;
    }
  });
  if (!failure.isEmpty()) print(QStringLiteral("Error fetching services: ") + failure);
  // Services that came before a bad record are still a way on; none at all is a failure.
  if (!failure.isEmpty() && _services.isEmpty()) {
    showServicesFailure(QStringLiteral("the server's answer could not be read."));
    co_return;
  }
  // Off the panel's button before the panel goes: a focus widget that disappears leaves
  // the window without one for a moment.
  if (!servicesFailure.isEmpty()) _listenerFocusNode->requestFocus();
  setState([&] { servicesFailure.clear(); });
  // An empty list is an answer and not a failure: the panel goes away, no tile appears and there
  // is nothing to select.
  if (!any) co_return;
  // A new focus node gets its tile only in build(), so the first service is focused after the
  // frame that creates it.
  vireo::Frames::addPostFrameCallback(
      [this] {
        if (_services.isEmpty()) return;
        setState([&] { _selectedIndex = 0; });
        focusSelected();
      },
      this);
}

// Switches the page to its failure mode: build() shows the panel for as long as this text is
// filled, and _handleRemoteKeyEvent sends the arrows to its button.
void AndroidTVLauncherState::showServicesFailure(const QString& why) {
  setState([&] { servicesFailure = QStringLiteral("The services could not be loaded: ") + why; });
  tryAgainFocusNode->requestFocus();
}

void AndroidTVLauncherState::tryAgain() {
  // Ignores a press while a request is under way or when nothing has failed. The failure text is
  // kept during the retry, so the panel stays up until an answer can be used.
  if (servicesLoading || servicesFailure.isEmpty()) return;
  _fetchServices();
  // Adverts that have already come are not fetched again.
  if (_adUrls.isEmpty()) _fetchAdvertisements();
}

void AndroidTVLauncherState::_startAdRotation() {
  vireo::Timer::periodic(this, kAdvertIntervalMs, [this] {
    // The timer runs on while the page is hidden, but the advert stands still until it is visible
    // again.
    if (!isVisible() || _adUrls.isEmpty()) return;
    // Wraps round at the end: with three adverts, index 2 is followed by 0.
    setState([this] { _adIndex = (_adIndex + 1) % static_cast<int>(_adUrls.size()); });
  });
}

QCoro::Task<void> AndroidTVLauncherState::saveApiUrl(QString url, QString name, QString logo, QString icon,
                                                     QString primarycolor) {
  auto& prefs = vireo::Preferences::instance();
  prefs.setString(QStringLiteral("api_url"), url);
  prefs.setString(QStringLiteral("api_name"), name);
  prefs.setString(QStringLiteral("api_logo"), logo);
  prefs.setString(QStringLiteral("api_icon"), icon);
  // The primary colour is stored under this key as the text the server sent, with any "#" still in
  // it; _hexToColor works on its own copy.
  prefs.setString(QStringLiteral("blackColor"), primarycolor);
  co_return;
}

QColor AndroidTVLauncherState::_hexToColor(const QString& text) {
  QString hex = text;
  hex.remove(QLatin1Char('#'));
  // Any other length would shift the digits into the alpha byte (a short text gives a
  // transparent colour).
  const bool digitsOnly = std::all_of(hex.begin(), hex.end(), [](QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
  });
  // Anything but six or eight hex digits gives opaque black. An empty text passes the digit test
  // and is caught by its length.
  if ((hex.size() != 6 && hex.size() != 8) || !digitsOnly) return QColor(0, 0, 0, 255);
  // The leading FF supplies the alpha for six digits: "#1E88E5" becomes FF1E88E5, an opaque (30,
  // 136, 229). With eight digits the mask drops it again: "801E88E5" keeps its own alpha of 128.
  const quint64 v = (QStringLiteral("FF") + hex).toULongLong(nullptr, 16);
  const quint32 argb = static_cast<quint32>(v & 0xFFFFFFFFull);
  return QColor((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, (argb >> 24) & 0xFF);
}

// Turns a service name into a single file name in the icon folder: letters become lower case,
// spaces become underscores, and characters such as dots, slashes and accented letters are
// dropped. "My Shop 2!" gives assets/icons/my_shop_2.png.
QString AndroidTVLauncherState::iconPathFor(const QString& name) {
  QString safe;
  for (const QChar c : name.toLower()) {
    if (c == QLatin1Char(' ')) safe += QLatin1Char('_');
    else if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
             c == QLatin1Char('_') || c == QLatin1Char('-'))
      safe += c;
  }
  return QStringLiteral("assets/icons/") + safe + QStringLiteral(".png");
}

void AndroidTVLauncherState::focusSelected() {
  // Does nothing while there is no node at the index, as before the first services have come.
  if (_selectedIndex >= 0 && _selectedIndex < static_cast<int>(_serviceFocusNodes.size()))
    _serviceFocusNodes[static_cast<size_t>(_selectedIndex)]->requestFocus();
}

bool AndroidTVLauncherState::_handleRemoteKeyEvent(const vireo::KeyEvent& event) {
  if (!event.isDown) return false;
  // One press, one action: the repeats of a held Enter must not choose the service that a
  // reload it started has just put under the focus.
  if (event.isActivate() && event.isRepeat) return true;
  if (!servicesFailure.isEmpty()) {
    // The panel's button is the one place to go: every arrow leads there.
    if (event.isArrow()) {
      tryAgainFocusNode->requestFocus();
      return true;
    }
    if (event.isActivate()) {
      tryAgain();
      return true;
    }
    return false;
  }
  if (_services.isEmpty()) return false;
  if (event.key == vireo::LogicalKey::ArrowRight) {
    // The selection stops at either end and does not wrap. Focus is requested even when the index
    // stays the same, which brings it back to the tile if it was elsewhere.
    if (_selectedIndex < _services.size() - 1) setState([&] { ++_selectedIndex; });
    focusSelected();
    return true;
  }
  if (event.key == vireo::LogicalKey::ArrowLeft) {
    if (_selectedIndex > 0) setState([&] { --_selectedIndex; });
    focusSelected();
    return true;
  }
  if (event.key == vireo::LogicalKey::Select || event.key == vireo::LogicalKey::Enter) {
    chooseService(_selectedIndex, true);
    return true;
  }
  return false;
}

void AndroidTVLauncherState::chooseService(int index, bool byKey) {
  if (index < 0 || index >= _services.size()) return;
  const QString key = _services.keys().at(index);
  const QJsonObject rec = _services.at(index);
  // Checked before anything is written, so an incomplete record leaves the stored service as it
  // was.
  if (!allTexts(rec)) {
    print(QStringLiteral("The service \"%1\" cannot be chosen: its record is incomplete").arg(key));
    return;
  }
  const QString url = rec.value(QStringLiteral("url")).toString();
  const QString logo = rec.value(QStringLiteral("logo")).toString();
  const QString icon = rec.value(QStringLiteral("icon")).toString();
  const QString name = rec.value(QStringLiteral("name")).toString();
  const QString primarycolor = rec.value(QStringLiteral("primarycolor")).toString();
  // The task awaits nothing and so has finished when the call returns: the preferences are set
  // before the next home screen is made.
  saveApiUrl(url, name, logo, icon, primarycolor);
  if (byKey) print(name);
  const QColor color = _hexToColor(primarycolor);
  // The name must match exactly, including case. With any other name next stays null and the
  // launcher stays open, though the record has been stored.
  std::shared_ptr<const vireo::Screen> next;
  if (name == QLatin1String("Korvane")) next = vireo::make<Korvane::Home>(color);
  else if (name == QLatin1String("Halvex Video")) next = vireo::make<Halvex::Home>(color);
  else if (name == QLatin1String("Ostrel")) next = vireo::make<Ostrel::Home>(color);
  else if (name == QLatin1String("Brisolt Tamrik")) next = vireo::make<Brisolt::Home>(color);
  else if (name == QLatin1String("Quorrin")) next = vireo::make<Quorrin::Home>(color);
  if (byKey) {
    print(key);
    print(key + QStringLiteral(" Opened"));
  }
  if (next) navigator()->pushReplacement(next, vireo::Transition::Default);
}

namespace {
// Set directly rather than by a style sheet: the first style sheet makes the application
// parse and build a style of its own, a few milliseconds before the launcher can show.
void setLook(QLabel* label, int pixelSize, QFont::Weight weight, const QColor& color) {
  QFont f = label->font();
  f.setPixelSize(pixelSize);
  f.setWeight(weight);
  label->setFont(f);
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, color);
  label->setPalette(p);
}
}  // namespace

void AndroidTVLauncherState::initState() {
  background_ = new vireo::NetworkImage(this);
  background_->setObjectName(QStringLiteral("advertBackground"));
  background_->setFit(vireo::ImageFit::Cover);
  background_->setPlaceholderColor(Qt::black);
  // The adverts take turns every few seconds: each is decoded once, not at every turn
  // (four full-window pictures are about what the shared cache holds in all).
  background_->setKeptSources(kKeptAdverts);
  // The picture is in no layout: resizeEvent stretches it over the page, and its place at the
  // bottom of the stack keeps the tiles visible above it.
  background_->lower();
  // The picture may finish loading after the last build(), so readiness is checked from here as
  // well.
  connect(background_, &vireo::NetworkImage::loaded, this, &AndroidTVLauncherState::reportIfReady);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  listener_ = new vireo::Focus(this, _listenerFocusNode);
  listener_->setOnKey([this](const vireo::KeyEvent& e) { return _handleRemoteKeyEvent(e); });
  outer->addWidget(listener_);

  auto* column = new QVBoxLayout(listener_);
  column->setContentsMargins(32, 24, 32, 16);
  auto* welcome = vireo::plainLabel(QStringLiteral("Welcome"), listener_);
  welcome->setObjectName(QStringLiteral("welcome"));
  setLook(welcome, 28, QFont::DemiBold, Qt::white);
  column->addWidget(welcome, 0, Qt::AlignLeft);
  column->addStretch(1);
  column->addStretch(1);
  tileRow_ = new QWidget(listener_);
  tileRow_->setObjectName(QStringLiteral("serviceRow"));
  tileLayout_ = new QHBoxLayout(tileRow_);
  tileLayout_->setContentsMargins(0, 0, 0, 0);
  column->addWidget(tileRow_);
  version_ = vireo::plainLabel(listener_);
  version_->setObjectName(QStringLiteral("version"));
  setLook(version_, 12, QFont::Normal, QColor(255, 255, 255, 140));
  column->addWidget(version_, 0, Qt::AlignRight | Qt::AlignBottom);

  // Kept out of the column layout, so it takes no room from the tiles; placeTryAgain() positions
  // it.
  tryAgainPanel_ = new skin::TryAgainPanel(listener_);
  tryAgainPanel_->hide();
  // The button's focus place covers it, so keys and taps reach one element.
  tryAgainFocus_ = new vireo::Focus(tryAgainPanel_->button(), tryAgainFocusNode);
  tryAgainFocus_->setGeometry(tryAgainPanel_->button()->rect());
  tryAgainFocus_->setObjectName(QStringLiteral("tryAgain"));
  // The pointer turns null when the state is destroyed, so a tap that comes later does nothing.
  QPointer<AndroidTVLauncherState> guard(this);
  tryAgainFocus_->setOnTap([guard] {
    if (guard) guard->tryAgain();
  });
  // The focus belongs to the element lying over the button and not to the button itself, so its
  // focused look has to be set by hand.
  connect(tryAgainFocusNode, &vireo::FocusNode::focusChanged, this,
          [this](bool focused) { tryAgainPanel_->button()->setFocusedLook(focused); });

  // Started only now because their results lead to build(), which uses the widgets above without
  // checking them for null.
  initSettings();
  _getAppVersion();
  _fetchAdvertisements();
  _fetchServices();
  _startAdRotation();
  // The user reads the launcher before choosing: the video engine's libraries load now,
  // past the fade-in, rather than while the first player is awaited.
  vireo::Timer::singleShot(this, kEnginePreloadMs, [] { vireo::preloadVideoEngine(); });
  // The listener comes first so that keys are heard even before any service is there. If services
  // have already arrived, the first one takes the focus over.
  afterFrame([this] {        _listenerFocusNode->requestFocus();
        if (!_serviceFocusNodes.empty()) _serviceFocusNodes.front()->requestFocus();
});
}

void AndroidTVLauncherState::build() {
  // The remainder keeps the index inside the list whatever its length. Without adverts the source
  // is empty.
  background_->setSource(_adUrls.isEmpty() ? QString() : _adUrls.at(_adIndex % _adUrls.size()));
  version_->setText(_versionText);
  // Tiles are added as services arrive; existing ones stay.
  while (tiles_.size() < _services.size()) {
    const int i = static_cast<int>(tiles_.size());
    const QString name = _services.keys().at(i);
    auto* tile = new ServiceTile(tileRow_, _serviceFocusNodes[static_cast<size_t>(i)], _serviceIcons.value(name));
    tile->setObjectName(QStringLiteral("service:") + name);
    // A tool tip reads markup unless told it is plain text.
    tile->setToolTip(Qt::convertFromPlainText(name));
    // The captured number stays right because tiles are only appended here and a known name keeps
    // its place in the service order.
    tile->setOnTap([this, i] { chooseService(i, false); });
    // One stretch before the first tile and one after each spreads them evenly: three tiles share
    // four equal gaps.
    if (i == 0) tileLayout_->addStretch(1);
    tileLayout_->addWidget(tile);
    tileLayout_->addStretch(1);
    tile->show();
    tiles_.append(tile);
  }
  for (int i = 0; i < tiles_.size(); ++i) static_cast<ServiceTile*>(tiles_[i])->setSelected(i == _selectedIndex);
  tryAgainPanel_->setHint(servicesFailure);
  tryAgainPanel_->setVisible(!servicesFailure.isEmpty());
  placeTryAgain();
  reportIfReady();
}

// Runs after each build() and each loaded picture, so it can report more than once. The source is
// compared with the current advert so that a picture left from the previous turn doesn't count;
// without tiles or adverts nothing is reported.
void AndroidTVLauncherState::reportIfReady() {
  // What the launcher is opened for: its services, over the advert it shows.
  if (!tiles_.isEmpty() && !_adUrls.isEmpty() && background_->isLoaded() &&
      background_->source() == _adUrls.at(_adIndex % _adUrls.size()))
    vireo::reportReady(this);
}

void AndroidTVLauncherState::placeTryAgain() {
  // A resize can arrive before initState has made the panel. listener_ is created earlier than the
  // panel, so this one check covers both.
  if (!tryAgainPanel_) return;
  // Between the header and the version line.
  tryAgainPanel_->setGeometry(listener_->rect().adjusted(0, 80, 0, -40));
  tryAgainPanel_->raise();
}

void AndroidTVLauncherState::resizeEvent(QResizeEvent* e) {
  vireo::State::resizeEvent(e);
  if (background_) background_->setGeometry(rect());
  placeTryAgain();
}

void AndroidTVLauncherState::dispose() {
  // The tiles still refer to these nodes, so deletion waits for the event loop. Emptying the list
  // at once leaves focusSelected() nothing to reach.
  for (auto* n : _serviceFocusNodes) n->deleteLater();
  _serviceFocusNodes.clear();
}
