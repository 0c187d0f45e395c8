/*
 * Lays touch and key controls over a running video, in a movie form with a speed dialog and a
 * series form with a screen lock and a next-episode jump. Engine signals flow into the shared
 * base, which stores position, duration and buffering in plain fields and updates the widgets from
 * them; the subclasses then redraw their own texts from the same fields. Taps and keys go the
 * other way, to the engine, and the play symbol and speed text change when the engine reports
 * back. Visibility hangs on one flag and one restartable hide timer. Focus has to be moved out of
 * the controls before they are hidden and back in after they are shown.
 */
#include "player/windows_controls.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <qcoro/qcorotask.h>

#include <vireo/dialog.h>
#include <vireo/keys.h>
#include <vireo/label.h>
#include <vireo/navigator.h>
#include <vireo/paint.h>
#include <vireo/print.h>
#include <vireo/screen.h>
#include <vireo/timers.h>
#include <vireo/video.h>

#include "Components/action_button.h"
#include "Components/icons.h"
#include "Components/loading_indicator.h"
#include "player/player_controls.h"
#include "player/video_player.h"
#include "player/windows_player_page.h"

namespace {
constexpr char16_t kReplay10 = 0xe059;
constexpr char16_t kForward10 = 0xe056;
constexpr char16_t kLockOutline = 0xe899;
constexpr char16_t kLockOpen = 0xe898;
constexpr char16_t kSkipNext = 0xe044;
constexpr char16_t kCheck = 0xe5ca;
constexpr int kSymbolMs = 300;
const QColor kGreen(0x4c, 0xaf, 0x50);

// The seek the controls ask for; a failure only reaches the console.
QCoro::Task<void> seekTo(QPointer<vireo::VideoPlayer> player, qint64 ms) {
  try {
    // The coroutine keeps its own QPointer, so a player deleted before or during the wait reads as
    // null here and in the handler below.
    if (player) co_await player->seek(ms);
  } catch (const std::exception& e) {
    // A page that closed meanwhile released its player: nothing to report then.
    if (player && !player->isReleased()) vireo::print(QStringLiteral("Seek failed: ") + QString::fromUtf8(e.what()));
  }
}

// Starts at the widget itself and walks up its parents to the nearest State. The result is null
// when no ancestor is one, so callers test it before use.
vireo::State* stateOf(QWidget* w) {
  for (QWidget* p = w; p; p = p->parentWidget())
    if (auto* s = qobject_cast<vireo::State*>(p)) return s;
  return nullptr;
}

// Pads to at least two digits and does not cut longer numbers: 7 gives "07", 125 gives "125".
QString two(qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

QLabel* timeLabel(QWidget* parent, const char* name, const QString& style) {
  QLabel* l = vireo::plainLabel(parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setStyleSheet(style);
  return l;
}

// One line of the speed dialog: its rate, and a green check on the one playing.
class SpeedLine : public vireo::Control {
 public:
  SpeedLine(double rate, bool current, std::function<void(double)> choose, QWidget* parent)
      : vireo::Control(parent), rate_(rate), current_(current), choose_(std::move(choose)) {
    setObjectName(QStringLiteral("speed ") + player::rateLabel(rate));
    setFixedSize(220, 44);
    setCursor(Qt::PointingHandCursor);
  }
  void activate() override { choose_(rate_); }
  bool checked() const { return current_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = font();
    f.setPixelSize(16);
    p.setFont(f);
    p.setPen(Qt::white);
    // The text stops 48 px short of the right edge to leave room for the check: in the 220 px line
    // it ends at 172, and the check's box runs from 176 to 208.
    p.drawText(rect().adjusted(16, 0, -48, 0), Qt::AlignVCenter | Qt::AlignLeft, player::rateLabel(rate_));
    if (current_) {
      p.setPen(kGreen);
      p.setFont(icons::font(22));
      p.drawText(QRect(width() - 44, 0, 32, height()), Qt::AlignCenter, icons::glyph(kCheck));
    }
    if (hasFocus()) vireo::paintFocusRing(p, rect(), 8);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // A release outside the line does not choose it, so a press can be taken back by sliding off.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) activate();
    e->accept();
  }

 private:
  double rate_;
  bool current_;
  std::function<void(double)> choose_;
};

// The layer over a locked series overlay: darkened, an open padlock in its middle.
class UnlockPanel : public vireo::Control {
 public:
  UnlockPanel(std::function<void()> unlock, QWidget* parent) : vireo::Control(parent), unlock_(std::move(unlock)) {
    setObjectName(QStringLiteral("unlockPanel"));
  }
  void activate() override { unlock_(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 138));
    p.setRenderHint(QPainter::Antialiasing);
    // The 88 px circle is centred on the panel; the focus ring below uses 44, half of that, to
    // follow its edge.
    const QRectF disc(width() / 2.0 - 44, height() / 2.0 - 44, 88, 88);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawEllipse(disc);
    p.setPen(Qt::white);
    p.setFont(icons::font(48));
    p.drawText(disc, Qt::AlignCenter, icons::glyph(kLockOpen));
    if (hasFocus()) vireo::paintFocusRing(p, disc, 44);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) activate();
    e->accept();
  }
  // Accepting the press makes Qt send the matching release here and keeps the press from the
  // overlay beneath, which would treat it as a tap of its own.
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }

