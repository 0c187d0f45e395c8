#include "details/detail_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <vireo/blur.h>
#include <vireo/item_scroll.h>
#include <vireo/label.h>
#include <vireo/network_image.h>
#include <vireo/paint.h>
#include <vireo/star_bar.h>
#include <vireo/timers.h>

#include "skin/rating_text.h"
#include "skin/style.h"

namespace detail {

namespace {
const QString kPlaceholder = QStringLiteral("assets/images/placeholder.png");

QString orAbsent(const std::optional<QString>& s, const QString& absent) { return s && !s->isEmpty() ? *s : absent; }
}  // namespace

void playSound() { vireo::print(QStringLiteral("play sound")); }

void scrollRowTo(vireo::ItemScrollController* row, int index, double alignment) {
  if (row && row->isAttached()) row->scrollTo(index, 500, vireo::curves::easeInOutQuart, alignment);
}

void afterTap(vireo::State* page, int ms, std::function<void()> action) {
  vireo::Timer::singleShot(page, ms, [page, action = std::move(action)] {
    if (skin::stillOnTop(page)) action();
  });
}

QString genresText(const Poster& poster) {
  QString out;
  for (const Genre& g : poster.genres) out += QStringLiteral(" • ") + g.title.value_or(QString());
  return out;
}

QString genresIds(const Poster& poster) {
  QStringList ids;
  for (const Genre& g : poster.genres) ids.append(QString::number(g.id.value_or(0)));
  return ids.join(QLatin1Char(','));
}

DetailButton::DetailButton(char32_t glyph, bool fontAwesome, QWidget* parent)
    : QWidget(parent), glyph_(glyph), iconSet_(fontAwesome ? vireo::IconSet::FontAwesome : vireo::IconSet::Material) {
  setCursor(Qt::PointingHandCursor);
  setFixedHeight(40);
}

void DetailButton::setText(const QString& text) {
  text_ = text;
  setFixedWidth(sizeHint().width());
  update();
}

void DetailButton::setGlyph(char32_t glyph) {
  if (glyph == glyph_) return;
  glyph_ = glyph;
  update();
}

void DetailButton::setIconSet(vireo::IconSet set) {
  if (set == iconSet_) return;
  iconSet_ = set;
  update();
}

void DetailButton::setFocusedLook(bool focused) {
  if (focused == focused_) return;
  focused_ = focused;
  update();
}

QFont DetailButton::textFont() const { return skin::textFont(shape_.textPx, QFont::Bold); }

void DetailButton::setShape(const Shape& shape) {
  shape_ = shape;
  setFixedWidth(sizeHint().width());
  update();
}

void DetailButton::setUnfocusedWhite(int percent) {
  unfocusedWhite_ = percent;
  update();
}

QSize DetailButton::sizeHint() const {
  if (shape_.width > 0) return {shape_.width, 40};
  const QFontMetrics fm(textFont());
  return {std::min(fm.horizontalAdvance(text_), 600) + shape_.textLeft + 22, 40};
}

void DetailButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(focused_ ? QColor(Qt::white) : skin::white(unfocusedWhite_));
  p.drawRoundedRect(QRectF(rect()), shape_.radius, shape_.radius);
  const QColor fg = focused_ ? QColor(Qt::black) : QColor(Qt::white);
  if (glyph_) vireo::paintIcon(p, QRectF(shape_.icon), glyph_, fg, iconSet_);
  skin::paintText(p, textBox(), text_, textFont(), fg, 1);
}

void DetailButton::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
}

