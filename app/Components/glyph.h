#pragma once
// Small painted pieces that screens of every kind build on.
#include <QColor>
#include <QWidget>
#include <functional>

// A painted control a pointer taps: `onTap` runs on a left-button release inside it.
class TapArea : public QWidget {
  Q_OBJECT
 public:
  explicit TapArea(QWidget* parent = nullptr);
  std::function<void()> onTap;

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;
};

// A painted icon glyph, `px` square.
QWidget* makeGlyph(char32_t glyph, int px, const QColor& color, QWidget* parent);
