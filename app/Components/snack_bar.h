#pragma once
// A short message at the bottom of a screen that goes away by itself.
#include <QString>
#include <QWidget>

class QLabel;

class SnackBar : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kShowMs = 4000;
  explicit SnackBar(QWidget* parent);
  // Replaces any message shown.
  void showMessage(const QString& text, int ms = kShowMs);
  QString text() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void place();
  QLabel* label_;
  int serial_ = 0;
};