DetailHeader::DetailHeader(const Poster& poster, const QString& genresText, bool upperTitle, QWidget* parent,
                           const QString& absent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("detailHeader"));
  image_ = new vireo::NetworkImage(this);
  image_->setObjectName(QStringLiteral("posterImage"));
  image_->setFit(vireo::ImageFit::Cover);
  image_->setPlaceholderColor(skin::white(10));
  image_->setErrorAsset(kPlaceholder);
  image_->setSource(poster.image && !poster.image->isEmpty() ? *poster.image : kPlaceholder);

  auto* right = new QWidget(this);
  right->setObjectName(QStringLiteral("headerText"));
  auto* col = new QVBoxLayout(right);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(8);
  col->addStretch(1);
  const QString title = poster.title && !poster.title->isEmpty() ? *poster.title : QStringLiteral("Untitled");
  title_ = vireo::plainLabel(upperTitle ? title.toUpper() : title, right);
  title_->setObjectName(QStringLiteral("title"));
  title_->setFont(skin::textFont(30, QFont::Bold));
  title_->setWordWrap(true);
  col->addWidget(title_);

  auto* ratings = new QHBoxLayout();
  ratings->setSpacing(8);
  rating_ = vireo::plainLabel(skin::ratingText(poster.rating) + QStringLiteral("/5"), right);
  rating_->setObjectName(QStringLiteral("rating"));
  stars_ = new vireo::StarBar(right);
  stars_->setObjectName(QStringLiteral("stars"));
  stars_->setStarSize(18);
  // Fixed on these pages whatever the poster says.
  stars_->setValue(3.5);
  imdb_ = vireo::plainLabel(QStringLiteral(" •  ") + skin::ratingText(poster.imdb) + QStringLiteral(" / 10 "), right);
  imdb_->setObjectName(QStringLiteral("imdb"));
  auto* badge = vireo::plainLabel(QStringLiteral("IMDb"), right);
  badge->setStyleSheet(QStringLiteral("background:#f5c518;color:black;border-radius:3px;padding:1px 5px;font-weight:bold;"));
  for (QWidget* w : {static_cast<QWidget*>(rating_), static_cast<QWidget*>(stars_), static_cast<QWidget*>(imdb_),
                     static_cast<QWidget*>(badge)})
    ratings->addWidget(w);
  ratings->addStretch(1);
  col->addLayout(ratings);

  const QString year = poster.year ? QString::number(*poster.year) : absent;
  meta_ = vireo::plainLabel(year + QStringLiteral(" • ") + orAbsent(poster.classification, absent) +
                                QStringLiteral(" • ") + orAbsent(poster.duration, absent) + QStringLiteral(" ") +
                                genresText,
                     right);
  meta_->setObjectName(QStringLiteral("meta"));
  col->addWidget(meta_);
  description_ = vireo::plainLabel(poster.description, right);
  description_->setObjectName(QStringLiteral("description"));
  description_->setWordWrap(true);
  description_->setMaximumHeight(110);
  description_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,150);"));
  col->addWidget(description_);
  buttons_ = new QHBoxLayout();
  buttons_->setSpacing(12);
  col->addLayout(buttons_);
  for (QLabel* l : right->findChildren<QLabel*>())
    if (l != description_ && l != badge) l->setStyleSheet(QStringLiteral("color: white;"));
  rating_->setFont(skin::textFont(14, QFont::Bold));
  meta_->setFont(skin::textFont(14));
  description_->setFont(skin::textFont(14));
  // An empty description still takes its line.
  description_->setMinimumHeight(QFontMetrics(description_->font()).lineSpacing());
  setProperty("right", QVariant::fromValue<QObject*>(right));
}

void DetailHeader::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const int w = width() / 6;
  const int h = std::min(height() - 20, w * 3 / 2);
  image_->setGeometry(40, height() - h - 10, w, h);
  if (auto* right = qobject_cast<QWidget*>(property("right").value<QObject*>()))
    right->setGeometry(40 + w + 30, 10, width() - w - 110, height() - 20);
}

DetailRows::DetailRows(vireo::AnimatedValue* scrollController, QWidget* parent)
    : QWidget(parent), content_(new QWidget(this)), layout_(new QVBoxLayout(content_)), offset_(scrollController) {
  layout_->setContentsMargins(0, 0, 0, 30);
  layout_->setSpacing(14);
  offset_->setOnChange([this](double) { place(); });
}

DetailRows::~DetailRows() {
  if (offset_) offset_->setOnChange(nullptr);
}

void DetailRows::addRow(QWidget* row) { layout_->addWidget(row); }

double DetailRows::offset() const { return offset_->value(); }
double DetailRows::targetOffset() const { return offset_->target(); }

void DetailRows::scrollToRow(int index) {
  if (index < 0 || index >= layout_->count()) return;
  content_->resize(width(), std::max(height(), content_->sizeHint().height()));
  layout_->activate();
  QWidget* row = layout_->itemAt(index)->widget();
  const double max = std::max(0, content_->height() - height());
  offset_->animateTo(std::clamp<double>(row ? row->y() : 0, 0, max), 500, vireo::curves::easeInOutQuart);
}

void DetailRows::place() {
  content_->setGeometry(0, -qRound(offset_->value()), width(), std::max(height(), content_->sizeHint().height()));
}

void DetailRows::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  place();
}

vireo::BlurredImage* backdrop(const Poster& poster, double sigma, QWidget* parent) {
  auto* b = new vireo::BlurredImage(parent);
  b->setObjectName(QStringLiteral("backdrop"));
  b->setSigma(sigma);
  b->setVeil(0.5);
  b->setFadeMs(300);
  b->setSource(poster.cover && !poster.cover->isEmpty() ? *poster.cover : kPlaceholder);
  return b;
}

RowTitle::RowTitle(const QString& text, QWidget* parent) : QWidget(parent), text_(text) { setFixedHeight(34); }

void RowTitle::setLook(qreal pixelSize, int weight, int restWhite) {
  pixelSize_ = pixelSize;
  weight_ = weight;
  restWhite_ = restWhite;
  update();
}

QFont RowTitle::textFont() const { return skin::textFont(pixelSize_, weight_); }

QColor RowTitle::color() const { return on_ ? QColor(Qt::white) : skin::white(restWhite_); }

void RowTitle::setHighlighted(bool on) {
  if (on == on_) return;
  on_ = on;
  update();
}

void RowTitle::setText(const QString& text) {
  text_ = text;
  update();
}

void RowTitle::paintEvent(QPaintEvent*) {
  QPainter p(this);
  skin::paintText(p, QRectF(50, 4, width() - 100, 26), text_, textFont(), color(), 1);
}

}  // namespace detail
