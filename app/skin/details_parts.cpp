/*
 * Paints and lays out the parts of a cover-backed detail page. The backdrop and the watch button
 * are drawn by hand in their paint events, while the column stacks labels, expandable texts and
 * the button in one vertical layout. The column creates its widgets once, in its constructor, and
 * the page reaches them through the accessors to fill in texts. After that, setWide only restyles
 * the labels and setCast only switches between the spinner and the names. Keys and taps on the
 * watch button belong to the D-pad container around it, not to the painted box.
 */
#include "skin/details_parts.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <vireo/label.h>

#include "Components/loading_indicator.h"
#include "skin/dpad_container.h"
#include "skin/style.h"

namespace skin {

namespace {
// The rim is 5 px wide and drawn on the box's edge; the button sits 9 px inside it.
constexpr qreal kRimInset = 2.5;
// Measured from the rim's centre line, not from the widget's edge, so the button starts 2.5 + 9 =
// 11.5 px inside the widget.
constexpr qreal kButtonInset = 9;
constexpr int kIcon = 24;
constexpr int kIconGap = 6;

const QColor kGrey400(0xbd, 0xbd, 0xbd);
const QColor kYellow(0xff, 0xeb, 0x3b);

// Both the constructor, which measures the label, and paintEvent, which centres it, take this
// font. If they used different ones, the computed box would no longer fit the drawn text.
QFont watchFont() { return skin::textFont(16, QFont::Bold); }

// "+" "My List", 20 px, share "Share": the row under the Watch box, all of it inert.
void addMyListShareRow(QBoxLayout* column, QWidget* parent) {
  auto* row = new QHBoxLayout();
  row->setSpacing(8);
  auto* add = new InertIconButton(vireo::icons::add, parent);
  add->setObjectName(QStringLiteral("myListButton"));
  auto* myList = vireo::plainLabel(QStringLiteral("My List"), parent);
  auto* share = new InertIconButton(vireo::icons::share, parent);
  share->setObjectName(QStringLiteral("shareButton"));
  auto* shareText = vireo::plainLabel(QStringLiteral("Share"), parent);
  for (QLabel* l : {myList, shareText}) l->setStyleSheet(QStringLiteral("color: white; font-size: 15px;"));
  row->addWidget(add);
  row->addWidget(myList);
  row->addSpacing(20);
  row->addWidget(share);
  row->addWidget(shareText);
  row->addStretch();
  column->addLayout(row);
}

// The font goes through setFont and only the colour through the style sheet. QColor::name() gives
// "#rrggbb", so an alpha value in the colour would be lost here.
void setLook(QLabel* l, const QFont& f, const QColor& c) {
  l->setFont(f);
  l->setStyleSheet(QStringLiteral("color: %1;").arg(c.name()));
}
}  // namespace

// Mouse events pass through the picture, so it can lie under or over other widgets of the page
// without taking their taps.
CoverBackdrop::CoverBackdrop(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

void CoverBackdrop::setImage(const QString& url) {
  image_.setSource(url);
  update();
}

// The black fill comes first and shows wherever the picture has not been drawn. The gradient runs
// from the lower left corner to the centre, for a 1000 x 600 page from (0, 600) to (500, 300).
// Past its end a gradient keeps its last colour by default, so the upper right half stays evenly
// at the lighter shade.
void CoverBackdrop::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  image_.paint(p, rect(), vireo::ImageFit::Fill, this);
  QLinearGradient g(0, height(), width() / 2.0, height() / 2.0);
  g.setColorAt(0, skin::black(90));
  g.setColorAt(1, skin::black(30));
  p.fillRect(rect(), g);
}

InertIconButton::InertIconButton(char32_t glyph, QWidget* parent) : QWidget(parent), glyph_(glyph) {
  setFixedSize(36, 36);
  setCursor(Qt::PointingHandCursor);
}

void InertIconButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The 6 px inset on each side of the 36 px button leaves a 24 px icon.
  vireo::paintIcon(p, QRectF(rect()).adjusted(6, 6, -6, -6), glyph_, Qt::white);
}