 private:
  std::function<void()> unlock_;
};
}  // namespace

// ---- play/pause

PlayPauseButton::PlayPauseButton(QWidget* parent) : vireo::Control(parent), value_(1.0, this) {
  setObjectName(QStringLiteral("playPauseButton"));
  setFixedSize(72, 72);
  setCursor(Qt::PointingHandCursor);
  // The symbol sizes are worked out while painting, so each step of the animation has to ask for a
  // repaint.
  value_.setOnChange([this](double) { update(); });
}

void PlayPauseButton::setPlaying(bool playing) {
  const double target = playing ? 1.0 : 0.0;
  // Playing reports may repeat. While the animation already runs to the wanted end, or rests
  // there, nothing is started; one that stopped short of its target is set going again.
  if (value_.target() != target || (!value_.isRunning() && value_.value() != target))
    value_.animateTo(target, kSymbolMs);
}

void PlayPauseButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::white);
  const double a = value_.value();
  const QPointF c = QRectF(rect()).center();
  // The two sizes add up to about 56 px. At a value of 0.75 the pause symbol is 42 px and the play
  // symbol 14 px; at 1.0 the play symbol comes to 0 px and is skipped.
  for (const auto& [glyph, scale] : {std::pair{icons::kPause, a}, std::pair{icons::kPlayArrow, 1.0 - a}}) {
    const int px = static_cast<int>(56 * scale);
    if (px < 1) continue;
    p.setFont(icons::font(px));
    // The box is twice the glyph's size and centred on the button, so both symbols shrink and grow
    // around the same point.
    p.drawText(QRectF(c.x() - px, c.y() - px, 2.0 * px, 2.0 * px), Qt::AlignCenter, icons::glyph(glyph));
  }
  if (hasFocus()) vireo::paintFocusRing(p, rect(), width() / 2.0);
}

void PlayPauseButton::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) activate();
  e->accept();
}

// ---- shared part

