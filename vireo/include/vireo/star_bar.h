#pragma once
// Star rating bars. The stars are painted shapes: the icon fonts on Debian have no half
// star, and a painted star fills to any fraction.
#include <QColor>
#include <QRectF>
#include <QWidget>
#include <functional>

class QPainter;

namespace vireo {

enum class StarFill { Empty, Half, Full };

// One five-pointed star in `box` (sized to its smaller side): the left `fill` (0, 0.5 or
// 1) in `color`, the rest in `rest`.
void paintStar(QPainter& p, const QRectF& box, qreal fill, const QColor& color, const QColor& rest);

// The colour of rated stars: amber for every star.
QColor amberStarBuilder(int index);
// The change handler of bars that only show a rating: prints the value it is given.
void printValue(double value);

// Five stars filled to a value from 0 to 5, by half or whole stars. Bars show a rating
// unless made editable; then a tap on a star sets the value and reports it.
class StarBar : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kStars = 5;
  enum class Step { Half, Whole };
  using ItemBuilder = std::function<QColor(int index)>;

  explicit StarBar(QWidget* parent = nullptr);

  // Clamped to 0..5 (anything that is not a number reads as 0).
  void setValue(double value);
  double value() const { return value_; }
  // Halves round up to the next step: 3.25 shows three and a half stars by halves.
  void setStep(Step step);
  Step step() const { return step_; }
  // Side of each star's box, and the blank on each side of it.
  void setStarSize(qreal px);
  void setStarPadding(qreal px);
  // Colour of each rated star; unrated parts take `unratedColor`, by default the
  // rated colour at 40 %.
  void setItemBuilder(ItemBuilder builder);
  void setUnratedColor(const QColor& c);
  // A soft glow of the rated colour around rated stars.
  void setGlow(bool on);
  void setReadOnly(bool readOnly);
  bool isReadOnly() const { return readOnly_; }
  // Taps never set less than this.
  void setMinValue(double v);
  void setOnChanged(std::function<void(double)> fn) { onChanged_ = std::move(fn); }

  // What star `index` (0..4) shows for the present value and step.
  StarFill fillAt(int index) const;
  // The value a tap at `x` (in the bar's coordinates) gives.
  double valueAt(qreal x) const;
  // The box of star `index`.
  QRectF starBox(int index) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QColor ratedColor(int index) const;
  QColor unratedColor(int index) const;

  double value_ = 0.0;
  Step step_ = Step::Half;
  qreal starSize_ = 20.0;
  qreal padding_ = 0.0;
  ItemBuilder builder_ = amberStarBuilder;
  QColor unrated_;
  bool glow_ = false;
  bool readOnly_ = true;
  double min_ = 0.0;
  std::function<void(double)> onChanged_;
};

}  // namespace vireo
