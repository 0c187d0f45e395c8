/*
 * Shows six rows, the first three with values that can be stepped, and keeps those values in
 * Preferences. SettingsState owns the numbers: initSettings reads them, initState builds the rows
 * from them, and arrow taps or remote keys change them through step, which stores the new value
 * and calls setState. build then copies the values and the focused row into the rows, which only
 * display what they are given and report taps through callbacks. SettingSwatch paints the round
 * colour sample and fades from one colour to the next.
 */
#include "settings/settings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

#include <vireo/blur.h>
#include <vireo/curves.h>
#include <vireo/focus.h>
#include <vireo/frames.h>
#include <vireo/label.h>
#include <vireo/navigator.h>
#include <vireo/paint.h>
#include <vireo/preferences.h>

#include "account/account_page.h"
#include "Components/glyph.h"
#include "settings/contact.h"
#include "settings/privacy.h"

namespace {

constexpr int kRowHeight = 68;
constexpr int kSwatchMs = 250;
// Must match the length of rows(): handleKey stops Down at kRowCount - 1, and build uses the same
// index to pick the selected row.
constexpr int kRowCount = 6;

constexpr char32_t kSettingsGlyph = 0xe8b8;
constexpr char32_t kTextFieldsGlyph = 0xe262;
constexpr char32_t kTextFormatGlyph = 0xe165;
constexpr char32_t kColorFillGlyph = 0xe23a;
constexpr char32_t kLockGlyph = 0xe897;
constexpr char32_t kEmailGlyph = 0xe0be;
constexpr char32_t kInfoGlyph = 0xe88e;
constexpr char32_t kArrowLeftGlyph = 0xe314;
constexpr char32_t kArrowRightGlyph = 0xe315;

// Blends each channel on its own, alpha included, and rounds to the nearest whole number: from 0
// to 255 at t = 0.25 gives 63.75, so 64. t is expected to lie in 0..1.
QColor mix(const QColor& a, const QColor& b, double t) {
  auto ch = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
  return QColor(ch(a.red(), b.red()), ch(a.green(), b.green()), ch(a.blue(), b.blue()), ch(a.alpha(), b.alpha()));
}

// An arrow the pointer can tap; the keys reach it through its row.
class Arrow : public TapArea {
 public:
  Arrow(char32_t glyph, std::function<void()> tap, QWidget* parent) : TapArea(parent), glyph_(glyph) {
    setFixedSize(34, 34);
    onTap = std::move(tap);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The 34 px square less 3 px on each side leaves a 28 px icon, while the whole square takes
    // the tap.
    vireo::paintIcon(p, QRectF(rect()).adjusted(3, 3, -3, -3), glyph_, Qt::white);
  }

 private:
  char32_t glyph_;
};

}  // namespace

namespace settings {

// Built on the first call and shared from then on. The clamps to 0..10 in SettingColorWidget and
// the count of twelve backgrounds both rely on eleven entries here.
const QList<QColor>& colorTable() {
  static const QList<QColor> table{
      QColor(0, 0, 0),          QColor(255, 255, 255), QColor(0xF4, 0x43, 0x36), QColor(0x4C, 0xAF, 0x50),
      QColor(0x21, 0x96, 0xF3), QColor(0xFF, 0xEB, 0x3B), QColor(0xFF, 0x98, 0x00), QColor(0x79, 0x55, 0x48),
      QColor(0x9C, 0x27, 0xB0), QColor(0xE9, 0x1E, 0x63), QColor(0x00, 0x96, 0x88)};
  return table;
}

// Backgrounds are shifted by one against colorTable: 1 is its entry 0 and 11 its entry 10. An
// index outside the range gives the same transparent colour as 0.
QColor backgroundColor(int index) {
  if (index <= 0 || index >= kBackgroundCount) return QColor(0, 0, 0, 0);
  return colorTable()[index - 1];
}

}  // namespace settings

