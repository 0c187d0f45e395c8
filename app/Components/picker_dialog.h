#pragma once
// The look the genre, category and country pickers share: the page darkened, a panel in
// its right third with a header and a list of lines, each with a radio mark that is on
// for the item in force. A picker keeps nothing: its caller hands in every value at each
// rebuild, moves the highlight with its own keys and scrolls the list through its own
// controller. A tap on a line or beside the panel is reported; keys are not read here.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include <vireo/item_scroll.h>
#include <vireo/paint.h>

class QVariantAnimation;

// One line: its content on the left, the radio mark on the right, a dark box while focused.
// A line that draws its own row may draw no mark.
class PickerLine : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 56;

  bool focused() const { return focused_; }
  int selectedIndex() const { return selectedIndex_; }
  int index() const { return index_; }
  bool radioOn() const { return index_ == selectedIndex_; }
  // Where the radio mark is drawn. The mark has no action: a tap on it selects nothing.
  QRectF markRect() const;
  virtual bool drawsMark() const { return true; }
  // Whether a tap at `at` selects the line: anywhere on it but its mark.
  bool tapSelects(const QPointF& at) const;

 protected:
  PickerLine(bool focused, int selectedIndex, int index, QWidget* parent);
  void setLine(bool focused, int selectedIndex, int index);
  // Draws what the line shows in `box` (left of the mark).
  virtual void paintContent(QPainter& p, const QRectF& box) = 0;
  void paintEvent(QPaintEvent*) override;

 private:
  bool focused_;
  int selectedIndex_;
  int index_;
};

class PickerDialog : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeaderHeight = 72;

  const QString& title() const { return title_; }
  bool visibleFlag() const { return visible_; }
  int focusedIndex() const { return focusedIndex_; }
  int selectedIndex() const { return selectedIndex_; }
  vireo::ItemList* list() const { return list_; }
  QWidget* panel() const { return panel_; }
  // The line of item `index` while it is built (in or near the view), else nullptr.
  PickerLine* lineAt(int index) const;
  // How far the panel has come in from the right edge: 0 there, 1 in place.
  qreal slideIn() const { return slideIn_; }

 protected:
  PickerDialog(QString title, char32_t headerIcon, vireo::IconSet iconSet, QWidget* parent);
  // The values every picker takes, less its items.
  void setCommon(std::function<void()> onClose, int focusedIndex, int count,
                 vireo::ItemScrollController* scrollController, std::function<void(int)> onSelect,
                 int selectedIndex, bool visible);
  // Each opening slides the panel in from the right edge over `ms` on Qt's animation clock.
  void setSlideInMs(int ms) { slideInMs_ = ms; }
  // Every line is bound again at the next setCommon, even with the same count.
  void forgetLines() { count_ = -1; }
  virtual PickerLine* makeLine(QWidget* parent) = 0;
  virtual void bindLine(PickerLine* line, int index, bool focused, int selectedIndex) = 0;

  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void place();
  void startSlideIn();

  QString title_;
  char32_t icon_;
  vireo::IconSet iconSet_;
  QWidget* panel_;
  QWidget* header_;
  vireo::ItemList* list_;
  std::function<void()> onClose_;
  std::function<void(int)> onSelect_;
  int focusedIndex_ = -1;
  int selectedIndex_ = -1;
  int count_ = 0;
  bool visible_ = false;
  bool pressedBeside_ = false;
  int slideInMs_ = 0;
  qreal slideIn_ = 1.0;
  QPointer<QVariantAnimation> slide_;
};
