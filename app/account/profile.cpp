/*
 * Shows a panel with the user's picture, name and five menu rows, driven by the remote's keys or
 * by the mouse. getLogged() copies the stored user values into fields inside setState(), and
 * build() turns those fields into widgets; the rows are made anew only when their content changes,
 * else just re-marked. Both input paths meet in the same action methods, which check selected
 * first, so the cursor must be set before they are called. The info flag swaps the menu for
 * read-only rows in the same layout, and going back then returns to the menu before leaving the
 * screen.
 */
#include "account/profile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <vireo/frames.h>
#include <vireo/label.h>
#include <vireo/navigator.h>
#include <vireo/preferences.h>

#include "account/account_page.h"
#include "account/edit.h"
#include "account/password.h"
#include "account/subscriptions.h"
#include "account/user_session.h"

using namespace account;

namespace {

namespace glyph {
// Code points of Unicode's private-use area: they mean something only in the font paintIcon()
// draws them with.
constexpr char32_t person = 0xe7fd;
constexpr char32_t edit = 0xe3c9;
constexpr char32_t star = 0xe838;
constexpr char32_t starBorder = 0xe83a;
constexpr char32_t lock = 0xe897;
constexpr char32_t logout = 0xe9ba;
constexpr char32_t mail = 0xe158;
}  // namespace glyph

// The user's picture: the one at "IMAGE_USER", and the app's own until that one is there.
// Its glow needs room around the 50 px picture.
class Avatar : public QWidget {
 public:
  static constexpr int kPicture = 50;
  static constexpr int kGlow = 8;
  explicit Avatar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("avatar"));
    // 50 + 2 * 8 = 66 px a side; picture() takes the 8 px off again, which gives the square (8, 8,
    // 50, 50).
    setFixedSize(kPicture + 2 * kGlow, kPicture + 2 * kGlow);
    fallback_.setAsset(QString::fromLatin1(kProfilePicture));
  }
  QRect picture() const { return rect().adjusted(kGlow, kGlow, -kGlow, -kGlow); }
  void setAddress(const QString& url) {
    // Every key rebuilds the page: the same address leaves the picture as it is.
    if (url == address_) return;
    address_ = url;
    // A fresh painter drops the old picture, so after a log-out the fallback is drawn again.
    if (url.isEmpty()) network_ = vireo::ImagePainter();
    else network_.setSource(url);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(picture());
    vireo::paintShadow(p, box, 5, QColor(255, 255, 255, 90), kGlow);
    if (!network_.paintRounded(p, box, 5, vireo::ImageFit::Cover, this))
      fallback_.paintRounded(p, box, 5, vireo::ImageFit::Cover, this);
  }

 private:
  QString address_;
  vireo::ImagePainter network_;
  vireo::ImagePainter fallback_;
};

}  // namespace

vireo::State* Profile::createState() const { return new ProfileState(); }

ProfileItemWidget::ProfileItemWidget(bool selected, QString title, QString subtitle, char32_t icon,
                                     std::function<void()> onTap, QWidget* parent)
    : QWidget(parent),
      selected_(selected),
      title_(std::move(title)),
      subtitle_(std::move(subtitle)),
      icon_(icon),
      onTap_(std::move(onTap)) {
  setFixedHeight(56);
  // A row without a tap handler is plain information: it keeps the normal cursor, and
  // mouseReleaseEvent() leaves its clicks to the base class.
  if (onTap_) setCursor(Qt::PointingHandCursor);
}

void ProfileItemWidget::setSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  update();
}

void ProfileItemWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (selected_) p.fillRect(rect(), QColor(0, 0, 0, 128));
  // Centred in the 56 px row: (56 - 27) / 2 puts the icon's top at 14.5.
  vireo::paintIcon(p, QRectF(14, (height() - 27) / 2.0, 27, 27), icon_, Qt::white);
  const qreal x = 56;
  // Text starts at 56 and stops 10 px before the right edge: 194 px in a row 260 wide. Longer text
  // is elided to that width.
  const qreal w = width() - x - 10;
  QFont f = font();
  f.setPixelSize(11);
  f.setWeight(QFont::DemiBold);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRectF(x, 10, w, 18), Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetrics(f).elidedText(title_, Qt::ElideRight, static_cast<int>(w)));
  f.setPixelSize(10);
  f.setWeight(QFont::Normal);
  p.setFont(f);
  p.setPen(QColor(255, 255, 255, 160));
  p.drawText(QRectF(x, 29, w, 16), Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetrics(f).elidedText(subtitle_, Qt::ElideRight, static_cast<int>(w)));
}

void ProfileItemWidget::mouseReleaseEvent(QMouseEvent* e) {
  // A press that is dragged off the row and released outside does nothing.
  if (onTap_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
    // Accepted before the handler runs, and nothing of the row is touched afterwards: the tap can
    // lead to build() replacing the rows, this one included.
    e->accept();
    onTap_();
    return;
  }
  QWidget::mouseReleaseEvent(e);
}

