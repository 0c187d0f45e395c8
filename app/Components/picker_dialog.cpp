/*
 * Lays a darkened sheet with a sliding panel over its parent and fills the panel's list with radio
 * lines. A subclass supplies the lines through makeLine() and bindLine(), and setCommon() is the
 * one entry for values, visibility and callbacks. place() computes the geometry for resizes,
 * openings and animation steps alike. Taps on lines are caught by an event filter, taps beside the
 * panel by the dialog's own mouse handlers.
 */
#include "Components/picker_dialog.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <cmath>

#include <vireo/curves.h>

namespace {
// Dynamic property holding the item index bound to a line. It is -1 until the first bind, so the
// range check in eventFilter() drops a tap on an unbound line.
const char* const kLineIndex = "pickerLine";
const QColor kPanel(0x21, 0x21, 0x21);
const QColor kFocusedLine(0x0a, 0x0a, 0x0a);

QFont headerFont() {
  QFont f;
  f.setPixelSize(22);
  f.setWeight(QFont::Bold);
  return f;
}

// The header: icon and title on the panel.
class PickerHeader : public QWidget {
 public:
  PickerHeader(const QString& title, char32_t icon, vireo::IconSet set, QWidget* parent)
      : QWidget(parent), title_(title), icon_(icon), set_(set) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal icon = 28;
    const QRectF iconBox(24, (height() - icon) / 2, icon, icon);
    vireo::paintIcon(p, iconBox, icon_, Qt::white, set_);
    p.setFont(headerFont());
    p.setPen(Qt::white);
    p.drawText(QRectF(iconBox.right() + 14, 0, width() - iconBox.right() - 24, height()),
               Qt::AlignLeft | Qt::AlignVCenter, title_);
  }

 private:
  QString title_;
  char32_t icon_;
  vireo::IconSet set_;
};
}  // namespace

PickerLine::PickerLine(bool focused, int selectedIndex, int index, QWidget* parent)
    : QWidget(parent), focused_(focused), selectedIndex_(selectedIndex), index_(index) {
  setCursor(Qt::PointingHandCursor);
}

void PickerLine::setLine(bool focused, int selectedIndex, int index) {
  focused_ = focused;
  selectedIndex_ = selectedIndex;
  index_ = index;
  update();
}

void PickerLine::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (focused_) p.fillRect(rect(), kFocusedLine);
  // The radio mark of a dark theme: a ring, filled in the middle when on.
  const QRectF ring = markRect();
  // An alpha of 179 is about 70 % white, which sets an unselected ring back from the selected one.
  p.setPen(QPen(radioOn() ? QColor(Qt::white) : QColor(255, 255, 255, 179), 2));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(ring.adjusted(1, 1, -1, -1));
  if (radioOn()) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(ring.adjusted(5, 5, -5, -5));
  }
  paintContent(p, QRectF(24, 0, ring.left() - 24 - 12, height()));
}

QRectF PickerLine::markRect() const {
  const qreal d = 20;
  return QRectF(width() - 24 - d, (height() - d) / 2, d, d);
}

bool PickerLine::tapSelects(const QPointF& at) const {
  return rect().contains(at.toPoint()) && !(drawsMark() && markRect().contains(at));
}

PickerDialog::PickerDialog(QString title, char32_t headerIcon, vireo::IconSet iconSet, QWidget* parent)
    : QWidget(parent), title_(std::move(title)), icon_(headerIcon), iconSet_(iconSet), panel_(new QWidget(this)),
      header_(nullptr), list_(nullptr) {
  setObjectName(QStringLiteral("picker"));
  panel_->setObjectName(QStringLiteral("pickerPanel"));
  panel_->setAutoFillBackground(true);
  QPalette pal = panel_->palette();
  pal.setColor(QPalette::Window, kPanel);
  panel_->setPalette(pal);
  header_ = new PickerHeader(title_, icon_, iconSet_, panel_);
  header_->setObjectName(QStringLiteral("pickerHeader"));
  list_ = new vireo::ItemList(vireo::Axis::Vertical, panel_);
  list_->setObjectName(QStringLiteral("pickerList"));
  list_->setItemExtent(PickerLine::kHeight);
  // A list that fits stays whole when its cursor moves down: no line goes above the
  // header while blank space shows below the last.
  list_->setClampsToContent(true);
  // The first function creates a line and the second binds it to an item, which is why the cast to
  // PickerLine holds. Both call pure virtual methods, so the items are set in setCommon() and not
  // in this constructor.
  list_->setDelegate(
      [this](QWidget* parent) -> QWidget* {
        PickerLine* line = makeLine(parent);
        line->setProperty(kLineIndex, -1);
        line->installEventFilter(this);
        return line;
      },
      [this](QWidget* w, int i) {
        auto* line = static_cast<PickerLine*>(w);
        line->setProperty(kLineIndex, i);
        bindLine(line, i, i == focusedIndex_, selectedIndex_);
      });
  // The dialog covers its parent, so it has to hear of the parent's resizes.
  if (parent) parent->installEventFilter(this);
  place();
  hide();
}

