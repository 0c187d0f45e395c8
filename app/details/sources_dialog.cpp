/*
 * Draws the lines of a link chooser and feeds them from a list of sources. The dialog keeps the
 * list itself and gives the shared picker base only its size; makeLine supplies blank lines and
 * bindLine fills one from the stored list by index. Each line paints itself completely, with its
 * boxes derived from one another: the row from the widget, the badge and action areas from the
 * row, and the title from what lies between them.
 */
#include "details/sources_dialog.h"

#include <QPainter>

#include "skin/style.h"

namespace {
constexpr char32_t kHighQuality = 0xE024;
constexpr char32_t kPlayArrow = 0xE037;
constexpr char32_t kLaunch = 0xE895;
constexpr char32_t kStar = 0xE838;
constexpr char32_t kYoutube = 0xF167;
const QColor kAmber(0xff, 0xc1, 0x07);
}  // namespace

SourceWidget::SourceWidget(bool selected, const Source& source, QWidget* parent)
    : PickerLine(selected, -1, -1, parent), source_(source) {
  setObjectName(QStringLiteral("sourceRow"));
}

// The source is stored before setLine, so anything that call sets off already sees the new link.
void SourceWidget::setValues(bool selected, int index, const Source& source) {
  source_ = source;
  setLine(selected, -1, index);
}

// Compared as text: only "2" and "3" earn the star, and an absent value counts as not premium.
bool SourceWidget::premium() const {
  const QString p = source_.premium.value_or(QString());
  return p == QLatin1String("2") || p == QLatin1String("3");
}

char32_t SourceWidget::getIcon() const {
  return source_.type.value_or(QString()) == QLatin1String("youtube") ? kYoutube : 0;
}

QString SourceWidget::badgeText() const { return getIcon() ? QString() : source_.type.value_or(QString()).toUpper(); }

namespace {
// For a widget of 600 x 64 the row runs from x 8 to 592 and is 58 high; its badge area is x 16 to
// 80 and its action area x 544 to 592.
QRectF rowBox(const QRect& r) { return QRectF(r).adjusted(8, 3, -8, -3); }
QRectF badgeBox(const QRectF& row) { return QRectF(row.left() + 8, row.top(), 64, row.height()); }
QRectF actionBox(const QRectF& row) { return QRectF(row.right() - 48, row.top(), 48, row.height()); }
}  // namespace

QRectF SourceWidget::typeBox() const { return badgeBox(rowBox(rect())).adjusted(4, 14, -4, -14); }

QRectF SourceWidget::actionIconBox() const {
  const QRectF action = actionBox(rowBox(rect()));
  // Centres a 24-pixel icon: a row 58 high gives an inset of 17 above and below.
  const qreal inset = (action.height() - 24) / 2;
  return action.adjusted(12, inset, -12, -inset);
}

void SourceWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF row = rowBox(rect());
  p.setPen(Qt::NoPen);
  p.setBrush(selected() ? QColor(0x0a, 0x0a, 0x0a) : skin::white(8));
  p.drawRoundedRect(row, 4, 4);

  const QRectF badge = badgeBox(row);
  if (char32_t glyph = getIcon()) {
    vireo::paintIcon(p, badge.adjusted(16, 10, -16, -10), glyph, Qt::white, vireo::IconSet::FontAwesome);
  } else {
    const QFont f = skin::textFont(11, QFont::Bold);
    const QRectF box = typeBox();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(box, 3, 3);
    skin::paintText(p, box.adjusted(3, 2, -3, -2), badgeText(), f, Qt::black, 1, Qt::AlignHCenter);
  }
  const QRectF action = actionBox(row);
  // Eight pixels stay free on both sides: in a 600-wide widget the title runs from 88 to 536.
  const QRectF title(badge.right() + 8, row.top(), action.left() - badge.right() - 16, row.height());
  // Server text: drawn as written, never read as markup.
  skin::paintText(p, title.adjusted(0, (title.height() - 22) / 2, premium() ? -34 : 0, 0),
                  source_.title.value_or(QString()), skin::textFont(15), Qt::white, 1);
  if (premium()) {
    // With the title ending at 536 the disc covers 508 to 534, while the text stops at 502.
    const QRectF mark(title.right() - 28, row.center().y() - 13, 26, 26);
    p.setPen(Qt::NoPen);
    p.setBrush(kAmber);
    p.drawEllipse(mark);
    vireo::paintIcon(p, mark.adjusted(5, 5, -5, -5), kStar, Qt::black);
  }
  vireo::paintIcon(p, actionIconBox(), source_.external.value_or(false) ? kLaunch : kPlayArrow, Qt::white);
}

SourcesDialog::SourcesDialog(QWidget* parent)
    : PickerDialog(QStringLiteral("Select your source"), kHighQuality, vireo::IconSet::Material, parent) {
  setObjectName(QStringLiteral("sourcesDialog"));
}

SourcesDialog::SourcesDialog(std::function<void()> onClose, int selected, std::function<void(int)> onSelect,
                             QList<Source> sources, vireo::ItemScrollController* scrollController, bool visible,
                             QWidget* parent)
    : SourcesDialog(parent) {
  setValues(std::move(onClose), selected, std::move(onSelect), std::move(sources), scrollController, visible);
}

void SourcesDialog::setValues(std::function<void()> onClose, int selected, std::function<void(int)> onSelect,
                              QList<Source> sources, vireo::ItemScrollController* scrollController, bool visible) {
  // Must come first: the size below is read from sources_, and bindLine looks links up there.
  sources_ = std::move(sources);
  setCommon(std::move(onClose), selected, static_cast<int>(sources_.size()), scrollController, std::move(onSelect),
            -1, visible);
}

PickerLine* SourcesDialog::makeLine(QWidget* parent) { return new SourceWidget(false, Source{}, parent); }

void SourcesDialog::bindLine(PickerLine* line, int index, bool focused, int) {
  // An index outside the list leaves the line as it was. The cast holds because makeLine creates
  // nothing but SourceWidget.
  if (index < 0 || index >= sources_.size()) return;
  static_cast<SourceWidget*>(line)->setValues(focused, index, sources_.at(index));
}
