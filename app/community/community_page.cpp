/*
 * Builds the page that the community screens fill, and the small widgets they place on it. The
 * page's children are created once in its constructor and get their geometry by hand in
 * resizeEvent. The small widgets store what a setter passes, ask for a repaint and draw their
 * frames from that state in paintEvent. makeListPanel puts a header, two message panels and a list
 * into the page's panel column, and ListPanel::show later picks what is visible from the caller's
 * load state.
 */
#include "community/community_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <vireo/blur.h>
#include <vireo/label.h>

namespace community {

namespace {

constexpr double kBlurSigma = 10.0;
constexpr qreal kVeil = 0.5;
constexpr int kFadeMs = 300;
// The title block gets the page width divided by this: 1066 of 1920 px. It stays clear of the
// panel as long as the panel's own share is at least 2.25.
constexpr double kTitleShare = 1.8;
constexpr char32_t kCheckGlyph = 0xe5ca;
constexpr char32_t kWarningGlyph = 0xe002;
constexpr char32_t kClockGlyph = 0xe192;  // access time
// Alpha 235 of 255 lets about 8 % of the blurred picture show through the panel.
const QColor kPanelColour(0x26, 0x32, 0x38, 235);  // blue grey


}  // namespace

// The order of creation is also the stacking order, so the background lies under the title block
// and the panel. titleBlock_ has to be declared before the two labels, and panel_ before its
// layout, because each serves as their parent.
CommunityPage::CommunityPage(QWidget* parent, vireo::FocusNode* listenerNode, const QString& image,
                             const QString& title, const QString& subtitle, double panelShare)
    : vireo::Focus(parent, listenerNode),
      share_(panelShare),
      background_(new vireo::BlurredImage(this)),
      titleBlock_(new QWidget(this)),
      title_(vireo::plainLabel(title, titleBlock_)),
      subtitle_(vireo::plainLabel(subtitle, titleBlock_)),
      panel_(new QWidget(this)),
      panelLayout_(new QVBoxLayout(panel_)) {
  setObjectName(QStringLiteral("communityPage"));
  // Its look never shows the focus: its fields and buttons do.
  setRepaintsOnFocus(false);
  background_->setObjectName(QStringLiteral("background"));
  background_->setSigma(kBlurSigma);
  background_->setVeil(kVeil);
  background_->setFadeMs(kFadeMs);
  background_->setSource(image);
  // Mouse events pass through to the page beneath, as they do for the title block.
  background_->setAttribute(Qt::WA_TransparentForMouseEvents);
  title_->setObjectName(QStringLiteral("title"));
  title_->setStyleSheet(QStringLiteral("color: white; font-size: 22pt; font-weight: 900;"));
  title_->setAlignment(Qt::AlignRight);
  title_->setWordWrap(true);
  subtitle_->setObjectName(QStringLiteral("subtitle"));
  subtitle_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,200); font-size: 13pt;"));
  subtitle_->setAlignment(Qt::AlignRight);
  auto* tl = new QVBoxLayout(titleBlock_);
  tl->setContentsMargins(20, 0, 30, 0);
  // Equal stretches above and below the labels keep them centred vertically at any page height.
  tl->addStretch(1);
  tl->addWidget(title_);
  tl->addWidget(subtitle_);
  tl->addStretch(1);
  titleBlock_->setAttribute(Qt::WA_TransparentForMouseEvents);
  panel_->setObjectName(QStringLiteral("panel"));
  QPalette pal = panel_->palette();
  pal.setColor(QPalette::Window, kPanelColour);
  panel_->setPalette(pal);
  // Without this a plain child widget would not paint its palette's Window colour.
  panel_->setAutoFillBackground(true);
  panelLayout_->setContentsMargins(0, 0, 0, 0);
  panelLayout_->setSpacing(0);
}

// The panel's width is rounded down, not its left edge: at width 1000 and share 3 the panel is 333
// wide and starts at 667. share_ is a divisor and must be above zero.
int CommunityPage::panelLeft() const { return width() - static_cast<int>(width() / share_); }

// No layout manages these three children, so they must be placed here. The panel's width is what
// panelLeft() leaves over, so it reaches the right edge without a gap from rounding.
void CommunityPage::resizeEvent(QResizeEvent* e) {
  vireo::Focus::resizeEvent(e);
  background_->setGeometry(rect());
  titleBlock_->setGeometry(0, 0, static_cast<int>(width() / kTitleShare), height());
  panel_->setGeometry(panelLeft(), 0, width() - panelLeft(), height());
  // Runs last, so a listener that reads panelLeft() or the children's geometry gets the new
  // values.
  if (onResized_) onResized_();
}

