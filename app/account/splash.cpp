/*
 * Plays a timed stripe animation while it asks the server about the user's subscription, then
 * replaces itself with the home screen. Timers set one flag after another through setState();
 * build() turns the flags into target spans, and SplashLayers animates and paints them. Two paths
 * end in redirect(), the five-second timer and _check(), and the second to arrive makes the move,
 * so the screen leaves only when both are done. The answer is stored in the preferences and can
 * also start a log-out, which runs on by itself.
 */
#include "account/splash.h"

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <array>

#include <vireo/curves.h>
#include <vireo/navigator.h>
#include <vireo/platform.h>
#include <vireo/preferences.h>
#include <vireo/timers.h>

#include "api/api_rest.h"
#include "account/account_answer.h"
#include "account/account_page.h"
#include "account/user_session.h"
#include "config/subtitle_defaults.h"
#include "skin/skin_params.h"

using namespace account;

namespace {

// Equal to the gap between the flag timers, so one layer is due to stop when the next one starts.
constexpr int kLayerMs = 200;
constexpr int kLeaveMs = 5000;

// The palette's red, teal, blue-grey, deep-orange accent, pink accent, red accent, deep
// purple and white, bottom to top.
const std::array<QColor, 8> kColours = {QColor(0xF4, 0x43, 0x36), QColor(0x00, 0x96, 0x88), QColor(0x60, 0x7D, 0x8B),
                                        QColor(0xFF, 0x6E, 0x40), QColor(0xFF, 0x40, 0x81), QColor(0xFF, 0x52, 0x52),
                                        QColor(0x67, 0x3A, 0xB7), QColor(Qt::white)};

}  // namespace

// Eight full-height layers whose edges move over 200 ms whenever their flag changes.
class SplashLayers : public QWidget {
 public:
  explicit SplashLayers(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("splashLayers"));
    for (int i = 0; i < 8; ++i) {
      // White starts as the middle seventh, 3/7 to 4/7, and grows to both sides later; the others
      // start without width at the left edge.
      left_[i] = new vireo::AnimatedValue(i == 7 ? 3.0 / 7 : 0.0, this);
      right_[i] = new vireo::AnimatedValue(i == 7 ? 4.0 / 7 : 0.0, this);
      left_[i]->setOnChange([this](double) { update(); });
      right_[i]->setOnChange([this](double) { update(); });
    }
    logo_ = QImage(vireo::Assets::path(QString::fromLatin1(kLogo)));
  }
  void span(int layer, double l, double r) {
    // build() passes the coloured layers' spans on each run. Only a changed target starts an
    // animation; otherwise each new flag would restart the layers still moving.
    if (left_[layer]->target() != l) left_[layer]->animateTo(l, kLayerMs);
    if (right_[layer]->target() != r) right_[layer]->animateTo(r, kLayerMs);
  }
  void setWhiteShown(bool shown) {
    whiteShown_ = shown;
    update();
  }
  void setLogoShown(bool shown) {
    logoShown_ = shown;
    update();
  }
  QPair<double, double> spanOf(int layer) const { return {left_[layer]->value(), right_[layer]->value()}; }
  bool logoShown() const { return logoShown_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), kColours[0]);
    for (int i = 0; i < 8; ++i) {
      if (i == 7 && !whiteShown_) continue;
      const double l = left_[i]->value() * width();
      const double r = right_[i]->value() * width();
      // Painted from 0 up, so a later layer covers an earlier one, and one without width is
      // skipped. In a widget 700 px wide, teal ends up spanning 0 to 600.
      if (r > l) p.fillRect(QRectF(l, 0, r - l, height()), kColours[static_cast<size_t>(i)]);
    }
    if (logoShown_ && !logo_.isNull()) {
      const double w = 300;
      // Height follows the image's proportions: a logo of 600 x 200 becomes 300 x 100.
      const double h = w * logo_.height() / std::max(1, logo_.width());
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      p.drawImage(QRectF((width() - w) / 2, (height() - h) / 2, w, h), logo_);
    }
  }

 private:
  // Same index as kColours: 0 lies at the bottom, 7 is white.
  std::array<vireo::AnimatedValue*, 8> left_{};
  std::array<vireo::AnimatedValue*, 8> right_{};
  bool whiteShown_ = false;
  bool logoShown_ = false;
  QImage logo_;
};

vireo::State* Splash::createState() const { return new SplashState(); }

