#pragma once
// Labels for text that is not ours (server values, engine messages): shown exactly as
// written. A QLabel left on its default format reads "<b>" as markup and loads the
// pictures an "<img>" names, so every screen makes its labels here.
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>
#include <functional>

class QTextLayout;

namespace vireo {

QLabel* plainLabel(const QString& text = QString(), QWidget* parent = nullptr);
inline QLabel* plainLabel(QWidget* parent) { return plainLabel(QString(), parent); }

// A plain text cut after `limit` characters with "..." and a tappable " More" (" Less"
// while expanded). The owner keeps whether it is expanded and rebuilds on a tap.
class ExpandableText : public QWidget {
  Q_OBJECT
 public:
  explicit ExpandableText(QWidget* parent = nullptr);

  void setContent(const QString& text, bool expanded);
  void setLimit(int characters) { limit_ = characters; relayout(); }
  void setTextFont(const QFont& f);
  void setColors(const QColor& text, const QColor& span);
  void setOnToggle(std::function<void()> f) { onToggle_ = std::move(f); }
  // One line that never wraps: what passes the widget's right edge is cut off.
  void setSingleLine(bool single) {
    singleLine_ = single;
    relayout();
  }

  // What the user reads, span included ("abc... More").
  QString text() const { return shown_ + span_; }
  QString span() const { return span_; }
  // Where the span is drawn, in this widget's coordinates (empty without one).
  QRect spanRect() const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void relayout();
  // Text, font and the span's format laid out in `width`; returns the height.
  qreal prepare(QTextLayout& layout, int width) const;
  QString full_;
  QString shown_;
  QString span_;
  bool expanded_ = false;
  int limit_ = 100;
  bool singleLine_ = false;
  QFont font_;
  QColor color_ = Qt::white;
  QColor spanColor_ = QColor(0xff, 0xeb, 0x3b);
  std::function<void()> onToggle_;
};

}  // namespace vireo