void CommunityPage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
}

Avatar::Avatar(int px, QWidget* parent) : QWidget(parent) { setFixedSize(px, px); }

// A row sets its avatar each time it is filled, so an unchanged address returns early and neither
// touches the painter nor repaints.
void Avatar::setSource(const QString& url) {
  if (url == painter_.source()) return;
  painter_.setSource(url);
  update();
}

QString Avatar::source() const { return painter_.source(); }

// The clip has to be set first, since both the grey fill and the picture are rectangles. The grey
// stays visible wherever the picture does not cover it.
void Avatar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath circle;
  circle.addEllipse(QRectF(rect()));
  p.setClipPath(circle);
  p.fillRect(rect(), QColor(0x42, 0x42, 0x42));
  painter_.paint(p, QRectF(rect()), vireo::ImageFit::Cover, this);
}

// Creates the common widgets but no layout; the derived row places them in its own.
CommunityRow::CommunityRow(QWidget* parent)
    : QWidget(parent),
      avatar_(new Avatar(25, this)),
      user_(vireo::plainLabel(this)),
      clock_(makeGlyph(kClockGlyph, 12, QColor(255, 255, 255, 170), this)),
      created_(vireo::plainLabel(this)) {
  user_->setObjectName(QStringLiteral("user"));
  user_->setStyleSheet(QStringLiteral("color: white; font-size: 13px; font-weight: 700;"));
  // The label's text depends on its width, so its width must not depend on the text. Ignored keeps
  // a long name from widening the row.
  user_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  created_->setObjectName(QStringLiteral("created"));
  created_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,170); font-size: 11px;"));
}

// fullUser_ must be stored before elideUser(), which reads it. Missing values become empty
// strings, so a reused row keeps nothing from its former content.
void CommunityRow::setHeader(bool selected, const std::optional<QString>& user, const std::optional<QString>& image,
                             const std::optional<QString>& created) {
  selected_ = selected;
  avatar_->setSource(image.value_or(QString()));
  fullUser_ = user.value_or(QString());
  elideUser();
  created_->setText(created.value_or(QString()));
  update();
}

QString CommunityRow::created() const { return created_->text(); }

// Cuts from the whole name each time, not from the shown text, so letters come back when the row
// grows. The minimum of 20 covers a label that has no real width yet.
void CommunityRow::elideUser() {
  user_->setText(QFontMetrics(user_->font()).elidedText(fullUser_, Qt::ElideRight, std::max(20, user_->width())));
}

void CommunityRow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  elideUser();
}

void CommunityRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(selected_ ? QColor(Qt::white) : QColor(255, 255, 255, 40), 1.0));
  p.setBrush(selected_ ? QColor(255, 255, 255, 25) : QColor(0, 0, 0, 0));
  // A 1 px pen is centred on its path. The half-pixel inset puts the line fully inside the widget,
  // where the edge would otherwise cut half of it off.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
}

SendButton::SendButton(const QString& text, QWidget* parent) : TapArea(parent), text_(text) {
  setObjectName(QStringLiteral("sendButton"));
  setFixedHeight(40);
}

// Changes the colours only; the keyboard focus is not touched.
void SendButton::setFocusedLook(bool focused) {
  if (focused == focused_) return;
  focused_ = focused;
  update();
}

void SendButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(focused_ ? QColor(Qt::white) : QColor(255, 255, 255, 40));
  p.drawRoundedRect(QRectF(rect()), 5, 5);
  const QColor ink = focused_ ? QColor(0x21, 0x21, 0x21) : QColor(255, 255, 255, 200);
  QFont f = font();
  f.setPixelSize(14);
  f.setBold(true);
  const int textW = QFontMetrics(f).horizontalAdvance(text_);
  // Icon, gap and text are centred as one block. With text 90 wide in a 300 wide button the total
  // is 120, the icon starts at 90 and the text at 120.
  const int total = 22 + 8 + textW;
  const qreal x = (width() - total) / 2.0;
  vireo::paintIcon(p, QRectF(x, (height() - 22) / 2.0, 22, 22), kCheckGlyph, ink);
  p.setFont(f);
  p.setPen(ink);
  // The offset 30 is the icon's 22 plus the gap of 8, and must change with them. The 2 extra
  // pixels keep the last letter from being clipped.
  p.drawText(QRectF(x + 30, 0, textW + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, text_);
}

