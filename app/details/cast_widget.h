#pragma once
// The cast row's pieces: a round actor card that shows a purple ring while the screen's
// focus is on it, the grey placeholder row, and the row itself over a scrolling list.
#include <QList>
#include <QWidget>
#include <functional>

#include <vireo/curves.h>
#include <vireo/item_scroll.h>
#include <vireo/paint.h>

#include "model/actor.h"

class CastWidget : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 120;
  static constexpr int kHeight = 70;
  static constexpr int kCircle = 40;
  static constexpr int kCircleTop = 3;
  static constexpr int kFirstInset = 30;
  static constexpr int kRing = 2;
  static QFont nameFont();
  static QFont roleFont();

  explicit CastWidget(QWidget* parent = nullptr);
  CastWidget(int index, int focusedColumn, int focusedRow, int row, const Actor& actor, QWidget* parent = nullptr);
  void setValues(int index, int focusedColumn, int focusedRow, int row, const Actor& actor);
  bool focused() const { return focused_; }
  const Actor& actor() const { return actor_; }
  QString imageSource() const { return image_.source(); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void paintCard(QPainter& p);
  int index_ = 0;
  bool focused_ = false;
  Actor actor_;
  vireo::ImagePainter image_;
  vireo::PaintLayer layer_;
};

class CastLoadingWidget : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kCards = 20;
  explicit CastLoadingWidget(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent*) override;
};

// A horizontal list of cast cards; the screen owns the focus pair and the scroll controller.
class CastRow : public QWidget {
  Q_OBJECT
 public:
  CastRow(int row, vireo::ItemScrollController* controller, QWidget* parent = nullptr);
  void setValues(const QList<Actor>& actors, int focusedColumn, int focusedRow);
  void setOnTap(std::function<void(int index)> fn) { onTap_ = std::move(fn); }
  CastWidget* cardAt(int index) const;
  int count() const { return static_cast<int>(actors_.size()); }

 protected:
  void resizeEvent(QResizeEvent*) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  int row_;
  int focusedColumn_ = 0;
  int focusedRow_ = 0;
  QList<Actor> actors_;
  vireo::ItemList* list_;
  std::function<void(int)> onTap_;
};