ProfileState::ProfileState() : keyListenerFocusNode(new vireo::FocusNode(this, QStringLiteral("profile"))) {}

// Builds the fixed widgets once; later builds replace just the rows inside the menu. The rows'
// layout must exist before getLogged(), whose setState() leads to build().
void ProfileState::initState() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  page_ = new AccountPage(this, keyListenerFocusNode);
  page_->setOnKey([this](const vireo::KeyEvent& k) { return handleKey(k); });
  layout->addWidget(page_);
  QVBoxLayout* column = page_->panelLayout();
  column->setContentsMargins(0, 24, 0, 0);
  column->setSpacing(12);
  auto* header = new QWidget(page_->panel());
  auto* hl = new QHBoxLayout(header);
  // 8 px here plus the avatar's own 8 px of glow put the picture's left edge at 16, equal to the
  // right margin.
  hl->setContentsMargins(16 - Avatar::kGlow, 0, 16, 0);
  avatar_ = new Avatar(header);
  name_ = vireo::plainLabel(header);
  name_->setObjectName(QStringLiteral("userName"));
  name_->setStyleSheet(QStringLiteral("color: white; font-size: 18px; font-weight: 900;"));
  // On the picture's bottom line, not the glow's.
  name_->setContentsMargins(0, 0, 0, Avatar::kGlow);
  hl->addWidget(avatar_, 0, Qt::AlignBottom);
  hl->addWidget(name_, 1, Qt::AlignBottom);
  column->addWidget(header);
  ground_ = new QWidget(page_->panel());
  ground_->setObjectName(QStringLiteral("menu"));
  QPalette pal = ground_->palette();
  pal.setColor(QPalette::Window, QColor(0, 0, 0, 153));
  ground_->setPalette(pal);
  ground_->setAutoFillBackground(true);
  rowsLayout_ = new QVBoxLayout(ground_);
  rowsLayout_->setContentsMargins(0, 8, 0, 8);
  rowsLayout_->setSpacing(0);
  column->addWidget(ground_, 1);

  getLogged();
  // Asked for once the frame is over; the page takes its keys through this node.
  afterFrame([this] {
        keyListenerFocusNode->requestFocus();
});
}

// Reads the login state and the stored values in one setState(), so they reach build() together.
// Missing texts become empty. After a log-out only the avatar is cleared; the other fields keep
// their old values, which stay out of sight because build() hides the panel while logged is false.
void ProfileState::getLogged() {
  vireo::Preferences& prefs = vireo::Preferences::instance();
  setState([&] {
    logged = isLoggedIn();
    if (logged) {
      avatar = prefs.getString(kImageUser).value_or(QString());
      name = prefs.getString(kNameUser).value_or(QString());
      username = prefs.getString(kUsernameUser).value_or(QString());
      type = prefs.getString(kTypeUser).value_or(QString());
      // Only the exact text FALSE turns this off: a value that was never stored compares as
      // unequal and counts as premium too.
      premium = prefs.getString(kNewSubscribeEnabled) != QStringLiteral("FALSE");
    } else {
      avatar.clear();
    }
  });
}

// Values stored while another screen was in front show up on return.
void ProfileState::onResume() { getLogged(); }

