/*
 * Draws the shared parts of the account screens with plain widget painting. AccountPage lays a
 * translucent panel over a blurred picture and places both by hand on each resize; forms fill the
 * panel through its layout. AccountButton keeps its look in fields: a setter stores a value and
 * asks for a repaint, and paintEvent() reads it. ErrorBox leaves its text to a label and paints
 * the frame and icon itself. The free functions at the end cover toasts, the filter for remote
 * keys and the length check.
 */
#include "account/account_page.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <vireo/blur.h>
#include <vireo/label.h>
#include <vireo/platform.h>
#include <vireo/print.h>
#include <vireo/timers.h>
#include <vireo/toast.h>

namespace account {

namespace {

constexpr double kBlurSigma = 5.0;
constexpr qreal kVeil = 0.10;
constexpr int kFadeMs = 300;
constexpr double kPanelShare = 2.5;

class LogoImage : public QWidget {
 public:
  LogoImage(QWidget* parent, bool white) : QWidget(parent), white_(white) {
    setObjectName(QStringLiteral("logo"));
    image_ = QImage(vireo::Assets::path(QString::fromLatin1(kLogo)));
    const int h = 40;
    // Keeps the picture's proportions in whole pixels: 300 x 120 becomes 300 * 40 / 120 = 100
    // wide. A picture that failed to load gets a 40 x 40 place, which also avoids a division by
    // zero.
    const int w = image_.isNull() || image_.height() == 0 ? h : image_.width() * h / image_.height();
    setFixedSize(w, h);
    if (white_ && !image_.isNull()) {
      // Every pixel the logo covers, in white, with the logo's own edges.
      QImage tinted(image_.size(), QImage::Format_ARGB32_Premultiplied);
      tinted.fill(Qt::transparent);
      QPainter p(&tinted);
      p.drawImage(0, 0, image_);
      // SourceIn keeps the new colour only as far as the pixels below are opaque: an edge pixel
      // with alpha 128 turns white and stays at alpha 128.
      p.setCompositionMode(QPainter::CompositionMode_SourceIn);
      p.fillRect(tinted.rect(), Qt::white);
      p.end();
      image_ = tinted;
    }
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (image_.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(rect()), image_);
  }

 private:
  bool white_;
  QImage image_;
};

}  // namespace

// Siblings made later lie on top, so the picture must be made before the panel. The layout needs
// the panel, so the member order in the class matters too.
AccountPage::AccountPage(QWidget* parent, vireo::FocusNode* listenerNode)
    : vireo::Focus(parent, listenerNode),
      background_(new vireo::BlurredImage(this)),
      panel_(new QWidget(this)),
      panelLayout_(new QVBoxLayout(panel_)) {
  setObjectName(QStringLiteral("accountPage"));
  // Its look never shows the focus: its fields and buttons do.
  setRepaintsOnFocus(false);
  background_->setObjectName(QStringLiteral("background"));
  background_->setSigma(kBlurSigma);
  background_->setVeil(kVeil);
  background_->setFadeMs(kFadeMs);
  background_->setAsset(QString::fromLatin1(kBackground));
  background_->setAttribute(Qt::WA_TransparentForMouseEvents);
  panel_->setObjectName(QStringLiteral("panel"));
  // A light shade keeps white text readable over any picture.
  QPalette pal = panel_->palette();
  pal.setColor(QPalette::Window, QColor(0, 0, 0, 70));
  panel_->setPalette(pal);
  panel_->setAutoFillBackground(true);
  panelLayout_->setContentsMargins(20, 24, 20, 24);
  panelLayout_->setSpacing(14);
}

void AccountPage::resizeEvent(QResizeEvent* e) {
  vireo::Focus::resizeEvent(e);
  background_->setGeometry(rect());
  // On a page 1920 wide the panel gets 1920 / 2.5 = 768 and starts at x = 1152. The fraction is
  // dropped, and measuring from the right edge leaves no gap there.
  const int w = static_cast<int>(width() / kPanelShare);
  panel_->setGeometry(width() - w, 0, w, height());
}

void AccountPage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
}

QWidget* makeLogo(QWidget* parent, bool white) { return new LogoImage(parent, white); }

QLabel* makeTitle(const QString& text, QWidget* parent) {
  QLabel* title = vireo::plainLabel(text, parent);
  title->setObjectName(QStringLiteral("title"));
  title->setStyleSheet(QStringLiteral("color: white; font-size: 15px; font-weight: 900;"));
  title->setWordWrap(true);
  return title;
}

AccountButton::AccountButton(ButtonIcon icon, QWidget* parent) : QWidget(parent), icon_(icon) {
  setObjectName(QStringLiteral("actionButton"));
  setFixedHeight(45);
  setCursor(Qt::PointingHandCursor);
}

void AccountButton::setLabel(const QString& text) {
  if (text == label_) return;
  label_ = text;
  update();
}