// An accepted release stops here. Left ignored, as QWidget does by default, it would travel on to
// the parent widget.
void InertIconButton::mouseReleaseEvent(QMouseEvent* e) { e->accept(); }

WatchBox::WatchBox(QWidget* parent, QString label, Fill fill, QSize size)
    : QWidget(parent), label_(std::move(label)), fill_(fill) {
  // QSize::isEmpty is true when either side is zero or less, so a size with only one side set is
  // replaced as well. The rim and inset add 2 * (2.5 + 9) = 23 px: a label 100 px wide gives 24 +
  // 6 + 100 + 40 + 23 = 193 px across, and text no taller than the icon gives 24 + 24 + 23 = 71 px
  // down.
  if (size.isEmpty()) {
    const QFontMetricsF m(watchFont());
    const qreal content = kIcon + kIconGap + m.horizontalAdvance(label_);
    const qreal edge = 2 * (kRimInset + kButtonInset);
    size = QSize(qRound(content + 2 * 20 + edge), qRound(std::max<qreal>(kIcon, m.height()) + 2 * 12 + edge));
  }
  setFixedSize(size);
}

void WatchBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // A 5 px pen is centred on its path, so moving the path in by half that width keeps the whole
  // rim inside the widget.
  const QRectF outer = QRectF(rect()).adjusted(kRimInset, kRimInset, -kRimInset, -kRimInset);
  QPainterPath path;
  path.addRoundedRect(outer, 10, 10);
  if (fill_ == Fill::BlueToPink) {
    QLinearGradient g(outer.topLeft(), outer.topRight());
    g.setColorAt(0, QColor(0x21, 0x96, 0xf3));
    g.setColorAt(1, QColor(0xe9, 0x1e, 0x63));
    p.fillPath(path, g);
  } else {
    p.fillPath(path, Qt::white);
  }
  // The painter still has its default empty brush here, so drawPath adds only the outline and
  // leaves the fill beneath it visible.
  p.setPen(QPen(QColor(0xf4, 0x43, 0x36), 5));
  p.drawPath(path);
  const QRectF button = outer.adjusted(kButtonInset, kButtonInset, -kButtonInset, -kButtonInset);
  // The shadow must be painted before the button, which then covers all but its edge. Shifting it
  // down by 1 px makes the button look raised.
  vireo::paintShadow(p, button.translated(0, 1), 8, skin::black(35), 3);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawRoundedRect(button, 8, 8);
  const QFont f = watchFont();
  const qreal textW = QFontMetricsF(f).horizontalAdvance(label_);
  // Icon, gap and text are centred as one group. With text 100 px wide the group is 130 px, so the
  // icon starts 65 px left of the centre and the text 35 px left of it.
  const qreal x = button.center().x() - (kIcon + kIconGap + textW) / 2;
  vireo::paintIcon(p, QRectF(x, button.center().y() - kIcon / 2.0, kIcon, kIcon), vireo::icons::playArrow, Qt::black);
  p.setFont(f);
  p.setPen(Qt::black);
  p.drawText(QRectF(x + kIcon + kIconGap, button.top(), textW + 2, button.height()), Qt::AlignVCenter | Qt::AlignLeft,
             label_);
}