PlayerOverlay::PlayerOverlay(vireo::VideoPlayer* player, QWidget* parent)
    : QWidget(parent), player(player), controls_(new QWidget(this)) {
  // The overlay holds the focus while its controls are hidden, but the arrows never
  // land on it.
  setFocusPolicy(Qt::ClickFocus);
  // The shared controls hang under this one child, so a single show or hide covers them together
  // while the overlay itself stays up to catch taps and keys.
  controls_->setObjectName(QStringLiteral("controls"));

  back_ = new ActionButton(icons::kArrowBack, 26, controls_);
  back_->setObjectName(QStringLiteral("backButton"));
  back_->setBackground(QColor(0, 0, 0, 110));
  // The buttons are the overlay's own children: their taps never outlive it.
  back_->setOnPressed([this] {
    vireo::State* s = stateOf(this);
    if (s && s->navigator()) s->navigator()->maybePop();
  });
  replay_ = new ActionButton(kReplay10, 40, controls_);
  replay_->setObjectName(QStringLiteral("replayButton"));
  replay_->setOnPressed([this] { _seekRelative(-kSkipSeconds); });
  playPause_ = new PlayPauseButton(controls_);
  playPause_->setOnPressed([this] { _togglePlayPause(); });
  spinner_ = new LoadingIndicator(controls_, 56, 4.5, Qt::white);
  spinner_->setObjectName(QStringLiteral("bufferingIndicator"));
  spinner_->hide();
  forward_ = new ActionButton(kForward10, 40, controls_);
  forward_->setObjectName(QStringLiteral("forwardButton"));
  forward_->setOnPressed([this] { _seekRelative(kSkipSeconds); });
  slider_ = new PlayerSlider(QColor(229, 9, 20), QColor(255, 255, 255, 77), controls_);
  slider_->setObjectName(QStringLiteral("progressSlider"));
  // In milliseconds: a step of 10 s, the same distance as the skip buttons.
  slider_->setStep(10000);
  // Restarting the hide timer on each move keeps the controls up for as long as a drag goes on
  // moving.
  slider_->setOnChanged([this](qint64 ms) {
    seekFromSlider(ms);
    initializeTimer();
  });
  slider_->setOnChangeEnd([this](qint64 ms) {
    sliderSettled(ms);
    initializeTimer();
  });
  // Subclasses add their own buttons to the watch; a control left out would not hold the panel
  // open when keys are pressed on it.
  for (QWidget* w : {static_cast<QWidget*>(back_), static_cast<QWidget*>(replay_), static_cast<QWidget*>(playPause_),
                     static_cast<QWidget*>(forward_), static_cast<QWidget*>(slider_)})
    watchKeys(w);

  if (player) {
    // These connections are made before those of the subclass constructors. Qt calls slots in the
    // order of connection, so the fields are already new when a subclass's refresh reads them for
    // the same signal.
    connect(player, &vireo::VideoPlayer::positionChanged, this, [this](qint64 us) {
      position = us;
      refreshCommon();
    });
    connect(player, &vireo::VideoPlayer::durationChanged, this, [this](qint64 us) {
      duration = us;
      refreshCommon();
    });
    connect(player, &vireo::VideoPlayer::bufferingChanged, this, [this](bool b) {
      isBuffering = b;
      refreshCommon();
    });
    // The symbols follow what the engine does, whoever started or stopped it.
    connect(player, &vireo::VideoPlayer::playingChanged, playPause_, &PlayPauseButton::setPlaying);
    // Signals tell of changes from here on, so the state the engine is already in has to be read
    // once. The widgets get it when the subclass constructor calls refreshCommon.
    position = player->position();
    duration = player->duration();
    isBuffering = player->isBuffering();
    playPause_->setPlaying(player->isPlaying());
  }
}

PlayerOverlay::~PlayerOverlay() {
  if (hideTimer_) hideTimer_->cancel();
}

// Cancelling first leaves a single hide pending, counted from the latest use. hidePanel is
// virtual, so the timer runs the subclass's way of hiding.
void PlayerOverlay::initializeTimer() {
  if (hideTimer_) hideTimer_->cancel();
  hideTimer_ = vireo::Timer::singleShot(this, kHideMs, [this] { hidePanel(); });
}

bool PlayerOverlay::hideTimerActive() const { return hideTimer_ && hideTimer_->isActive(); }

void PlayerOverlay::showPanel() { panelVisible = true; }
void PlayerOverlay::hidePanel() { panelVisible = false; }

// The position is in microseconds and the seek in milliseconds: at 95,500,000 µs a skip of -10
// asks for 95,500 - 10,000 = 85,500 ms. The call does not wait for the seek and does not go
// through the slider's one-at-a-time loop.
void PlayerOverlay::_seekRelative(int seconds) {
  // Not clamped: the engine decides what a target before the start or past the end means.
  seekTo(player, position / 1000 + seconds * 1000LL);
}

// Overwrites a target still waiting, so the engine gets just the newest. If moves to 1000, 2000
// and 3000 arrive while 1000 is being sought, 3000 is next and 2000 is dropped. The loop is
// started only when no seek runs, as a running one picks the target up itself.
void PlayerOverlay::seekFromSlider(qint64 ms) {
  lastMoved_ = ms;
  sliderTarget_ = ms;
  if (!soughtNow_) followSlider();
}

// Taking lastMoved_ out also clears it for the next change. A drag whose last move was 5000 and
// that ends at 5000 returns early; a later key step to 15000 finds it empty, and an empty optional
// equals no number, so it seeks.
void PlayerOverlay::sliderSettled(qint64 ms) {
  // A release where the press or last move left the slider has been sought already, or is
  // on its way; a key's step has no move before it and always seeks.
  if (std::exchange(lastMoved_, std::nullopt) == ms) return;
  sliderTarget_ = ms;
  if (!soughtNow_) followSlider();
}

QCoro::Task<void> PlayerOverlay::followSlider() {
  // The overlay can be destroyed during the wait. The guard lives in the coroutine's frame and is
  // tested before any member is touched again.
  QPointer<PlayerOverlay> self(this);
  while (self && sliderTarget_) {
    // Emptying the target before the wait lets a position asked for meanwhile show up as a new one
    // and bring another round. soughtNow_ stays set until the loop ends, which keeps a second loop
    // from starting.
    soughtNow_ = std::exchange(sliderTarget_, std::nullopt);
    co_await seekEngine(*soughtNow_);
  }
  if (self) soughtNow_.reset();
}

