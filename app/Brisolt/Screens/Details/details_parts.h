#pragma once
// What the Brisolt movie page and the wide TV page share: the cover as tall as the window
// under its shade, and the column 220 px down with the title and its blue check, the meta
// line, the description (cut at 100 characters with " More"/" Less"), the genre or
// category line, and a gradient Watch box beside an inert round "+".
#include <QLabel>
#include <QString>
#include <QWidget>

class QPainter;
class QBoxLayout;
class QScrollArea;

namespace vireo {
class ExpandableText;
}
namespace skin {
class CoverBackdrop;
}

namespace Brisolt {

// Where the description is cut.
inline constexpr int kDescriptionCut = 100;

// A vertical scroll view over `body` on black, without bars, that never takes the focus.
QScrollArea* pageScroll(QWidget* parent, QWidget* body);

// The box on the 0xFF3D8BFF to 0xFFEA4C89 gradient (radius 10) around a button padded 80
// across and 12 down: a black play arrow and `label` in bold black; a red 5 px rim when
// `rim`.
void paintGradientWatch(QPainter& p, const QRectF& r, const QString& label, bool rim);
QSize gradientWatchSize(const QString& label);

class GradientWatchBox : public QWidget {
 public:
  GradientWatchBox(const QString& label, bool rim, QWidget* parent);
  const QString& label() const { return label_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString label_;
  bool rim_;
};

// A 50 x 50 grey circle with a white "+": it does nothing when tapped.
class RoundAddButton : public QWidget {
 public:
  explicit RoundAddButton(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
};

class DetailsStack : public QWidget {
  Q_OBJECT
 public:
  explicit DetailsStack(QWidget* parent);

  void setImage(const QString& url);
  void setTexts(const QString& title, const QString& meta, const QString& lastLine);
  // The watch control that goes in the row before the "+".
  void setWatch(QWidget* watch);
  // Sizes follow the window: `h` and `w` are its height and width. The stack is as tall as
  // the window, or as its column when that runs on further (an expanded description).
  void setWindowSize(int w, int h);
  // Fits the height again after the column changed.
  void fitHeight();
  // The column's top edge in the stack.
  static constexpr int kColumnTop = 220;
  vireo::ExpandableText* description() const { return description_; }
  QLabel* title() const { return title_; }
  QLabel* meta() const { return meta_; }
  QLabel* lastLine() const { return last_; }
  QWidget* addButton() const { return add_; }

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  skin::CoverBackdrop* backdrop_;
  QWidget* column_;
  QLabel* title_;
  QLabel* meta_;
  vireo::ExpandableText* description_;
  QLabel* last_;
  QWidget* watchSlot_;
  QWidget* add_;
  QBoxLayout* columnLayout_;
  QBoxLayout* watchRow_;
  int w_ = 0;
  int h_ = 0;
};

}  // namespace Brisolt