DetailsColumn::DetailsColumn(QWidget* parent, vireo::FocusNode* watchNode, const Options& options) : QWidget(parent) {
  setObjectName(QStringLiteral("details"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(20, 140, 20, 20);
  v->setSpacing(0);

  auto* titleRow = new QHBoxLayout();
  titleRow->setSpacing(6);
  title_ = vireo::plainLabel(this);
  title_->setObjectName(QStringLiteral("title"));
  // One line; a long title is cut at the page's edge rather than widening the page.
  title_->setMinimumWidth(1);
  auto* check = vireo::plainLabel(this);
  check->setText(QString::fromUcs4(&vireo::icons::checkCircle, 1));
  check->setFont(vireo::iconFont(vireo::IconSet::Material, 20));
  check->setStyleSheet(QStringLiteral("color: #2196f3;"));
  titleRow->addWidget(title_);
  titleRow->addWidget(check);
  titleRow->addStretch();
  v->addLayout(titleRow);
  v->addSpacing(8);

  meta_ = vireo::plainLabel(this);
  meta_->setObjectName(QStringLiteral("meta"));
  // As with the title, a minimum of 1 lets the layout make the label narrower than its text.
  meta_->setMinimumWidth(1);
  v->addWidget(meta_);
  v->addSpacing(12);

  description_ = new vireo::ExpandableText(this);
  description_->setObjectName(QStringLiteral("description"));
  description_->setLimit(kCut);
  if (options.descriptionMaxWidth) description_->setMaximumWidth(*options.descriptionMaxWidth);
  description_->setTextFont(skin::textFont(14));
  description_->setColors(Qt::white, kYellow);
  v->addWidget(description_);
  v->addSpacing(16);

  // Without this option both cast_ and castSpinner_ stay null. setCast checks for that, and users
  // of the two accessors have to as well.
  if (options.cast) {
    auto* castRow = new QHBoxLayout();
    castRow->setSpacing(6);
    auto* castLabel = vireo::plainLabel(QStringLiteral("Cast:"), this);
    setLook(castLabel, skin::textFont(16, QFont::Bold), Qt::white);
    castRow->addWidget(castLabel);
    castSpinner_ = new LoadingIndicator(this, 16, 2, Qt::white);
    castSpinner_->setObjectName(QStringLiteral("castSpinner"));
    castRow->addWidget(castSpinner_, 0, Qt::AlignCenter);
    cast_ = new vireo::ExpandableText(this);
    cast_->setObjectName(QStringLiteral("castText"));
    cast_->setLimit(kCut);
    cast_->setSingleLine(true);
    cast_->setMinimumWidth(1);
    cast_->setTextFont(skin::textFont(14));
    cast_->setColors(Qt::white, kYellow);
    // The stretch of 1 gives the names all the width that the label and the spinner leave over.
    castRow->addWidget(cast_, 1);
    v->addLayout(castRow);
    v->addSpacing(16);
  }

  subtitles_ = vireo::plainLabel(QStringLiteral("Subtitles: None"), this);
  audio_ = vireo::plainLabel(QStringLiteral("Audio Languages: None"), this);
  v->addWidget(subtitles_);
  v->addWidget(audio_);
  v->addSpacing(20);

  watch_ = new DpadContainer(this, watchNode);
  watch_->setObjectName(QStringLiteral("watch"));
  watch_->setContent(new WatchBox(watch_, options.watchLabel, options.watchFill, options.watchSize));
  v->addWidget(watch_, 0, Qt::AlignLeft);
  v->addSpacing(12);

  addMyListShareRow(v, this);
  v->addStretch();
  // This has to come after the title, meta, subtitle and audio labels exist, because setWide
  // styles all four.
  setWide(false);
}

// wide_ starts at -1, which equals neither 0 nor 1, so the first call always applies the fonts.
// Later calls with the same value return before touching the style sheets, which makes it cheap to
// call on each resize.
void DetailsColumn::setWide(bool wide) {
  if (wide_ == int(wide)) return;
  wide_ = wide;
  setLook(title_, skin::textFont(wide ? 32 : 24, QFont::Bold), Qt::white);
  setLook(meta_, skin::textFont(wide ? 18 : 14), kGrey400);
  for (QLabel* l : {subtitles_, audio_}) setLook(l, skin::textFont(wide ? 16 : 12), kGrey400);
}

// Exactly one of spinner and names is set visible. The names are stored even while loading, though
// hidden until a call with loading false. On a page without a cast line the call does nothing.
void DetailsColumn::setCast(bool loading, const QString& names, bool expanded) {
  if (!cast_) return;
  castSpinner_->setVisible(loading);
  cast_->setVisible(!loading);
  cast_->setContent(names, expanded);
}

}  // namespace skin