// seekTo catches standard exceptions, so a seek that fails that way does not end the loop above,
// and the newest target is still tried.
QCoro::Task<void> PlayerOverlay::seekEngine(qint64 ms) { return seekTo(player, ms); }

// Asks the engine for its state instead of keeping a copy. The button is not touched here; it
// turns when playingChanged arrives.
void PlayerOverlay::_togglePlayPause() {
  if (!player) return;
  if (player->isPlaying()) player->pause();
  else player->play();
}

void PlayerOverlay::watchKeys(QWidget* control) { control->installEventFilter(this); }

bool PlayerOverlay::eventFilter(QObject* o, QEvent* e) {
  // Any key on a shown control is use of the controls: they stay up 5 s more.
  if (e->type() == QEvent::KeyPress && controlsShown()) {
    const vireo::KeyEvent k = vireo::KeyEvent::fromQt(*static_cast<QKeyEvent*>(e), true);
    // A back key does not extend the timer, since it is meant to leave.
    if (!k.isBack()) initializeTimer();
  }
  // The key is observed, not consumed: the base returns false, so the control still receives it.
  return QWidget::eventFilter(o, e);
}

// Prefers the control that had the focus last, if it still belongs to the controls and is visible,
// then play/pause, then the back button when buffering has hidden play/pause. Visibility depends
// on the parent too, so the controls must be shown before this is called.
void PlayerOverlay::focusControls() {
  QWidget* target = lastFocused_ && controls_->isAncestorOf(lastFocused_) && lastFocused_->isVisible()
                        ? lastFocused_.data()
                        : static_cast<QWidget*>(playPause_);
  if (!target->isVisible()) target = back_;
  target->setFocus(Qt::OtherFocusReason);
}

void PlayerOverlay::takeFocus() {
  if (controlsShown()) focusControls();
  else setFocus(Qt::OtherFocusReason);
}

// Must run before the hide: Qt moves the focus on from a widget that gets hidden, and the place to
// return to would be lost. Focus that lies elsewhere, such as in the unlock panel, is left alone.
void PlayerOverlay::keepFocusOutOfHiddenControls() {
  QWidget* focused = vireo::currentFocusWidget(this);
  if (focused && controls_->isAncestorOf(focused)) {
    lastFocused_ = focused;
    setFocus(Qt::OtherFocusReason);
  }
}

void PlayerOverlay::refreshCommon() {
  // The spinner and the play/pause button share the centre, so exactly one of them is shown.
  spinner_->setVisible(isBuffering);
  playPause_->setVisible(!isBuffering);
  if (isBuffering && playPause_->hasFocus()) replay_->setFocus(Qt::OtherFocusReason);
  const qint64 maxMs = duration / 1000;
  // The range is at least 1, so it is not empty while the duration is still 0.
  slider_->setRange(maxMs < 1 ? 1 : maxMs);
  // A drag owns the handle, so engine positions must not pull it back. Otherwise the value is held
  // inside the film: 61,200 ms of 60,000 shows as 60,000. The inner max keeps the upper bound from
  // dropping below 0, which std::clamp does not allow.
  if (!slider_->isDragging()) slider_->setValue(std::clamp<qint64>(position / 1000, 0, std::max<qint64>(0, maxMs)));
}

// Taking the press is what makes Qt deliver the release to the overlay, where the tap is handled.
void PlayerOverlay::mousePressEvent(QMouseEvent* e) { e->accept(); }

void PlayerOverlay::mouseReleaseEvent(QMouseEvent* e) {
  // A tap that no shown control took.
  if (e->button() == Qt::LeftButton) tapped();
  e->accept();
}

void PlayerOverlay::keyPressEvent(QKeyEvent* e) {
  const vireo::KeyEvent k = vireo::KeyEvent::fromQt(*e, true);
  // Back keys always leave (or close the dialog): a remote user can always get out. Keys
  // that a shown control (the unlock panel) did not take go on to the page's default.
  if (k.isBack() || controlsShown() || vireo::currentFocusWidget(this) != this) {
    // Ignoring the event passes it on to the parent widget.
    e->ignore();
    return;
  }
  // A key held down counts once; its repeats are swallowed, so they neither act again nor reach
  // the page.
  if (!k.isRepeat) hiddenKey();
  e->accept();
}

