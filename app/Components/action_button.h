#pragma once
// A round icon button of the player overlays: an icon glyph, optionally on a
// half-transparent disc, that answers to a tap or click. With a label it is a row as
// narrow as its content: the icon, then the label.
#include <QColor>
#include <QString>
#include <functional>

#include <vireo/paint.h>
#include <vireo/traversal.h>

// The keys reach it too: the arrows move the focus onto it and Enter or Select presses it.
class ActionButton : public vireo::Control {
  Q_OBJECT
 public:
  ActionButton(char16_t icon, int iconSize, QWidget* parent = nullptr);

  void setIcon(char16_t icon);
  char16_t icon() const { return icon_; }
  void setIconSize(int px);
  int iconSize() const { return iconSize_; }
  void setLabel(const QString& label);
  const QString& label() const { return label_; }
  void setBackground(const QColor& c);
  void setOnPressed(std::function<void()> f) { onPressed_ = std::move(f); }
  // Runs the press action as a click would (tests, keyboard activation).
  void press();
  void activate() override { press(); }

 signals:
  void pressed();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  void fitSize();
  char16_t icon_;
  int iconSize_;
  QString label_;
  QColor background_ = Qt::transparent;
  bool hover_ = false;
  bool down_ = false;
  std::function<void()> onPressed_;
  vireo::PaintLayer layer_;
};
