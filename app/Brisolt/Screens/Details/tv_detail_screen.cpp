/*
 * Builds two layouts of the channel page, wide and narrow, and keeps both alive. initState makes
 * them once, and build gives both the page's whole area, shows the one that fits the width and
 * recomputes the sizes when the window has changed. Buttons are TvControls, each painted by a
 * function given to it and running a stored action; both watch buttons lead to the same play.
 * Painters of the narrow page compute their sizes from the page's height when they draw, so build
 * has to size those controls by the same formulas.
 */
#include "Brisolt/Screens/Details/tv_detail_screen.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>

#include <vireo/label.h>
#include <vireo/navigator.h>
#include <vireo/network_image.h>
#include <vireo/paint.h>

#include "Brisolt/Screens/Details/details_parts.h"
#include "skin/details_parts.h"
#include "skin/style.h"
#include "player/video_player.h"

namespace Brisolt {

namespace {
const QColor kFrom(0x3D, 0x8B, 0xFF);
const QColor kTo(0xEA, 0x4C, 0x89);
constexpr char32_t kDownload = 0xe2c4;
constexpr char32_t kThumbUp = 0xe8dc;
constexpr char32_t kShare = 0xe80d;

// The colour is written with its alpha, because the narrow description uses a translucent white
// that a plain name would turn opaque.
void setLook(QLabel* l, const QFont& f, const QColor& c) {
  l->setFont(f);
  l->setStyleSheet(QStringLiteral("color: %1;").arg(c.name(QColor::HexArgb)));
}

// One tab, "More Like This", with its indicator under the label.
class TabBar : public QWidget {
 public:
  // The flag chooses between an indicator across the whole bar and one as wide as the label.
  TabBar(QColor indicator, bool fullWidthIndicator, QWidget* parent)
      : QWidget(parent), indicator_(indicator), full_(fullWidthIndicator) {
    setObjectName(QStringLiteral("moreLikeThis"));
    setFixedHeight(46);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFont f = skin::textFont(14, QFont::Medium);
    p.setFont(f);
    p.setPen(Qt::white);
    const QString label = QStringLiteral("More Like This");
    const qreal w = QFontMetricsF(f).horizontalAdvance(label);
    // A single tab takes the whole bar; its label is centred in it.
    p.drawText(QRectF(rect()).adjusted(0, 0, 0, -2), Qt::AlignCenter, label);
    // In a bar 1000 wide with a label of 100, the line runs from 450 to 550, or from 0 to 1000
    // when full. It takes the bottom 2 px, which the label's rectangle leaves free.
    const qreal lineW = full_ ? width() : w;
    p.fillRect(QRectF((width() - lineW) / 2.0, height() - 2, lineW, 2), indicator_);
  }

 private:
  QColor indicator_;
  bool full_;
};
}  // namespace

TvControl::TvControl(QWidget* parent, Painter painter) : vireo::Control(parent), painter_(std::move(painter)) {
  setCursor(Qt::PointingHandCursor);
}

// The one way to the action, for taps here and for callers of activate; with no action set it does
// nothing.
void TvControl::activate() {
  if (onPressed_) onPressed_();
}

void TvControl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  if (painter_) painter_(p, QRectF(rect()));
  // Drawn after the painter, so the ring lies over the content and painters need not deal with
  // focus.
  if (hasFocus()) vireo::paintFocusRing(p, QRectF(rect()), 10);
}

// Accepting the press keeps it from the widgets behind and makes this control the one that gets
// the release.
void TvControl::mousePressEvent(QMouseEvent* e) { e->accept(); }

void TvControl::mouseReleaseEvent(QMouseEvent* e) {
  // A tap counts on release, and only for the left button with the pointer still inside, so
  // sliding off cancels it.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) activate();
  e->accept();
}

vireo::State* TVDetailScreen::createState() const { return new TVDetailScreenState(); }

void TVDetailScreenState::play() {
  // A copy, since the function below captures it and may run after this method has returned.
  const Channel c = channel();
  // A channel plays without a poster, so it adds no continue-watching record.
  playStep.play(
      navigator(), c.sources,
      [c](QList<Source> list) { return vireo::make<VideoPlayer2>(0, std::move(list), c.title.value_or(QString())); },
      {QString(), true});
}

// Only the wide layout reads this flag; the narrow one shows the whole description in a wrapped
// label.
void TVDetailScreenState::toggleExpanded() {
  setState([this] { _isExpanded = !_isExpanded; });
}

// Both layouts must be complete before build runs, because build tests only desktop_ and then uses
// the members of both.
void TVDetailScreenState::initState() {
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);
  makeDesktop();
  makeMobile();
  setState();
}