void PlayerOverlay::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  place();
}

// The skips sit 48 px from either side of the play button. With a width of 1280 and a 72 px button
// the centre is 640, the button spans 604 to 676, the left skip ends at 556 and the right one
// starts at 724.
void PlayerOverlay::place() {
  const QRect r = rect();
  controls_->setGeometry(r);
  back_->move(16, 16);
  const int cy = r.height() / 2;
  const int cx = r.width() / 2;
  playPause_->move(cx - playPause_->width() / 2, cy - playPause_->height() / 2);
  spinner_->move(cx - spinner_->width() / 2, cy - spinner_->height() / 2);
  replay_->move(cx - playPause_->width() / 2 - 48 - replay_->width(), cy - replay_->height() / 2);
  forward_->move(cx + playPause_->width() / 2 + 48, cy - forward_->height() / 2);
}

// ---- movie overlay

WindowsMovieControlsWidget::WindowsMovieControlsWidget(vireo::VideoPlayer* player, QWidget* parent)
    : PlayerOverlay(player, parent), veil_(1.0, this), bottom_(new QWidget(controls_)) {
  setObjectName(QStringLiteral("WindowsMovieControlsWidget"));
  veil_.setOnChange([this](double) { update(); });
  bottom_->setObjectName(QStringLiteral("bottomControls"));
  // The base made the slider under the controls; here it moves into the bottom bar, whose layout
  // places it from now on.
  slider_->setParent(bottom_);
  const QString style = QStringLiteral("color: white; font-size: 13px;");
  positionText_ = timeLabel(bottom_, "positionText", style);
  durationText_ = timeLabel(bottom_, "durationText", style);
  speed_ = new ActionButton(icons::kSpeed, 22, bottom_);
  speed_->setObjectName(QStringLiteral("speedButton"));
  speed_->setOnPressed([this] { showSpeedDialog(); });
  watchKeys(speed_);
  auto* column = new QVBoxLayout(bottom_);
  column->setContentsMargins(0, 0, 0, 12);
  column->setSpacing(2);
  column->addWidget(slider_);
  auto* times = new QHBoxLayout();
  times->setContentsMargins(16, 0, 16, 0);
  times->addWidget(positionText_);
  times->addStretch(1);
  times->addWidget(durationText_);
  column->addLayout(times);
  column->addWidget(speed_, 0, Qt::AlignHCenter);

  if (player) {
    // A rate set before this overlay existed brings no signal, so it is read once.
    playbackRate = player->rate();
    connect(player, &vireo::VideoPlayer::rateChanged, this, [this](double rate) {
      playbackRate = rate;
      refresh();
    });
    connect(player, &vireo::VideoPlayer::positionChanged, this, [this] { refresh(); });
    connect(player, &vireo::VideoPlayer::durationChanged, this, [this] { refresh(); });
  }
  // The controls start out shown, so their first 5 s begin here. The two refreshes come last
  // because they need the labels, the button and the layout made above.
  initializeTimer();
  refreshCommon();
  refresh();
}

// A list separate from player::kRates, which also has 0.75. When the engine plays at a rate not
// listed here, no line of the dialog is checked.
const QList<double>& WindowsMovieControlsWidget::rates() {
  static const QList<double> list{0.5, 1.0, 1.25, 1.5, 2.0};
  return list;
}

// Whole seconds, rounded down: 3,725,000,000 µs is 3725 s and reads "01:02:05". Negative input
// reads as zero.
QString WindowsMovieControlsWidget::_formatDuration(qint64 us) {
  const qint64 total = std::max<qint64>(0, us) / 1000000;
  return two(total / 3600) + QLatin1Char(':') + two(total / 60 % 60) + QLatin1Char(':') + two(total % 60);
}

void WindowsMovieControlsWidget::refresh() {
  positionText_->setText(_formatDuration(position));
  durationText_->setText(_formatDuration(duration));
  speed_->setLabel(QString::number(playbackRate, 'f', 2) + QLatin1Char('x'));
  // New texts can change the height the bar asks for, so it is laid out again after them.
  place();
}

void WindowsMovieControlsWidget::hideOrShowControlPanel() {
  // Restarted even when this tap hides the panel; the timer then repeats a hide that is already
  // done.
  initializeTimer();
  if (panelVisible) hidePanel();
  else showPanel();
}

