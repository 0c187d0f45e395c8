#pragma once
// A short message at the bottom of the window, white plain text on a colour the caller
// gives (green after a success, red after a refusal). It goes by itself; nobody waits
// for it, and it outlives the screen that showed it.
#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;

namespace vireo {

class Toast : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kShortMs = 2000;
  static constexpr int kLongMs = 3500;
  static QColor green() { return QColor(0x43, 0xA0, 0x47); }
  static QColor red() { return QColor(0xE5, 0x39, 0x35); }

  // Shows `text` in the window of `anywhere` (the engine's view when null) for `ms`,
  // replacing a toast still shown there. Null when there is no window to show it in.
  static Toast* show(QWidget* anywhere, const QString& text, const QColor& background, int ms = kShortMs);
  // The toast shown in the window of `anywhere` now, if any.
  static Toast* current(QWidget* anywhere);

  QString text() const;
  QColor background() const { return background_; }
  QColor textColor() const;
  int durationMs() const { return ms_; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Toast(QWidget* window, const QString& text, const QColor& background, int ms);
  void place();
  QLabel* label_;
  QColor background_;
  int ms_;
};

}  // namespace vireo