// What is painted is a blend of from_ and to_ by fade_, which runs from 0 to 1. The picture flag
// switches at once; only the colour fades.
class SettingSwatch : public QWidget {
 public:
  explicit SettingSwatch(QWidget* parent) : QWidget(parent), fade_(1.0, this) {
    setFixedSize(30, 30);
    fade_.setOnChange([this](double) { update(); });
    picture_.setAsset(QString::fromLatin1(settings::kTransparentPicture));
  }
  void set(const QColor& c, bool picture, bool animate) {
    // The same target again changes nothing, so a fade already under way runs on undisturbed.
    if (c == to_ && picture == picture_on_) return;
    // Must come before to_ and fade_ change, because shown() reads both. A fade cut short half way
    // from black to white thus goes on from mid grey instead of jumping.
    from_ = shown();
    to_ = c;
    picture_on_ = picture;
    if (animate) {
      fade_.jumpTo(0.0);
      fade_.animateTo(1.0, kSwatchMs, vireo::curves::linear);
    } else {
      // At 1.0 the blend is exactly to_, so the new colour appears without a fade.
      fade_.jumpTo(1.0);
    }
    update();
  }
  // The colour being moved to, even in the middle of a fade; shownColor() of the rows returns
  // this.
  QColor target() const { return to_; }
  bool picture() const { return picture_on_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath circle;
    circle.addEllipse(r);
    p.setClipPath(circle);
    // The picture lies under the colour. When background 0 is chosen, the old colour fades to
    // transparent and uncovers it.
    if (picture_on_) picture_.paint(p, r, vireo::ImageFit::Cover, this);
    p.fillRect(r, shown());
    // The ring's 1 px line is centred on the circle's edge, so the clip would cut off its outer
    // half. The 1 px inset of r leaves room for it.
    p.setClipping(false);
    p.setPen(QPen(QColor(255, 255, 255, 140), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(r);
  }

 private:
  QColor shown() const { return mix(from_, to_, fade_.value()); }
  vireo::AnimatedValue fade_;
  vireo::ImagePainter picture_;
  QColor from_ = QColor(0, 0, 0, 0);
  QColor to_ = QColor(0, 0, 0, 0);
  bool picture_on_ = false;
};

SettingRow::SettingRow(QString title, QString subtitle, char32_t icon, QWidget* parent)
    : QWidget(parent),
      icon_(icon),
      title_(vireo::plainLabel(title, this)),
      subtitle_(vireo::plainLabel(subtitle, this)) {
  setFixedHeight(kRowHeight);
  title_->setObjectName(QStringLiteral("rowTitle"));
  title_->setStyleSheet(QStringLiteral("color: white; font-size: 15px; font-weight: 700;"));
  subtitle_->setObjectName(QStringLiteral("rowSubtitle"));
  subtitle_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,170); font-size: 11px;"));
  // addStepper casts layout() back to this type, so the row's layout has to stay a QHBoxLayout.
  auto* l = new QHBoxLayout(this);
  l->setContentsMargins(16, 6, 12, 6);
  l->setSpacing(14);
  l->addWidget(makeGlyph(icon_, 26, Qt::white, this));
  auto* texts = new QVBoxLayout();
  texts->setSpacing(2);
  texts->addStretch(1);
  texts->addWidget(title_);
  texts->addWidget(subtitle_);
  texts->addStretch(1);
  // The texts take all the spare width, which pushes whatever addStepper appends to the right end.
  l->addLayout(texts, 1);
}

void SettingRow::setSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  update();
}

QString SettingRow::title() const { return title_->text(); }
QString SettingRow::subtitle() const { return subtitle_->text(); }

// Called from the constructors of the rows with a value, once that value's widget exists. The
// order of the three addWidget calls is the order on screen.
void SettingRow::addStepper(QWidget* value) {
  auto* l = static_cast<QHBoxLayout*>(layout());
  // onStep_ is looked up at the time of the tap, so setOnStep may be called after the arrows are
  // made, as initState does. Until then a tap does nothing.
  left_ = new Arrow(kArrowLeftGlyph, [this] { if (onStep_) onStep_(-1); }, this);
  left_->setObjectName(QStringLiteral("leftArrow"));
  right_ = new Arrow(kArrowRightGlyph, [this] { if (onStep_) onStep_(1); }, this);
  right_->setObjectName(QStringLiteral("rightArrow"));
  l->addWidget(left_);
  l->addWidget(value, 0, Qt::AlignCenter);
  l->addWidget(right_);
}

