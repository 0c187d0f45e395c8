#pragma once
// A modal layer over a page: a dimmed barrier with a panel on it. While it is open it is
// the focus scope: the arrows and Tab move only among its controls and the focus cannot
// leave it. A tap outside the panel, Escape, the Back key or the mouse Back button close
// it, and the focus goes back where it was before it opened.
#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace vireo {

class Dialog : public QWidget {
  Q_OBJECT
 public:
  // Covers `parent` (normally a screen's state) and follows its size.
  explicit Dialog(QWidget* parent);
  ~Dialog() override;

  // The panel to fill (give it a layout); sized to its size hint within the page.
  QWidget* panel() const { return panel_; }
  void setPanelAlignment(Qt::Alignment a);
  void setPanelColor(const QColor& c);
  void setBarrierColor(const QColor& c);
  void setOnDismissed(std::function<void()> f) { onDismissed_ = std::move(f); }

  // Shows the dialog and moves the focus to its first control (or to the dialog).
  void open();
  // Closes it; the focus goes back where it was. Nothing when it is not open.
  void dismiss();
  bool isOpen() const { return open_; }

 signals:
  void dismissed();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool focusNextPrevChild(bool next) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void place();
  void keepFocusInside(QWidget* now);

  QWidget* panel_;
  Qt::Alignment alignment_ = Qt::AlignCenter;
  QColor barrier_ = QColor(0, 0, 0, 140);
  bool open_ = false;
  bool pressedOutside_ = false;
  QPointer<QWidget> returnFocus_;
  QPointer<QWidget> lastInside_;
  std::function<void()> onDismissed_;
};

}  // namespace vireo
