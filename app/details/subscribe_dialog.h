#pragma once
// The premium prompt across the bottom of a page: what a subscription brings, and the web
// site's subscription page as text and as a QR code to scan with another device. It keeps
// nothing; its caller shows and hides it and is told when the veil above it is tapped.
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
namespace vireo {
class NetworkImage;
}

class SubscribeDialog : public QWidget {
  Q_OBJECT
 public:
  explicit SubscribeDialog(QWidget* parent);
  SubscribeDialog(std::function<void()> onClose, bool visible, QWidget* parent);
  void setValues(std::function<void()> onClose, bool visible);

  // The subscription page, from the web-site base.
  static QString pageUrl();
  // The QR picture of that page.
  static QString qrUrl();

  const QString url;
  QWidget* panel() const { return panel_; }
  vireo::NetworkImage* qrImage() const { return qr_; }
  QLabel* addressText() const { return address_; }

 protected:
  void resizeEvent(QResizeEvent*) override;
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void place();
  std::function<void()> onClose_;
  QWidget* panel_;
  vireo::NetworkImage* qr_;
  QLabel* address_;
  bool pressedOnVeil_ = false;
};