void SettingRow::paintEvent(QPaintEvent*) {
  if (!selected_) return;
  QPainter p(this);
  // highlight() is virtual: rows with a value get solid black, SettingWidget rows a half
  // transparent one.
  p.fillRect(rect(), highlight());
}

// A tap counts when the left button is released inside the row, so dragging off the row cancels
// it. Without an onTap_ the event goes on to QWidget.
void SettingRow::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) {
    e->accept();
    onTap_();
    return;
  }
  QWidget::mouseReleaseEvent(e);
}

SettingSizeWidget::SettingSizeWidget(bool selected, QString title, QString subtitle, char32_t icon, int value,
                                     QWidget* parent)
    : SettingRow(std::move(title), std::move(subtitle), icon, parent),
      value_(value),
      number_(vireo::plainLabel(QString::number(value), this)) {
  number_->setObjectName(QStringLiteral("value"));
  number_->setAlignment(Qt::AlignCenter);
  // A fixed width keeps the arrows in place when the number goes from one digit to two, as from 9
  // to 10.
  number_->setFixedWidth(30);
  number_->setStyleSheet(QStringLiteral("color: white; font-size: 16px; font-weight: 700;"));
  addStepper(number_);
  setSelected(selected);
}

void SettingSizeWidget::setValue(int value) {
  value_ = value;
  number_->setText(QString::number(value));
}

QString SettingSizeWidget::shownValue() const { return number_->text(); }

SettingColorWidget::SettingColorWidget(int value, bool selected, QWidget* parent)
    : SettingRow(QStringLiteral("Subtitle color"), QStringLiteral("Subtitle text color"), kTextFormatGlyph, parent),
      value_(value),
      swatch_(new SettingSwatch(this)) {
  addStepper(swatch_);
  // The first colour is set without a fade. Only the table index is clamped; value() still returns
  // the number passed in.
  swatch_->set(settings::colorTable()[std::clamp(value, 0, 10)], false, false);
  setSelected(selected);
}

void SettingColorWidget::setValue(int value) {
  value_ = value;
  swatch_->set(settings::colorTable()[std::clamp(value, 0, 10)], false, true);
}

QColor SettingColorWidget::shownColor() const { return swatch_->target(); }

SettingBackgroundWidget::SettingBackgroundWidget(int value, bool selected, QWidget* parent)
    : SettingRow(QStringLiteral("Subtitle background color"), QStringLiteral("Subtitle text background color"),
                 kColorFillGlyph, parent),
      value_(value),
      swatch_(new SettingSwatch(this)) {
  addStepper(swatch_);
  // Index 0 pairs the transparent colour with the picture; the other indexes show a plain colour.
  swatch_->set(settings::backgroundColor(value), value == 0, false);
  setSelected(selected);
}

void SettingBackgroundWidget::setValue(int value) {
  value_ = value;
  swatch_->set(settings::backgroundColor(value), value == 0, true);
}

QColor SettingBackgroundWidget::shownColor() const { return swatch_->target(); }
bool SettingBackgroundWidget::showsPicture() const { return swatch_->picture(); }

SettingWidget::SettingWidget(bool selected, QString title, QString subtitle, char32_t icon, std::function<void()> tap,
                             QWidget* parent)
    : SettingRow(std::move(title), std::move(subtitle), icon, parent) {
  // An empty tap, as the version row passes, leaves the row without a handler and without the hand
  // cursor.
  if (tap) {
    setOnTap(std::move(tap));
    setCursor(Qt::PointingHandCursor);
  }
  setSelected(selected);
}

vireo::State* Settings::createState() const { return new SettingsState(); }

std::shared_ptr<const vireo::Screen> settingsRouteBuilder() { return vireo::make<Settings>(); }

SettingsState::SettingsState() : focusNode(new vireo::FocusNode(this, QStringLiteral("settings"))) {}