void ProfileState::build() {
  if (!page_) return;
  page_->panel()->setVisible(logged);
  static_cast<Avatar*>(avatar_)->setAddress(avatar);
  name_->setText(name.toUpper());
  // What the rows display goes into this key, so a new field shown in a row must be added here, or
  // the row would keep its old text. The key holds at least four line breaks and so cannot equal
  // the empty rowsMadeFor_ of the first build, which therefore makes the rows.
  const QString madeFor = QStringList{QString::number(info), QString::number(premium), name, username, type}.join(
      QLatin1Char('\n'));
  if (madeFor == rowsMadeFor_) {
    const QList<ProfileItemWidget*> shown = rows();
    for (int i = 0; i < shown.size(); ++i) shown[i]->setSelected(!info && static_cast<int>(selected) == i);
    return;
  }
  rowsMadeFor_ = madeFor;
  // Empties the layout, the closing stretch included. Taking an item out does not delete its
  // widget, so both are freed here; deleteLater() keeps a row alive while its own click handler
  // may still be running.
  while (QLayoutItem* item = rowsLayout_->takeAt(0)) {
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  // Information rows pass -1 and are not tappable, so they get neither a handler nor the mark.
  auto add = [&](int index, const QString& title, const QString& subtitle, char32_t icon, bool tappable) {
    std::function<void()> tap;
    if (tappable) tap = [this, index] { tapItem(index); };
    auto* row = new ProfileItemWidget(tappable && static_cast<int>(selected) == index, title, subtitle, icon,
                                      std::move(tap), ground_);
    rowsLayout_->addWidget(row);
  };
  if (!info) {
    add(0, QStringLiteral("My profile"), QStringLiteral("My profile information"), glyph::person, true);
    add(1, QStringLiteral("Edit profile"), QStringLiteral("Edit your profile information"), glyph::edit, true);
    add(2, QStringLiteral("Subscriptions"), QStringLiteral("My subscription history"), glyph::star, true);
    add(3, QStringLiteral("Change password"), QStringLiteral("Change my password"), glyph::lock, true);
    add(4, QStringLiteral("Log out"), QStringLiteral("Log out of this device"), glyph::logout, true);
  } else {
    add(-1, QStringLiteral("First name"), name, glyph::person, false);
    add(-1, QStringLiteral("E-mail user identifier (") + type + QLatin1Char(')'), username, glyph::mail, false);
    add(-1, QStringLiteral("Subscriptions"),
        premium ? QStringLiteral(" You are now premium") : QStringLiteral("you are not registered yet!"),
        premium ? glyph::star : glyph::starBorder, false);
  }
  rowsLayout_->addStretch(1);
}

// Goes through the layout rather than the children of ground_, since replaced rows stay children
// until deleteLater() takes effect. The cast skips the stretch, whose widget is null.
QList<ProfileItemWidget*> ProfileState::rows() const {
  QList<ProfileItemWidget*> out;
  if (!rowsLayout_) return out;
  for (int i = 0; i < rowsLayout_->count(); ++i)
    if (auto* w = qobject_cast<ProfileItemWidget*>(rowsLayout_->itemAt(i)->widget())) out.append(w);
  return out;
}

QWidget* ProfileState::panel() const { return page_ ? page_->panel() : nullptr; }

QString ProfileState::headerName() const { return name_ ? name_->text() : QString(); }

QRect ProfileState::avatarPicture() const {
  if (!avatar_ || !panel()) return {};
  // The picture without its glow, mapped from the avatar's own coordinates to the panel's.
  const QRect r = static_cast<Avatar*>(avatar_)->picture();
  return QRect(avatar_->mapTo(panel(), r.topLeft()), r.size());
}

QRect ProfileState::nameText() const {
  if (!name_ || !panel()) return {};
  // contentsRect() leaves out the bottom margin set in initState(), so this is the text's area and
  // not the whole label.
  const QRect r = name_->contentsRect();
  return QRect(name_->mapTo(panel(), r.topLeft()), r.size());
}

// A key that takeRemoteKey() declines is passed on by returning false. One it accepts counts as
// handled even when nothing happens, as with Up on row 0 or the arrows in the information view.
bool ProfileState::handleKey(const vireo::KeyEvent& k) {
  if (!takeRemoteKey(k)) return false;
  switch (k.androidKeyCode) {
    case vireo::tvkeys::kUp:
      if (!info && selected > 0) selected -= 1;
      break;
    case vireo::tvkeys::kDown:
      if (!info && selected < 4) selected += 1;
      break;
    case vireo::tvkeys::kCentre:
      // A held key acts once.
      if (!info && !k.isRepeat) {
        // Each of these acts on its own row number and none changes selected, so one press runs at
        // most one: with selected at 3 just _goToChangePassword() goes ahead.
        _showInfos();
        _logout();
        _goToChangePassword();
        _goToEditProfile();
        _goToSubscriptions();
      }
      break;
    default:
      break;
  }
  setState();
  return true;
}

void ProfileState::tapItem(int index) {
  // Set first: the methods below do nothing unless selected matches their row.
  selected = index;
  switch (index) {
    case 0: _showInfos(); break;
    case 1: _goToEditProfile(); break;
    case 2: _goToSubscriptions(); break;
    case 3: _goToChangePassword(); break;
    case 4: _logout(); break;
    default: break;
  }
  setState();
}

void ProfileState::_showInfos() {
  if (selected == 0) setState([this] { info = true; });
}

void ProfileState::_goToEditProfile() {
  if (selected == 1) pushResumable(vireo::make<Edit>());
}

void ProfileState::_goToSubscriptions() {
  if (selected == 2) pushResumable(vireo::make<Subscriptions>());
}

void ProfileState::_goToChangePassword() {
  if (selected == 3) pushResumable(vireo::make<Password>());
}

void ProfileState::_logout() {
  if (selected == 4) logout();
}

vireo::Step<> ProfileState::logout() {
  // A second press while the first log-out is still awaited ends here, so there is one call and
  // one toast.
  if (loggingOut_) co_return;
  loggingOut_ = true;
  const bool done = co_await logoutUser();
  loggingOut_ = false;
  if (!done) {
    showToast(this, QString::fromLatin1(kCancelled), false);
    co_return;
  }
  showToast(this, QString::fromLatin1("You have logout in successfully !"), true);
  vireo::Navigator* nav = navigator();
  // Another screen may have come on top during the wait; popping then would close that one
  // instead.
  if (nav && nav->topState() == this) nav->pop();
}

// In the information view, back only closes that view: false keeps the screen, and the menu rows
// return. From the menu, true lets it close.
bool ProfileState::onWillPop() {
  if (info) {
    setState([this] { info = false; });
    return false;
  }
  return true;
}
