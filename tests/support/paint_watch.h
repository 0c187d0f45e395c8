#pragma once
// Everything the widgets of one window paint, in the window's coordinates.
#include <QApplication>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>
#include <QSet>
#include <QWidget>

namespace testenv {

class PaintWatch : public QObject {
 public:
  explicit PaintWatch(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
  ~PaintWatch() override { qApp->removeEventFilter(this); }
  QRegion painted;
  QSet<const QWidget*> widgets;
  bool paintedInside(const QWidget* w) const {
    for (const QWidget* p : widgets)
      if (p == w || w->isAncestorOf(p)) return true;
    return false;
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint && o->isWidgetType()) {
      auto* w = static_cast<QWidget*>(o);
      if (w->window() == window_) {
        const QRect r = static_cast<QPaintEvent*>(e)->rect();
        painted += QRect(w->mapTo(window_, r.topLeft()), r.size());
        widgets.insert(w);
      }
    }
    return false;
  }

 private:
  QWidget* window_;
};

}  // namespace testenv