// The positions here are the numbers used by focusedRow, step and the tap handlers: 0 to 2 hold
// values, 3 is privacy, 4 contact and 5 the version. Reordering the list means changing those too.
QList<SettingRow*> SettingsState::rows() const {
  return {sizeRow_, colorRow_, backgroundRow_, privacyRow_, contactRow_, versionRow_};
}

void SettingsState::initState() {
  // Comes first because the value rows take size, color and background in their constructors.
  initSettings();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  page_ = new account::AccountPage(this, focusNode);
  page_->background()->setVeil(0.0);
  page_->setOnKey([this](const vireo::KeyEvent& k) { return handleKey(k); });
  layout->addWidget(page_);
  QVBoxLayout* column = page_->panelLayout();
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* header = new QWidget(page_->panel());
  header->setObjectName(QStringLiteral("header"));
  header->setFixedHeight(80);
  // The #header selector keeps the dark fill on this widget; a bare rule would also apply to the
  // labels inside it.
  header->setStyleSheet(QStringLiteral("#header { background: rgba(0,0,0,90); }"));
  auto* hl = new QHBoxLayout(header);
  hl->setContentsMargins(16, 0, 16, 0);
  hl->setSpacing(12);
  hl->addWidget(makeGlyph(kSettingsGlyph, 28, Qt::white, header));
  QLabel* title = vireo::plainLabel(QStringLiteral("Settings"), header);
  title->setObjectName(QStringLiteral("title"));
  title->setStyleSheet(QStringLiteral("color: white; font-size: 20px; font-weight: 800;"));
  hl->addWidget(title, 1);
  column->addWidget(header);
  column->addSpacing(10);

  QWidget* panel = page_->panel();
  sizeRow_ = new SettingSizeWidget(false, QStringLiteral("Subtitle size"), QStringLiteral("Subtitle text size"),
                                   kTextFieldsGlyph, size, panel);
  colorRow_ = new SettingColorWidget(color, false, panel);
  backgroundRow_ = new SettingBackgroundWidget(background, false, panel);
  privacyRow_ = new SettingWidget(
      false, QStringLiteral("Privacy Policy"), QStringLiteral("Privacy Policy/Terms and Conditions "), kLockGlyph,
      [this] {
        // The row has to be focused before the call, since _goToPrivacyPolicy returns unless
        // focusedRow is 3. The tap thereby moves the highlight as well.
        setState([&] { focusedRow = 3; });
        _goToPrivacyPolicy();
      },
      panel);
  contactRow_ = new SettingWidget(
      false, QStringLiteral("Contact us"), QStringLiteral("support and report bugs"), kEmailGlyph,
      [this] {
        // Focus moves first here too: _goToContactUs returns unless focusedRow is 4.
        setState([&] { focusedRow = 4; });
        _goToContactUs();
      },
      panel);
  versionRow_ = new SettingWidget(false, QStringLiteral("Version"), QStringLiteral("2.3"), kInfoGlyph, {}, panel);
  const QList<SettingRow*> all = rows();
  for (int i = 0; i < all.size(); ++i) {
    all[i]->setObjectName(QStringLiteral("row%1").arg(i));
    // Only the first three rows have arrows, and i is passed on as the row number that step
    // switches on.
    if (i < 3) {
      all[i]->setOnStep([this, i](int d) { step(i, d); });
    }
    column->addWidget(all[i]);
  }
  column->addStretch(1);
  // Selects the focused row for the first time. The setState in initSettings cannot do this, as
  // the rows do not exist when it runs.
  build();

  afterFrame([this] {
        focusNode->requestFocus();
});
}

void SettingsState::initSettings() {
  vireo::Preferences& prefs = vireo::Preferences::instance();
  // A stored value outside its range (a hand-edited file) is brought into it, so the
  // tables are never read past their ends.
  const std::optional<qint64> s = prefs.getInt(settings::kSizeKey);
  if (!s) return;
  // Clamped while still 64 bits wide, so a huge number is limited rather than cut down by the
  // cast. A stored 100 becomes 45, a stored 2 becomes 5.
  size = static_cast<int>(std::clamp<qint64>(*s, settings::kMinSize, settings::kMaxSize));
  const std::optional<qint64> c = prefs.getInt(settings::kColorKey);
  if (!c) return;
  color = static_cast<int>(std::clamp<qint64>(*c, 0, settings::colorTable().size() - 1));
  const std::optional<qint64> b = prefs.getInt(settings::kBackgroundKey);
  if (!b) return;
  background = static_cast<int>(std::clamp<qint64>(*b, 0, settings::kBackgroundCount - 1));
  setState();
}