AnswerPanel::AnswerPanel(bool success, QWidget* parent)
    : QWidget(parent), success_(success), text_(vireo::plainLabel(this)) {
  setObjectName(success ? QStringLiteral("successPanel") : QStringLiteral("errorPanel"));
  text_->setObjectName(QStringLiteral("message"));
  text_->setWordWrap(true);
  text_->setStyleSheet(QStringLiteral("color: white; font-size: 13px;"));
  auto* l = new QHBoxLayout(this);
  // The left margin leaves room for the icon that paintEvent draws from 12 to 34, plus a gap of
  // 10.
  l->setContentsMargins(44, 10, 12, 10);
  l->addWidget(text_, 1);
  setMinimumHeight(44);
}

void AnswerPanel::setMessage(const QString& text) { text_->setText(text); }
QString AnswerPanel::message() const { return text_->text(); }

void AnswerPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor c = success_ ? QColor(0x43, 0xA0, 0x47) : QColor(0xE5, 0x39, 0x35);
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawRoundedRect(QRectF(rect()), 5, 5);
  vireo::paintIcon(p, QRectF(12, (height() - 22) / 2.0, 22, 22), success_ ? kCheckGlyph : kWarningGlyph, Qt::white);
}

// The layout starts empty; its margins keep whatever is added clear of the painted border.
FieldBox::FieldBox(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("fieldBox"));
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(8, 6, 8, 6);
}

void FieldBox::setError(bool error) {
  if (error == error_) return;
  error_ = error;
  update();
}

void FieldBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(error_ ? QColor(0xE5, 0x39, 0x35) : QColor(Qt::white), 1.0));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

}  // namespace community

#include <vireo/item_scroll.h>

namespace community {

// error and empty must not be null. Adding them to the column makes them children of the page's
// panel, which then deletes them, so they may be created without a parent.
ListPanel makeListPanel(CommunityPage* page, char32_t headerGlyph, QWidget* error, QWidget* empty,
                        vireo::ItemScrollController* controller) {
  ListPanel lp;
  QWidget* panel = page->panel();
  QVBoxLayout* column = page->panelLayout();
  column->setContentsMargins(0, 80, 0, 0);
  auto* header = new QWidget(panel);
  auto* hl = new QHBoxLayout(header);
  hl->setContentsMargins(16, 0, 16, 10);
  hl->setSpacing(10);
  hl->addWidget(makeGlyph(headerGlyph, 26, Qt::white, header));
  lp.count = vireo::plainLabel(header);
  lp.count->setObjectName(QStringLiteral("count"));
  lp.count->setStyleSheet(QStringLiteral("color: white; font-size: 18px; font-weight: 700;"));
  hl->addWidget(lp.count, 1);
  column->addWidget(header);
  lp.error = error;
  lp.empty = empty;
  lp.list = new vireo::ItemList(vireo::Axis::Vertical, panel);
  lp.list->setObjectName(QStringLiteral("list"));
  lp.list->setBehavior(std::make_shared<const vireo::ScrollBehavior>());  // plain default scrolling
  lp.list->setPadding(4, 20);
  // A list that fits stays whole as the selection moves down it.
  lp.list->setClampsToContent(true);
  lp.list->setController(controller);
  // The three parts start hidden, so the header stands alone until show() is called. Each has
  // stretch 1, and as hidden widgets take no room, the visible one gets all the height.
  for (QWidget* w : {lp.error, lp.empty, static_cast<QWidget*>(lp.list)}) {
    w->hide();
    column->addWidget(w, 1);
  }
  // With stretch 0 this spacer takes the spare height only while the three parts are hidden, which
  // keeps the header at the top.
  column->addStretch(0);
  return lp;
}

// Loaded with 0 rows shows the empty panel, loaded with 3 rows the list, and neither flag set
// hides all three. tryAgain is not checked against loaded, so a caller that wants a single part
// must not set both.
void ListPanel::show(bool tryAgain, bool loaded, int rows, const QString& countText) {
  count->setText(countText);
  error->setVisible(tryAgain);
  empty->setVisible(loaded && rows == 0);
  list->setVisible(loaded && rows > 0);
  // Passed on even while the list is hidden, so a count of zero replaces an older one.
  list->setItemCount(rows);
  list->refresh();
}

}  // namespace community
