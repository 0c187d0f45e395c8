/*
 * Draws and drives the player's on-screen controls. PlayerSlider turns mouse and step input into
 * values, reporting drags through one callback and finished changes through another.
 * PlayerControls::build creates the widgets and connects them to the page's actions, and layout
 * places them for a given rectangle. Values set from outside only repaint, so showing a position
 * does not trigger a seek.
 */
#include "player/player_controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include <vireo/label.h>

#include "Components/action_button.h"
#include "Components/icons.h"

namespace {
constexpr double kInset = 8;  // room for the thumb at both ends
}

PlayerSlider::PlayerSlider(QColor played, QColor rest, QWidget* parent)
    : vireo::Control(parent), played_(played), rest_(rest) {
  setMinimumHeight(24);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
}

void PlayerSlider::setRange(qint64 max) {
  // Set again on every rebuild of the player (each position): the same range repaints nothing.
  max = std::max<qint64>(1, max);
  // The floor of 1 above keeps paintEvent from dividing by zero when the length is 0.
  if (max == max_) return;
  max_ = max;
  update();
}

// Stores the value unclamped and calls no callback; paintEvent and step do the clamping.
void PlayerSlider::setValue(qint64 v) {
  if (v == value_) return;
  value_ = v;
  update();
}

// Returns true only when the value moved. With a range of 95000 and a step of 10000, going up from
// 90000 stops at 95000, and the next step returns false. A step is complete at once, so only the
// change-end callback runs.
bool PlayerSlider::step(int direction) {
  if (step_ <= 0 || dragging_) return false;
  const qint64 v = std::clamp<qint64>(value_ + direction * step_, 0, max_);
  // At an end the arrow goes on to the next control.
  if (v == value_) return false;
  value_ = v;
  update();
  if (onChangeEnd_) onChangeEnd_(value_);
  return true;
}

// Maps a widget x to a value between the insets. At width 216 the span is 200, so x = 108 gives
// 0.5, or 50 in a range of 100. Positions outside the track clamp to 0 or the maximum, and the
// minimum span of 1 avoids dividing by zero in a very narrow widget.
qint64 PlayerSlider::valueAt(double x) const {
  const double span = std::max(1.0, width() - 2 * kInset);
  const double f = std::clamp((x - kInset) / span, 0.0, 1.0);
  return static_cast<qint64>(std::floor(f * static_cast<double>(max_)));
}

void PlayerSlider::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const double cy = height() / 2.0;
  const double track = (hover_ || dragging_) ? 5 : 4;
  const double span = std::max(1.0, width() - 2 * kInset);
  // The value may lie outside the range, for instance after the range shrank, so the fraction is
  // clamped.
  const double f = std::clamp(static_cast<double>(value_) / static_cast<double>(max_), 0.0, 1.0);
  // The thumb moves in whole pixels: the picture changes only when it does.
  const double x = std::round(kInset + f * span);
  const double r = dragging_ ? 8 : (hover_ ? 7 : 6);
  // Lists the state the drawing depends on: thumb position, track height, radius and focus.
  // Anything new that changes the picture belongs here too. Hovering at 50 of 100 in a width of
  // 216 without focus gives "108/5/7/0".
  const QString look = QStringLiteral("%1/%2/%3/%4").arg(x).arg(track).arg(r).arg(int(hasFocus()));
  layer_.paint(p, this, look, [&](QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(rest_);
    p.drawRoundedRect(QRectF(kInset, cy - track / 2, span, track), track / 2, track / 2);
    p.setBrush(played_);
    p.drawRoundedRect(QRectF(kInset, cy - track / 2, x - kInset, track), track / 2, track / 2);
    p.setBrush(QColor(0, 0, 0, 60));
    // A faint shadow, one pixel lower and larger, drawn before the white thumb so that only its
    // rim shows.
    p.drawEllipse(QPointF(x, cy + 1), r + 1, r + 1);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(x, cy), r, r);
    if (hasFocus()) vireo::paintFocusRing(p, rect(), height() / 2.0);
  });
}

void PlayerSlider::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return vireo::Control::mousePressEvent(e);
  dragging_ = true;
  value_ = valueAt(e->position().x());
  update();
  e->accept();
  // Runs last, once value and drag state are settled, and even if the press left the value
  // unchanged.
  if (onChanged_) onChanged_(value_);
}

void PlayerSlider::mouseMoveEvent(QMouseEvent* e) {
  if (!dragging_) return vireo::Control::mouseMoveEvent(e);
  const qint64 v = valueAt(e->position().x());
  e->accept();
  // Moves within the same value are swallowed, so the callback sees only real changes.
  if (v == value_) return;
  value_ = v;
  update();
  if (onChanged_) onChanged_(value_);
}

void PlayerSlider::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !dragging_) return vireo::Control::mouseReleaseEvent(e);
  // Cleared before the callback, so a handler already finds the drag over. The end is reported
  // even without movement, which makes a plain click count as a finished change.
  dragging_ = false;
  value_ = valueAt(e->position().x());
  update();
  e->accept();
  if (onChangeEnd_) onChangeEnd_(value_);
}

void PlayerSlider::enterEvent(QEnterEvent* e) {
  hover_ = true;
  update();
  vireo::Control::enterEvent(e);
}

void PlayerSlider::leaveEvent(QEvent* e) {
  hover_ = false;
  update();
  vireo::Control::leaveEvent(e);
}

void GradientPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  layer_.paint(p, this, QString(), [&](QPainter& p) {
    // Runs upwards from the bottom edge: black at 204 of 255, or 80 percent, behind the buttons,
    // fading to clear at the top.
    QLinearGradient g(0, height(), 0, 0);
    g.setColorAt(0, QColor(0, 0, 0, 204));
    g.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(rect(), g);
  });
}