void AccountButton::setBusy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  // The timer lives only while the button is busy. It turns the arc 30 degrees every 60 ms, so a
  // full turn takes 12 ticks or 720 ms.
  if (busy_ && !spinner_) {
    spinner_ = vireo::Timer::periodic(this, 60, [this] {
      spin_ = (spin_ + 30) % 360;
      update();
    });
  } else if (!busy_ && spinner_) {
    // Cancelled at once, since deleteLater() frees it only later; the null pointer lets the next
    // busy spell make a new one.
    spinner_->cancel();
    spinner_->deleteLater();
    spinner_ = nullptr;
  }
  update();
}

void AccountButton::setFocusedLook(bool focused) {
  if (focused == focused_) return;
  focused_ = focused;
  update();
}

void AccountButton::setFill(const QColor& fill) {
  fill_ = fill;
  update();
}

void AccountButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
  if (fill_.isValid()) {
    p.setPen(QPen(focused_ ? QColor(Qt::white) : fill_, 2.0));
    p.setBrush(fill_);
  } else {
    p.setPen(QPen(focused_ ? QColor(Qt::white) : QColor(255, 255, 255, 60), focused_ ? 2.0 : 1.0));
    p.setBrush(QColor(0, 0, 0, focused_ ? 120 : 70));
  }
  p.drawRoundedRect(frame, 4, 4);

  const QRectF box = square();
  p.fillRect(box.adjusted(0, 0, 0, 0), QColor(255, 255, 255, 30));
  if (busy_) {
    const QRectF arc = box.adjusted(12, 12, -12, -12);
    p.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts angles in sixteenths of a degree, counter-clockwise: the negative start turns the
    // arc clockwise, and 270 * 16 draws three quarters of a circle.
    p.drawArc(arc, -spin_ * 16, 270 * 16);
  } else {
    vireo::paintIcon(p, iconRect(), icon_.glyph, Qt::white, icon_.set);
  }
  QFont f = font();
  f.setPixelSize(12);
  f.setWeight(QFont::DemiBold);
  p.setFont(f);
  p.setPen(Qt::white);
  // A centred label keeps clear of the box on both sides, so its middle is the button's.
  const qreal left = box.right() + 12;
  // At 240 wide, box.right() is 42.5 and left is 54.5. The filled look gets 240 - 109 = 131,
  // centred on 120; the other gets 240 - 62.5 = 177.5 and ends 8 px before the right edge.
  const QRectF text = fill_.isValid() ? QRectF(left, 0, width() - 2 * left, height())
                                      : QRectF(left, 0, width() - box.right() - 20, height());
  p.drawText(text, Qt::AlignVCenter | (fill_.isValid() ? Qt::AlignHCenter : Qt::AlignLeft),
             QFontMetrics(f).elidedText(label_, Qt::ElideRight, static_cast<int>(text.width())));
}

void AccountButton::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) {
    e->accept();
    onTap_();
    return;
  }
  QWidget::mouseReleaseEvent(e);
}

ErrorBox::ErrorBox(QWidget* parent) : QWidget(parent), text_(vireo::plainLabel(this)) {
  setObjectName(QStringLiteral("errorBox"));
  text_->setObjectName(QStringLiteral("errorMessage"));
  text_->setWordWrap(true);
  text_->setStyleSheet(QStringLiteral("color: white; font-size: 11px;"));
  auto* l = new QHBoxLayout(this);
  // The icon is painted from x 10 to 30, so the left margin of 40 keeps the text 10 px clear of
  // it.
  l->setContentsMargins(40, 8, 10, 8);
  l->addWidget(text_, 1);
}

void ErrorBox::setMessage(const QString& text) { text_->setText(text); }

QString ErrorBox::message() const { return text_->text(); }

void ErrorBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0xE5, 0x39, 0x35), 1.0));
  p.setBrush(QColor(0xE5, 0x39, 0x35, 60));
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
  const qreal s = 20;
  vireo::paintIcon(p, QRectF(10, (height() - s) / 2.0, s, s), 0xe002, Qt::white);
}

void showToast(QWidget* anywhere, const QString& text, bool success) {
  vireo::Toast::show(anywhere, text, success ? vireo::Toast::green() : vireo::Toast::red());
}

bool takeRemoteKey(const vireo::KeyEvent& k) {
  if (!k.isDown || k.androidKeyCode == 0) return false;
  vireo::print(QStringLiteral("Focus Node 0 ") + QString::number(k.androidKeyCode));
  return true;
}

void playSound() { vireo::print(QStringLiteral("play sound")); }

// Counts code points, not UTF-16 units: one letter and one emoji outside the basic plane have
// size() 3 but count as 2, so they fail n = 3.
bool hasAtLeast(const QString& text, int n) { return text.toUcs4().size() >= n; }

}  // namespace account