void PickerDialog::setCommon(std::function<void()> onClose, int focusedIndex, int count,
                             vireo::ItemScrollController* scrollController, std::function<void(int)> onSelect,
                             int selectedIndex, bool visible) {
  // The new values are stored before the list is touched, because the bind function reads
  // focusedIndex_ and selectedIndex_ from the members.
  onClose_ = std::move(onClose);
  onSelect_ = std::move(onSelect);
  focusedIndex_ = focusedIndex;
  selectedIndex_ = selectedIndex;
  // Compared with the old flag before it is overwritten; a rebuild of an open picker must not
  // slide in again.
  const bool opening = visible && !visible_;
  visible_ = visible;
  // forgetLines() sets count_ to -1, which forces this branch even when the number of items is the
  // same.
  if (count != count_) {
    count_ = count;
    list_->resetItems(count);
  }
  list_->setController(scrollController);
  list_->refresh();
  // Runs before place(), so the first geometry already has the panel at the edge instead of
  // flashing it in its final position.
  if (opening) startSlideIn();
  // Closing in mid-slide ends the animation and restores the resting value.
  if (!visible && slide_) {
    slide_->stop();
    slideIn_ = 1.0;
  }
  if (visible) {
    place();
    raise();
  }
  setVisible(visible);
}

void PickerDialog::startSlideIn() {
  // A slide still running would go on writing slideIn_ alongside the new one.
  if (slide_) slide_->stop();
  // The resting value comes first, so the early return below leaves the panel in place when no
  // animation is wanted.
  slideIn_ = 1.0;
  if (slideInMs_ <= 0 || !vireo::AnimatedValue::animationsEnabled()) return;
  slideIn_ = 0.0;
  auto* a = new QVariantAnimation(this);
  a->setStartValue(0.0);
  a->setEndValue(1.0);
  a->setDuration(slideInMs_);
  a->setEasingCurve(vireo::curves::fastOutSlowIn.toEasing());
  connect(a, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    slideIn_ = v.toReal();
    place();
  });
  // The animation deletes itself when it stops; slide_ is a QPointer and turns null by itself
  // then.
  slide_ = a;
  a->start(QAbstractAnimation::DeleteWhenStopped);
}

PickerLine* PickerDialog::lineAt(int index) const {
  auto* w = qobject_cast<PickerLine*>(list_->itemWidget(index));
  // The stored index must match as well, so a widget bound to another item, or to none yet, gives
  // nullptr.
  return w && w->property(kLineIndex).toInt() == index ? w : nullptr;
}

void PickerDialog::place() {
  // A changed size makes resizeEvent() call place() again; that nested call sets the same
  // geometry, so it ends there.
  if (parentWidget()) setGeometry(parentWidget()->rect());
  const int left = width() * 2 / 3;
  // With a width of 1920 the panel is 640 wide and rests at 1280. At slideIn_ 0.25 the shift is
  // 640 * 0.75 = 480, so it stands at 1760.
  const int shift = static_cast<int>(std::lround((width() - left) * (1.0 - slideIn_)));
  panel_->setGeometry(left + shift, 0, width() - left, height());
  header_->setGeometry(0, 0, panel_->width(), kHeaderHeight);
  list_->setGeometry(0, kHeaderHeight, panel_->width(), std::max(0, panel_->height() - kHeaderHeight));
}

void PickerDialog::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  place();
}

void PickerDialog::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 0, 153));
}

// Beside the panel: a press and a release there close the picker, once.
void PickerDialog::mousePressEvent(QMouseEvent* e) {
  // The panel's current position counts, even during the slide. A press elsewhere or with another
  // button clears the flag.
  pressedBeside_ = e->button() == Qt::LeftButton && e->position().x() < panel_->x();
  e->accept();
}

void PickerDialog::mouseReleaseEvent(QMouseEvent* e) {
  const bool beside = pressedBeside_ && e->button() == Qt::LeftButton && e->position().x() < panel_->x();
  // Cleared before the callback, so another release without a new press closes nothing.
  pressedBeside_ = false;
  e->accept();
  if (beside && onClose_) onClose_();
}

bool PickerDialog::eventFilter(QObject* o, QEvent* e) {
  if (o == parentWidget() && e->type() == QEvent::Resize) {
    place();
    return false;
  }
  if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease) {
    auto* me = static_cast<QMouseEvent*>(e);
    auto* line = qobject_cast<PickerLine*>(o);
    if (line && me->button() == Qt::LeftButton) {
      const int index = line->property(kLineIndex).toInt();
      const QPointF at = me->position();
      // The bound index is checked against the current count before it is reported.
      if (e->type() == QEvent::MouseButtonRelease && line->tapSelects(at) && index >= 0 && index < count_ && onSelect_)
        onSelect_(index);
      // Left presses and releases on a line are swallowed even when nothing is selected, as on the
      // mark, so they do not reach the line's own handlers.
      return true;
    }
  }
  return QWidget::eventFilter(o, e);
}