// Every widget descends from page, which therefore owns them through Qt's parent rule; the
// returned struct only points at them and must not be used after the page is gone.
PlayerControls PlayerControls::build(QWidget* page, Actions actions) {
  PlayerControls c;
  c.root = new QWidget(page);
  c.root->setObjectName(QStringLiteral("controls"));

  c.back = new ActionButton(icons::kArrowBack, 26, c.root);
  c.back->setObjectName(QStringLiteral("backButton"));
  c.back->setBackground(QColor(0, 0, 0, 128));
  c.back->setOnPressed(std::move(actions.back));

  c.bottom = new GradientPanel(c.root);
  c.bottom->setObjectName(QStringLiteral("bottomControls"));
  auto* column = new QVBoxLayout(c.bottom);
  // The tall top margin is part of the panel's size hint and gives the gradient room to fade above
  // the controls.
  column->setContentsMargins(24, 96, 24, 16);
  column->setSpacing(4);

  auto* timeRow = new QHBoxLayout();
  timeRow->setSpacing(14);
  const QString timeStyle = QStringLiteral("color: white; font-size: 12px;");
  c.positionText = vireo::plainLabel(c.bottom);
  c.positionText->setObjectName(QStringLiteral("positionText"));
  c.positionText->setStyleSheet(timeStyle);
  c.durationText = vireo::plainLabel(c.bottom);
  c.durationText->setObjectName(QStringLiteral("durationText"));
  c.durationText->setStyleSheet(timeStyle);
  c.progress = new PlayerSlider(QColor(229, 9, 20), QColor(255, 255, 255, 77), c.bottom);
  c.progress->setObjectName(QStringLiteral("progressSlider"));
  c.progress->setStep(10000);
  c.progress->setOnChanged(std::move(actions.seekMoved));
  c.progress->setOnChangeEnd(std::move(actions.seekEnded));
  timeRow->addWidget(c.positionText);
  // The stretch factor gives the slider all the width the two time texts leave.
  timeRow->addWidget(c.progress, 1);
  timeRow->addWidget(c.durationText);
  column->addLayout(timeRow);

  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(6);
  c.playPause = new ActionButton(icons::kPlayArrow, 28, c.bottom);
  c.playPause->setObjectName(QStringLiteral("playPauseButton"));
  c.playPause->setOnPressed(std::move(actions.playPause));
  c.volumeIcon = vireo::plainLabel(c.bottom);
  c.volumeIcon->setObjectName(QStringLiteral("volumeIcon"));
  c.volumeIcon->setFont(icons::font(22));
  c.volumeIcon->setStyleSheet(QStringLiteral("color: white;"));
  c.volumeIcon->setFixedWidth(30);
  c.volumeIcon->setAlignment(Qt::AlignCenter);
  c.volumeSlider = new PlayerSlider(Qt::white, QColor(255, 255, 255, 77), c.bottom);
  c.volumeSlider->setObjectName(QStringLiteral("volumeSlider"));
  c.volumeSlider->setFixedWidth(100);
  c.volumeSlider->setRange(100);
  c.volumeSlider->setValue(100);
  c.volumeSlider->setStep(5);
  // Copied here and moved on the next line, so the order matters. Both hooks are needed: dragging
  // reports through the first, while arrow steps report only through the second.
  c.volumeSlider->setOnChanged(actions.volume);
  c.volumeSlider->setOnChangeEnd(std::move(actions.volume));

  // One button per menu; each opens its menu by name.
  auto menuButton = [&](char16_t icon, const char* name, const char* menu) {
    auto* b = new ActionButton(icon, 24, c.bottom);
    b->setObjectName(QString::fromLatin1(name));
    // Copies actions.menu because several buttons share it; moving it would leave the later ones
    // without a handler.
    b->setOnPressed([open = actions.menu, which = QString::fromLatin1(menu)] { open(which); });
    return b;
  };
  c.audioButton = menuButton(icons::kAudiotrack, "audioButton", "audio");
  c.subtitleButton = menuButton(icons::kSubtitles, "subtitleButton", "subtitle");
  c.videoButton = menuButton(icons::kHd, "videoTrackButton", "video");
  c.speedButton = menuButton(icons::kSpeed, "speedButton", "speed");
  c.fullScreenButton = new ActionButton(icons::kFullscreen, 26, c.bottom);
  c.fullScreenButton->setObjectName(QStringLiteral("fullScreenButton"));
  c.fullScreenButton->setOnPressed(std::move(actions.fullScreen));

  buttons->addWidget(c.playPause);
  buttons->addSpacing(4);
  buttons->addWidget(c.volumeIcon);
  buttons->addWidget(c.volumeSlider);
  // Takes up the spare width, pushing the menus and full-screen button to the right.
  buttons->addStretch(1);
  auto* trackMenus = new QHBoxLayout();
  trackMenus->setSpacing(12);
  trackMenus->addWidget(c.audioButton);
  trackMenus->addWidget(c.subtitleButton);
  trackMenus->addWidget(c.videoButton);
  buttons->addLayout(trackMenus);
  buttons->addSpacing(12);
  buttons->addWidget(c.speedButton);
  buttons->addWidget(c.fullScreenButton);
  column->addLayout(buttons);
  return c;
}

void PlayerControls::layout(const QRect& r) const {
  if (!root) return;
  root->setGeometry(r);
  back->move(16, 16);
  // The panel is as tall as its content asks and sits on the bottom edge: with a height of 720 and
  // a hint of 170 it starts at y = 550. Child positions are relative to root, so the offset of r
  // is applied only once, above.
  const int h = bottom->sizeHint().height();
  bottom->setGeometry(0, r.height() - h, r.width(), h);
}