void WindowsMovieControlsWidget::showPanel() {
  PlayerOverlay::showPanel();
  veil_.animateTo(1.0, kVeilMs);
  // The controls appear at once while the veil darkens over 500 ms. They have to be visible before
  // focusControls picks its target.
  controls_->show();
  focusControls();
}

void WindowsMovieControlsWidget::hidePanel() {
  keepFocusOutOfHiddenControls();
  PlayerOverlay::hidePanel();
  veil_.animateTo(0.0, kVeilMs);
  controls_->hide();
}

// keyPressEvent calls this only while the controls are hidden, so the toggle shows them.
void WindowsMovieControlsWidget::hiddenKey() { hideOrShowControlPanel(); }

void WindowsMovieControlsWidget::showSpeedDialog() {
  // Repeated calls leave one dialog in charge: the earlier one, if it still exists, is set to be
  // deleted.
  if (dialog_) dialog_->deleteLater();
  // The hide timer goes on meanwhile: the controls may hide under the open dialog.
  auto* d = new vireo::Dialog(stateOf(this) ? static_cast<QWidget*>(stateOf(this)) : this);
  d->setObjectName(QStringLiteral("speedDialog"));
  d->setPanelColor(Qt::black);
  auto* column = new QVBoxLayout(d->panel());
  column->setContentsMargins(16, 16, 16, 12);
  column->setSpacing(4);
  QLabel* title = vireo::plainLabel(d->panel());
  title->setObjectName(QStringLiteral("speedTitle"));
  title->setText(QStringLiteral("Playback Speed"));
  title->setStyleSheet(QStringLiteral("color: white; font-size: 18px; font-weight: bold;"));
  column->addWidget(title);
  // The dialog belongs to the page, not to these controls: it may outlive them.
  QPointer<WindowsMovieControlsWidget> self(this);
  QPointer<vireo::Dialog> dp(d);
  SpeedLine* current = nullptr;
  for (const double rate : rates()) {
    auto* line = new SpeedLine(rate, qFuzzyCompare(rate, playbackRate), [self, dp](double r) {
      // The controls and the dialog can vanish independently, so each is tested on its own.
      if (self) self->_setSpeed(r);
      if (dp) dp->dismiss();
    }, d->panel());
    if (line->checked()) current = line;
    column->addWidget(line);
  }
  d->setOnDismissed([self, dp] {
    // Deletion is deferred because this callback runs on behalf of the dialog itself.
    if (dp) dp->deleteLater();
    // Controls that hid under the dialog: the keys wait on the overlay, and the speed
    // button has the focus again when they show.
    if (self && !self->panelVisible) {
      self->lastFocused_ = self->speed_;
      self->setFocus(Qt::OtherFocusReason);
    }
  });
  dialog_ = d;
  d->open();
  // Starts the arrows on the line of the current rate; with no matching line the focus is not set
  // here.
  if (current) current->setFocus(Qt::OtherFocusReason);
}

// Neither playbackRate nor the button's text is set here. Both follow from the engine's
// rateChanged.
void WindowsMovieControlsWidget::_setSpeed(double rate) {
  if (player) player->setRate(rate);
}

void WindowsMovieControlsWidget::place() {
  PlayerOverlay::place();
  if (!bottom_) return;
  // The bar takes the height its layout asks for and is pinned to the lower edge over the full
  // width.
  const int h = bottom_->sizeHint().height();
  bottom_->setGeometry(0, height() - h, width(), h);
}

void WindowsMovieControlsWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Full veil gives 255 * 0.38 = 96.9, cut to an alpha of 96; halfway through the fade it is 48.
  // The overlay paints this itself, so its child controls lie on top undimmed.
  p.fillRect(rect(), QColor(0, 0, 0, static_cast<int>(255 * kVeilPercent / 100.0 * veil_.value())));
}

// ---- series overlay