void SettingsState::build() {
  // initSettings calls setState before initState has made the rows. sizeRow_ is the first one
  // created, so null here means there is nothing to fill yet.
  if (!sizeRow_) return;
  sizeRow_->setValue(size);
  // setValue asks for a fade, so it is called only when the number has changed; moving the focus
  // leaves the swatches alone.
  if (colorRow_->value() != color) colorRow_->setValue(color);
  if (backgroundRow_->value() != background) backgroundRow_->setValue(background);
  const QList<SettingRow*> all = rows();
  for (int i = 0; i < all.size(); ++i) all[i]->setSelected(i == focusedRow);
}

// Changes one value, stores it and asks for a rebuild. It does not touch focusedRow, so tapping an
// arrow in another row leaves the highlight where it is.
void SettingsState::step(int row, int direction) {
  vireo::Preferences& prefs = vireo::Preferences::instance();
  const int colors = static_cast<int>(settings::colorTable().size());
  switch (row) {
    case 0:
      // Size stops at its ends, 5 and 45, whereas the two colour rows wrap round.
      if (direction > 0 && size < settings::kMaxSize) ++size;
      if (direction < 0 && size > settings::kMinSize) --size;
      prefs.setInt(settings::kSizeKey, size);
      break;
    case 1:
      // Adding colors keeps the sum from going negative on a left step: from 0, (0 - 1 + 11) % 11
      // is 10. A right step from 10 gives 22 % 11, which is 0.
      color = (color + direction + colors) % colors;
      prefs.setInt(settings::kColorKey, color);
      break;
    case 2:
      // The same wrap over twelve entries: left from 0 gives 11, and right from 11 gives 0.
      background = (background + direction + settings::kBackgroundCount) % settings::kBackgroundCount;
      prefs.setInt(settings::kBackgroundKey, background);
      break;
    default:
      // Rows 3 to 5 have no value, so Left and Right store nothing there.
      return;
  }
  setState();
}

void SettingsState::_goToPrivacyPolicy() {
  // Does nothing unless the privacy row is focused and this screen is on top of the navigator. The
  // last test keeps a second tap or key from pushing the page twice.
  if (focusedRow != 3 || !navigator() || navigator()->topState() != this) return;
  navigator()->push(vireo::make<Privacy>(), vireo::Transition::ZeroLength);
}

void SettingsState::_goToContactUs() {
  // The same conditions as for the privacy page, with row 4.
  if (focusedRow != 4 || !navigator() || navigator()->topState() != this) return;
  navigator()->push(vireo::make<Contact>(), vireo::Transition::ZeroLength);
}

// Returns false for keys that takeRemoteKey turns down and true for the rest, including those the
// switch has no case for.
bool SettingsState::handleKey(const vireo::KeyEvent& k) {
  if (!account::takeRemoteKey(k)) return false;
  switch (k.androidKeyCode) {
    case vireo::tvkeys::kUp:
      // The focus stops at the first and last row and does not wrap.
      if (focusedRow > 0) --focusedRow;
      break;
    case vireo::tvkeys::kDown:
      if (focusedRow < kRowCount - 1) ++focusedRow;
      break;
    case vireo::tvkeys::kLeft:
      step(focusedRow, -1);
      break;
    case vireo::tvkeys::kRight:
      step(focusedRow, 1);
      break;
    case vireo::tvkeys::kCentre:
      // Holding the key down opens a page once. The arrow keys have no such test, so holding Left
      // or Right runs through the values.
      if (k.isRepeat) break;
      if (focusedRow == 3) _goToPrivacyPolicy();
      if (focusedRow == 4) _goToContactUs();
      break;
    default:
      break;
  }
  setState();
  return true;
}