void TVDetailScreenState::makeDesktop() {
  const Channel& c = channel();
  // Made without a parent: pageScroll, at the end, hands the body to the scroll area, which owns
  // it from then on. Everything else hangs below the body.
  desktopBody_ = new QWidget();
  desktopBody_->setObjectName(QStringLiteral("desktopBody"));
  auto* v = new QVBoxLayout(desktopBody_);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  stack_ = new DetailsStack(desktopBody_);
  stack_->setImage(c.image.value_or(QString()));
  // The whole description stands in the meta line too.
  stack_->setTexts(c.title.value_or(QString()),
                   QStringLiteral(" ") + c.duration.value_or(QString()) + QStringLiteral("  •  ") + c.description +
                       QStringLiteral(" •  ") + skin::ratingText(c.rating),
                   c.getCategoriesList().value_or(QString()));
  stack_->description()->setOnToggle([this] { toggleExpanded(); });
  // Has no parent until setWatch puts it in the stack's slot. The painter leaves the rim out, as
  // TvControl draws its own ring on focus.
  watchLive_ = new TvControl(nullptr, [](QPainter& p, const QRectF& r) {
    paintGradientWatch(p, r, QStringLiteral("Watch Live"), false);
  });
  watchLive_->setObjectName(QStringLiteral("watchLive"));
  // The text measured here has to match the text painted above, or the label would no longer sit
  // within its padding.
  watchLive_->setFixedSize(gradientWatchSize(QStringLiteral("Watch Live")));
  watchLive_->setOnPressed([this] { play(); });
  stack_->setWatch(watchLive_);
  v->addWidget(stack_);
  desktopTab_ = new TabBar(QColor(0x21, 0x96, 0xF3), false, desktopBody_);
  v->addWidget(desktopTab_);
  desktopEmpty_ = new QWidget(desktopBody_);
  desktopEmpty_->setObjectName(QStringLiteral("moreLikeThisArea"));
  v->addWidget(desktopEmpty_);
  desktop_ = pageScroll(this, desktopBody_);
  desktop_->setObjectName(QStringLiteral("desktop"));
}

// Adds the widgets from top to bottom. Heights, fonts and margins that depend on the window are
// left to build.
void TVDetailScreenState::makeMobile() {
  const Channel& c = channel();
  mobileBody_ = new QWidget();
  mobileBody_->setObjectName(QStringLiteral("mobileBody"));
  auto* v = new QVBoxLayout(mobileBody_);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  mobileImage_ = new vireo::NetworkImage(mobileBody_);
  mobileImage_->setObjectName(QStringLiteral("channelImage"));
  mobileImage_->setFit(vireo::ImageFit::Fill);
  mobileImage_->setSource(c.image.value_or(QString()));
  v->addWidget(mobileImage_);

  mobileTitle_ = vireo::plainLabel(c.title.value_or(QString()), mobileBody_);
  mobileTitle_->setObjectName(QStringLiteral("title"));
  mobileTitle_->setAlignment(Qt::AlignHCenter);
  mobileLine_ = vireo::plainLabel(c.description + QStringLiteral(" • ") + skin::ratingText(c.rating), mobileBody_);
  mobileLine_->setObjectName(QStringLiteral("line"));
  mobileLine_->setAlignment(Qt::AlignHCenter);
  mobileLine_->setWordWrap(true);
  v->addWidget(mobileTitle_);
  v->addWidget(mobileLine_);

  // Here r is the bar's own rectangle, while this->height() and this->width() are the page's. On a
  // 400 x 800 page the icon is 20 and the gap 4; with text 60 wide the block is 84, so in a bar
  // 380 wide it starts at 190 - 42 = 148.
  watchBar_ = new TvControl(mobileBody_, [this](QPainter& p, const QRectF& r) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(r, 10, 10);
    const qreal h = this->height();
    // The lower bounds keep the font size above zero and the icon visible when the page has little
    // or no height.
    const QFont f = skin::textFont(std::max<qreal>(1, 0.025 * h), QFont::Bold);
    const qreal icon = std::max<qreal>(12, 0.025 * h);
    const qreal gap = 0.01 * this->width();
    const qreal textW = QFontMetricsF(f).horizontalAdvance(QStringLiteral("Watch"));
    const qreal x = r.center().x() - (icon + gap + textW) / 2;
    vireo::paintIcon(p, QRectF(x, r.center().y() - icon / 2, icon, icon), vireo::icons::playArrow, Qt::black);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRectF(x + icon + gap, r.top(), textW + 2, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Watch"));
  });
  watchBar_->setObjectName(QStringLiteral("watchBar"));
  watchBar_->setOnPressed([this] { play(); });
  auto* barRow = new QHBoxLayout();
  barRow->setContentsMargins(10, 10, 10, 10);
  barRow->addWidget(watchBar_);
  v->addLayout(barRow);

  mobileDescription_ = vireo::plainLabel(c.description, mobileBody_);
  mobileDescription_->setObjectName(QStringLiteral("description"));
  mobileDescription_->setWordWrap(true);
  starring_ = vireo::plainLabel(QStringLiteral("Starring:"), mobileBody_);
  v->addWidget(mobileDescription_);
  v->addWidget(starring_);

  auto* buttons = new QHBoxLayout();
  buttons->setContentsMargins(0, 8, 0, 8);
  const struct {
    const char* label;
    char32_t icon;
  } items[] = {{"Download", kDownload}, {"My List", vireo::icons::add}, {"Rate", kThumbUp}, {"Share", kShare}};
  // One stretch before the first button and one after each share the spare width equally, so the
  // gaps and both ends match.
  buttons->addStretch();
  for (const auto& item : items) {
    const QString label = QString::fromLatin1(item.label);
    const char32_t glyph = item.icon;
    // Label and glyph are captured by value, because the painter runs long after the local table
    // and the loop variable are gone.
    auto* b = new TvControl(mobileBody_, [this, label, glyph](QPainter& p, const QRectF& r) {
      const qreal h = this->height();
      const qreal icon = std::max<qreal>(12, 0.025 * h);
      const QFont f = skin::textFont(std::max<qreal>(8, 0.014 * h), QFont::Medium);
      const qreal textH = QFontMetricsF(f).height();
      // Icon, a 4 px gap and text are centred as one block. On a page 800 high with text 15 high,
      // the block is 39 and the button 63, so the icon starts 12 px down.
      const qreal top = r.center().y() - (icon + 4 + textH) / 2;
      vireo::paintIcon(p, QRectF(r.center().x() - icon / 2, top, icon, icon), glyph, Qt::white);
      p.setFont(f);
      p.setPen(Qt::white);
      p.drawText(QRectF(r.left(), top + icon + 4, r.width(), textH), Qt::AlignHCenter | Qt::AlignTop, label);
    });
    b->setObjectName(label);
    b->setOnPressed([] {});
    iconButtons_.append(b);
    buttons->addWidget(b);
    buttons->addStretch();
  }
  v->addLayout(buttons);
  mobileTab_ = new TabBar(QColor(0xf4, 0x43, 0x36), true, mobileBody_);
  v->addWidget(mobileTab_);
  mobileEmpty_ = new QWidget(mobileBody_);
  mobileEmpty_->setObjectName(QStringLiteral("moreLikeThisArea"));
  v->addWidget(mobileEmpty_);
  // Takes up what is left when the window is taller than the content, so the rows above are not
  // pulled apart.
  v->addStretch();
  mobile_ = pageScroll(this, mobileBody_);
  mobile_->setObjectName(QStringLiteral("mobile"));
}

