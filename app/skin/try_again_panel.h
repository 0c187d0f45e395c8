#pragma once
// The panel a skin screen shows when its list failed to load: an error line, a hint and
// a button that the screen's focus can rest on. Each screen family words them its own way.
#include <QString>
#include <QWidget>
#include <functional>

#include "skin/style.h"

namespace skin {

struct TryAgainTexts {
  QString title = QStringLiteral("Something wrong !");
  QString hint = QStringLiteral("Check your Internet connection and try again!");
  QString button = QStringLiteral("Try again");
};

class TryAgainButton : public QWidget {
  Q_OBJECT
 public:
  explicit TryAgainButton(QWidget* parent, QString label = TryAgainTexts().button);
  const QString& label() const { return label_; }
  void setFocusedLook(bool focused);
  bool focusedLook() const { return focused_; }
  void setOnTap(std::function<void()> fn) { onTap_ = std::move(fn); }
  void setFontUnit(FontUnit unit);
  // The label's size in pixels (12 in the screen's unit).
  qreal labelPx() const { return fontPx(unit_, 12); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QString label_;
  bool focused_ = false;
  FontUnit unit_ = FontUnit::Points;
  std::function<void()> onTap_;
};

class TryAgainPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TryAgainPanel(QWidget* parent, TryAgainTexts texts = {});
  TryAgainButton* button() const { return button_; }
  const QString& title() const { return texts_.title; }
  const QString& hint() const { return texts_.hint; }
  // For a screen whose line says what went wrong this time.
  void setHint(const QString& hint) {
    texts_.hint = hint;
    update();
  }
  // Sizes as the screen's description writes them: the title 25, the hint 15, the button 12.
  void setFontUnit(FontUnit unit);
  qreal titlePx() const { return fontPx(unit_, 25); }
  qreal hintPx() const { return fontPx(unit_, 15); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void placeButton();

  TryAgainTexts texts_;
  TryAgainButton* button_;
  FontUnit unit_ = FontUnit::Points;
};

// What a search shows when it found nothing: "Empty list, nothing here!"; no control.
class EmptyPanel : public QWidget {
  Q_OBJECT
 public:
  explicit EmptyPanel(QWidget* parent);
  static QString title() { return QStringLiteral("Empty list, nothing here!"); }
  static QString hint() { return QStringLiteral("Please add some content to your list and then come back!"); }
  void setFontUnit(FontUnit unit) {
    unit_ = unit;
    update();
  }
  qreal titlePx() const { return fontPx(unit_, 25); }
  qreal hintPx() const { return fontPx(unit_, 15); }
  // Where the outlined category icon, 150 px, is drawn.
  QRectF iconRect() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  FontUnit unit_ = FontUnit::Points;
};

}  // namespace skin