WindowsSeriesControlsWidget::WindowsSeriesControlsWidget(vireo::VideoPlayer* player, Poster poster,
                                                         QList<Season> seasons, std::optional<int> episode,
                                                         int season, QString videoId, QWidget* parent)
    : PlayerOverlay(player, parent),
      poster(std::move(poster)),
      seasons(std::move(seasons)),
      episode(episode),
      season(season),
      videoId(std::move(videoId)),
      fade_(1.0, this),
      effect_(new QGraphicsOpacityEffect(controls_)),
      bottom_(new QWidget(controls_)) {
  setObjectName(QStringLiteral("WindowsSeriesControlsWidget"));
  // The effect sits on the parent of the controls and fades them as one picture. The unlock panel
  // is a child of the overlay instead, so neither this opacity nor hiding the controls touches it.
  controls_->setGraphicsEffect(effect_);
  effect_->setOpacity(1.0);
  fade_.setOnChange([this](double v) {
    effect_->setOpacity(v);
    // Invisible controls take no taps.
    controls_->setVisible(v > 0.0 || panelVisible);
  });
  bottom_->setObjectName(QStringLiteral("bottomControls"));
  slider_->setParent(bottom_);
  time_ = vireo::plainLabel(bottom_);
  time_->setObjectName(QStringLiteral("timeLine"));
  time_->setTextFormat(Qt::RichText);  // only our own digits and colours go in
  time_->setStyleSheet(QStringLiteral("font-size: 14px;"));
  time_->setAlignment(Qt::AlignCenter);
  lock_ = new ActionButton(kLockOutline, 26, bottom_);
  lock_->setObjectName(QStringLiteral("lockButton"));
  lock_->setOnPressed([this] { _lockScreen(); });
  next_ = new ActionButton(kSkipNext, 28, bottom_);
  next_->setObjectName(QStringLiteral("nextButton"));
  next_->setOnPressed([this] { _goToNextEpisode(); });
  // The member has to be named through this, because the parameter of the same name was moved from
  // in the initialiser list.
  next_->setVisible(this->poster.type == QStringLiteral("serie"));
  watchKeys(lock_);
  watchKeys(next_);
  // Skips also count as use of the controls; they are drawn at the default icon size here.
  for (ActionButton* skip : {replay_, forward_}) {
    skip->setIconSize(vireo::kDefaultIconSize);
    // An addition to the handler the base set: that one does the skip, this one restarts the
    // timer.
    connect(skip, &ActionButton::pressed, this, [this] { initializeTimer(); });
  }

  auto* column = new QVBoxLayout(bottom_);
  column->setContentsMargins(16, 0, 16, 12);
  column->setSpacing(0);
  column->addWidget(slider_);
  column->addWidget(time_);
  column->addSpacing(8);
  auto* row = new QHBoxLayout();
  row->addStretch(1);
  row->addWidget(lock_);
  row->addSpacing(24);
  row->addWidget(next_);
  row->addStretch(1);
  column->addLayout(row);

  unlock_ = new UnlockPanel([this] { _unlockScreen(); }, this);
  unlock_->hide();

  if (player) {
    durationKnown_ = player->duration() > 0;
    connect(player, &vireo::VideoPlayer::positionChanged, this, [this] { refresh(); });
    connect(player, &vireo::VideoPlayer::durationChanged, this, [this] {
      durationKnown_ = true;
      refresh();
    });
  }
  // Has to come before refresh, which enables the next button from hasNext.
  _prepareNext();
  initializeTimer();
  refreshCommon();
  refresh();
}

// Minutes run on past an hour: 3725 s reads "62:05".
QString WindowsSeriesControlsWidget::_printDuration(std::optional<qint64> us) {
  if (!us) return QStringLiteral("00:00");
  const qint64 total = std::max<qint64>(0, *us) / 1000000;
  return two(total / 60) + QLatin1Char(':') + two(total % 60);
}

void WindowsSeriesControlsWidget::refresh() {
  const std::optional<qint64> d = durationKnown_ ? std::optional<qint64>(duration) : std::nullopt;
  time_->setText(QStringLiteral("<span style=\"color:#ffffff\">%1</span>"
                                "<span style=\"color:rgba(255,255,255,178)\"> / %2</span>")
                     .arg(_printDuration(position), _printDuration(d)));
  // Without a duration there is no scale to drag along, so the slider stays hidden until one is
  // known.
  slider_->setVisible(durationKnown_);
  next_->setEnabled(hasNext);
  place();
}

// Indices count from 0 and a missing episode counts as 0. In a season of 8, episode 7 gives 8,
// which is not below 8, so the next season's episode 0 is taken. If that season is empty or
// absent, hasNext stays false; seasons further on are not searched.
void WindowsSeriesControlsWidget::_prepareNext() {
  if (seasons.isEmpty()) return;
  const int e = episode.value_or(0);
  const int s = season;
  if (s < 0 || s >= seasons.size()) return;
  if (e + 1 < seasons.at(s).episodes.size()) {
    _updateNext(e + 1, s);
  } else if (s + 1 < seasons.size() && !seasons.at(s + 1).episodes.isEmpty()) {
    _updateNext(0, s + 1);
  }
}

