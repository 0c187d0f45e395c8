#pragma once
// Everything the widgets of one window paint, in the window's coordinates.
#include <QApplication>
#include <QObject>
#include <QPaintEvent>
#include <QImage>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QSet>
#include <QStringList>
#include <QWidget>
#include <cstring>
#include <functional>

#include <vireo/blur.h>
#include <vireo/curves.h>
#include <vireo/network_image.h>

#include "test_env.h"

namespace testenv {

class PaintWatch : public QObject {
 public:
  explicit PaintWatch(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
  ~PaintWatch() override { qApp->removeEventFilter(this); }
  QRegion painted;
  // The same, region by region rather than each paint's bounding rectangle.
  QRegion exactly;
  QSet<const QWidget*> widgets;
  // Each paint as "class name x,y wxh" in the window's coordinates, in order.
  QStringList log;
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
        const QRect m(w->mapTo(window_, r.topLeft()), r.size());
        painted += m;
        exactly += static_cast<QPaintEvent*>(e)->region().translated(w->mapTo(window_, QPoint()));
        widgets.insert(w);
        log << QStringLiteral("%1 %2 %3,%4 %5x%6")
                   .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                   .arg(m.x())
                   .arg(m.y())
                   .arg(m.width())
                   .arg(m.height());
      }
    }
    return false;
  }

 private:
  QWidget* window_;
};

// Whether no picture is on its way (shown or not, in a picture widget or drawn by a tile),
// every blurred backdrop in `window` has its answer (or failed) and no value moves: what a busy machine delivers late, after a window looked quiet.
inline bool nothingOnItsWay(QWidget* window) {
  if (vireo::AnimatedValue::runningCount() > 0) return false;
  // Tiles draw their pictures without a picture widget: what the cache still fetches or
  // decodes may repaint any of them.
  if (vireo::ImageCache::instance().busy()) return false;
  for (const vireo::NetworkImage* image : window->findChildren<vireo::NetworkImage*>())
    if (image->isVisible() && !image->source().isEmpty() && !image->isLoaded() && !image->hasFailed()) return false;
  for (const vireo::BlurredImage* blurred : window->findChildren<vireo::BlurredImage*>())
    if (blurred->isVisible() && !blurred->source().isEmpty() && !blurred->isReady() && !blurred->hasFailed())
      return false;
  return true;
}

// Waits until `window` has settled: nothing on its way, `still` holds (when given) and
// `rounds` rounds of events in a row painted nothing. `eachRound` runs first in every round
// (a fake clock's frames). Rounds are counted, not timed.
inline bool waitForQuiet(QWidget* window, const std::function<bool()>& still = {}, int rounds = 10,
                         const std::function<void()>& eachRound = {}) {
  PaintWatch watch(window);
  int quiet = 0;
  return waitUntil([&] {
    if (eachRound) eachRound();
    QCoreApplication::processEvents();
    // A repaint asked for in this round (a video frame taken, say) is painted in it: the
    // window is not quiet while one is still on its way.
    QCoreApplication::sendPostedEvents(window->window(), QEvent::UpdateRequest);
    quiet = watch.widgets.isEmpty() && nothingOnItsWay(window) && (!still || still()) ? quiet + 1 : 0;
    watch.widgets.clear();
    return quiet >= rounds;
  });
}

// After a list of rows scrolled by `moved` pixels: what `watch` saw painted inside `rows`
// beyond the strip that came in and the paths of `focusedTiles` (now and `moved` below).
inline QRegion paintedBeyondScroll(const PaintWatch& watch, const QWidget* rows, const QList<QWidget*>& focusedTiles,
                                   int moved) {
  const QWidget* window = rows->window();
  const QRect list(rows->mapTo(window, QPoint(0, 0)), rows->size());
  QRegion allowed(list.x(), list.bottom() + 1 - moved, list.width(), moved);
  for (const QWidget* tile : focusedTiles)
    allowed += QRect(tile->mapTo(window, QPoint(0, 0)), tile->size()).adjusted(0, 0, 0, moved);
  return (watch.exactly & list).subtracted(allowed);
}

// Pixel rows where what the window shows of `w` differs from drawing `w` afresh (-1 when
// the sizes differ).
inline int rowsUnlikeAFreshDrawing(QWidget* w) {
  QWidget* window = w->window();
  const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
  const QImage shown = window->screen()->grabWindow(window->winId(), r.x(), r.y(), r.width(), r.height())
                           .toImage()
                           .convertToFormat(QImage::Format_RGB32);
  const QImage fresh = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (shown.size() != fresh.size()) return -1;
  int wrong = 0;
  for (int y = 0; y < shown.height(); ++y)
    if (std::memcmp(shown.constScanLine(y), fresh.constScanLine(y), static_cast<size_t>(shown.bytesPerLine())) != 0)
      ++wrong;
  return wrong;
}

// The tiles in full view under `rows` that stay in full view after one scroll of `step`
// down: `tileAt(index)` for 1 <= index < `count`, leaving out the one that takes the focus.
inline QList<QWidget*> tilesThatStayInView(const QWidget* rows, int step, int count, int newlyFocused,
                                           const std::function<QWidget*(int)>& tileAt) {
  const QRect view(QPoint(0, 0), rows->size());
  QList<QWidget*> staying;
  for (int index = 1; index < count; ++index) {
    QWidget* tile = tileAt(index);
    if (index == newlyFocused || !tile || !tile->isVisible()) continue;
    const QRect r(tile->mapTo(rows, QPoint(0, 0)), tile->size());
    if (r.top() >= step && view.contains(r)) staying.append(tile);
  }
  return staying;
}

}  // namespace testenv