void TVDetailScreenState::build() {
  // Nothing to lay out until initState has made the scroll views.
  if (!desktop_) return;
  const bool wide = isDesktop();
  const int w = width();
  const int h = height();
  desktop_->setGeometry(rect());
  mobile_->setGeometry(rect());
  desktop_->setVisible(wide);
  mobile_->setVisible(!wide);
  // Comes before the size check, since a toggle changes the text but not the size, and before
  // setWindowSize, so the stack's height is measured with the new text.
  stack_->description()->setContent(channel().description, _isExpanded);
  // Width and height packed into one number: 1280 x 720 gives 128000720. Two sizes cannot clash
  // while the height is below 100000, and the initial -1 matches no real size, so the first pass
  // always lays out.
  if (laidOutFor_ == w * 100000 + h) return;
  laidOutFor_ = w * 100000 + h;
  // Sizes follow the window.
  stack_->setWindowSize(w, h);
  desktopEmpty_->setFixedHeight(qRound(0.6 * h));
  // On a page 800 high the picture takes 280, the watch bar 48 and the empty area at the end 320.
  mobileImage_->setFixedHeight(qRound(0.35 * h));
  // The bound of 1 keeps the font size positive while the page has no height yet.
  setLook(mobileTitle_, skin::textFont(std::max(1.0, 0.03 * h), QFont::Bold), Qt::white);
  setLook(mobileLine_, skin::textFont(std::max(1.0, 0.018 * h), QFont::Bold), Qt::white);
  mobileTitle_->setContentsMargins(qRound(0.05 * w), qRound(0.025 * h), 0, 0);
  mobileLine_->setContentsMargins(qRound(0.05 * w), 0, 0, 0);
  watchBar_->setFixedHeight(std::max(1, qRound(0.06 * h)));
  setLook(mobileDescription_, skin::textFont(14, QFont::Bold), QColor(255, 255, 255, 178));
  mobileDescription_->setContentsMargins(qRound(0.05 * w), 0, qRound(0.05 * w), qRound(0.01 * h));
  setLook(starring_, skin::textFont(std::max(1.0, 0.02 * h), QFont::Medium), Qt::white);
  starring_->setContentsMargins(qRound(0.05 * w), 0, qRound(0.05 * w), 0);
  // The same formula as in the buttons' painter; change the two together, or the text will not fit
  // the space reserved here.
  const QFont label = skin::textFont(std::max(8.0, 0.014 * h), QFont::Medium);
  // All four buttons take their width from this one label, which makes them equal.
  const int labelW = qRound(QFontMetricsF(label).horizontalAdvance(QStringLiteral("Download")));
  for (TvControl* b : iconButtons_)
    b->setFixedSize(labelW + 40, qRound(std::max(12.0, 0.025 * h) + 4 + QFontMetricsF(label).height() + 24));
  mobileEmpty_->setFixedHeight(qRound(0.4 * h));
}

// A new width may cross the limit between the two layouts, so every resize goes through build.
void TVDetailScreenState::resizeEvent(QResizeEvent* e) {
  vireo::State::resizeEvent(e);
  setState();
}

}  // namespace Brisolt