void WindowsSeriesControlsWidget::_updateNext(int episodeIndex, int seasonIndex) {
  nextEpisodeIndex = episodeIndex;
  nextSeasonIndex = seasonIndex;
  hasNext = true;
}

void WindowsSeriesControlsWidget::setPanel(bool visible) {
  if (!visible) keepFocusOutOfHiddenControls();
  // Set before the fade starts, since the fade's callback reads it to decide whether the controls
  // stay visible. When hiding, that callback hides them once the opacity reaches 0.
  panelVisible = visible;
  if (visible) controls_->show();
  fade_.animateTo(visible ? 1.0 : 0.0, kFadeMs);
  if (visible) focusControls();
}

void WindowsSeriesControlsWidget::tapped() {
  // While locked, a tap brings up the padlock and leaves the controls hidden.
  if (isLocked) {
    showUnlockPanel();
    return;
  }
  setPanel(!panelVisible);
  initializeTimer();
}

void WindowsSeriesControlsWidget::hiddenKey() {
  if (isLocked) {
    showUnlockPanel();
    return;
  }
  setPanel(true);
  initializeTimer();
}

void WindowsSeriesControlsWidget::showUnlockPanel() {
  showUnlockIcon = true;
  unlock_->setGeometry(rect());
  unlock_->show();
  unlock_->raise();
  unlock_->setFocus(Qt::OtherFocusReason);
  // Another tap or key while the panel is up gives it a fresh 3 s.
  if (unlockTimer_) unlockTimer_->cancel();
  unlockTimer_ = vireo::Timer::singleShot(this, kUnlockMs, [this] {
    if (!isVisible()) return;
    showUnlockIcon = false;
    // The focus goes back to the overlay before the panel hides, so the next key arrives at
    // hiddenKey and can bring the panel up again.
    if (unlock_->hasFocus()) setFocus(Qt::OtherFocusReason);
    unlock_->hide();
  });
}

bool WindowsSeriesControlsWidget::unlockTimerActive() const { return unlockTimer_ && unlockTimer_->isActive(); }

void WindowsSeriesControlsWidget::hidePanel() {
  PlayerOverlay::hidePanel();
  setPanel(false);
}

void WindowsSeriesControlsWidget::_lockScreen() {
  // A hide left pending would fire while the screen is locked.
  if (hideTimer_) hideTimer_->cancel();
  isLocked = true;
  showUnlockIcon = false;
  keepFocusOutOfHiddenControls();
  // Cleared before the jump to 0, because the fade's callback would keep the controls visible
  // while this is true.
  panelVisible = false;
  // Locking hides the controls at once.
  fade_.jumpTo(0.0);
  controls_->hide();
  unlock_->hide();
}

void WindowsSeriesControlsWidget::_unlockScreen() {
  // Otherwise the panel's timer could still fire after the unlock.
  if (unlockTimer_) unlockTimer_->cancel();
  isLocked = false;
  showUnlockIcon = false;
  if (unlock_->hasFocus()) setFocus(Qt::OtherFocusReason);
  unlock_->hide();
  // Gives the focus back to the control that had it when the screen was locked, if it can still be
  // seen.
  setPanel(true);
  initializeTimer();
}

void WindowsSeriesControlsWidget::_goToNextEpisode() {
  if (!hasNext) return;
  // _updateNext stores its indices unchecked, so they are tested against the lists before use. A
  // bad index, an episode without sources or a missing navigator ends the call without any effect.
  if (nextSeasonIndex < 0 || nextSeasonIndex >= seasons.size()) return;
  const QList<Episode>& episodes = seasons.at(nextSeasonIndex).episodes;
  if (nextEpisodeIndex < 0 || nextEpisodeIndex >= episodes.size()) return;
  const QList<Source>& sources = episodes.at(nextEpisodeIndex).sources;
  if (sources.isEmpty()) return;
  vireo::State* s = stateOf(this);
  if (!s || !s->navigator()) return;
  // The page beneath stops its own player when this one covers it.
  s->navigator()->push(vireo::make<WindowsPlayerPage>(0, poster, 0, sources, videoId, nextEpisodeIndex,
                                                      nextSeasonIndex, seasons),
                       vireo::Transition::Default);
}

void WindowsSeriesControlsWidget::place() {
  PlayerOverlay::place();
  // The panel follows the overlay's size even while hidden, so it covers the video fully when it
  // is shown.
  if (unlock_) unlock_->setGeometry(rect());
  if (!bottom_) return;
  const int h = bottom_->sizeHint().height();
  bottom_->setGeometry(0, height() - h, width(), h);
}