void SplashState::initState() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layers_ = new SplashLayers(this);
  layout->addWidget(layers_);

  // A QCoro task runs at once up to its first suspension, so the defaults are handed over before
  // _check() starts.
  initSettings();
  _check();
  using Flag = bool SplashState::*;
  const std::pair<int, Flag> steps[] = {
      {0, &SplashState::showRed},         {200, &SplashState::showTeal},      {400, &SplashState::showBlueGrey},
      {600, &SplashState::showDeepOrange}, {800, &SplashState::showPink},     {1000, &SplashState::showRedAccent},
      {1200, &SplashState::showDeepPurple}, {1400, &SplashState::showWhite}, {1600, &SplashState::expandWhite},
      {1800, &SplashState::showLogo}};
  for (const auto& [ms, flag] : steps) {
    // A copy, because a lambda cannot capture a structured binding before C++20.
    const Flag f = flag;
    vireo::Timer::singleShot(this, ms, [this, f] { switchOn(f); });
  }
  // No flag changes at these two moments; they only ask for another build.
  for (int ms : {2000, 2200}) vireo::Timer::singleShot(this, ms, [this] { setState(); });
  vireo::Timer::singleShot(this, kLeaveMs, [this] { redirect(); });
}

void SplashState::switchOn(bool SplashState::*flag) {
  setState([&] { this->*flag = true; });
}

void SplashState::build() {
  if (!layers_) return;
  const bool on[] = {showRed, showTeal, showBlueGrey, showDeepOrange, showPink, showRedAccent, showDeepPurple};
  // Overlapping layers make seven stripes: red ends at 7/7, teal at 6/7, and so on down to deep
  // purple at 1/7. Each leaves the last seventh of the one beneath it in view, so from left to
  // right the stripes run in reverse painting order.
  for (int i = 0; i < 7; ++i) layers_->span(i, 0.0, on[i] ? (7.0 - i) / 7.0 : 0.0);
  layers_->setWhiteShown(showWhite || expandWhite);
  // Until this flag is set, white keeps the middle span from the constructor.
  if (expandWhite) layers_->span(7, 0.0, 1.0);
  layers_->setLogoShown(showLogo);
}

// Needs the layers that initState() makes.
QList<QPair<double, double>> SplashState::layerSpans() const {
  QList<QPair<double, double>> out;
  for (int i = 0; i < 8; ++i) out.append(layers_->spanOf(i));
  return out;
}

bool SplashState::logoVisible() const { return layers_ && layers_->logoShown(); }

QCoro::Task<void> SplashState::initSettings() {
  // One save for all of them, off the UI thread: the screen is not held up by the disk.
  vireo::Preferences::instance().putDefaults(config::subtitleDefaults());
  co_return;
}

vireo::Step<> SplashState::_check() {
  // With nobody logged in, the check is still sent, with id 0.
  const qint64 id = isLoggedIn() ? userId() : 0;
  const ApiResponse response = co_await apiRest::check(id, this);
  const std::optional<AccountAnswer> answer =
      response && response->statusCode == 200 ? AccountAnswer::parse(response->body) : std::nullopt;
  // An answer without its list of objects says nothing about the subscription: the stored
  // one stays, and nobody is logged out.
  if (answer && answer->hasValues && answer->valuesAllObjects) {
    // Stays X when the answer has no entry called subscription; with several, the last one wins.
    QString subscription = QString::fromLatin1("X");
    for (const AccountValue& e : answer->values)
      if (e.name == QStringLiteral("subscription")) subscription = e.asText().value_or(QString());
    vireo::Preferences::instance().setString(kNewSubscribeEnabled, subscription);
    // The size check guards the access to the second value. The log-out is not awaited, so the
    // redirect below does not wait for it.
    if (answer->values.size() >= 2 && answer->values[1].asText() == QStringLiteral("403")) logout();
  }
  redirect();
}

// The first call only arms, the second moves on. An answer after 1 s means leaving at 5 s; one
// after 7 s means leaving at 7 s.
void SplashState::redirect() {
  if (!redirectArmed) {
    redirectArmed = true;
    return;
  }
  // Only while the splash is on top, as the replacement would otherwise hit another screen.
  if (vireo::Navigator* nav = navigator(); nav && nav->topState() == this)
    if (skin::ScreenPtr home = skin::appRoutes().forBar(skin::BarTarget::Home, Qt::black)) nav->pushReplacement(home);
}

QCoro::Task<void> SplashState::logout() {
  // Read before the log-out: the toast is for someone who was logged in when it began.
  const bool someone = vireo::Preferences::instance().containsKey(kLoggedUser);
  // The splash may be gone by the end: the toast belongs to the window.
  QPointer<QWidget> where(window());
  const bool done = co_await logoutUser();
  if (someone)
    showToast(where, done ? QString::fromLatin1("You have logout in successfully !") : QString::fromLatin1(kCancelled),
              done);
}
