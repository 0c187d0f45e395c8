#pragma once
// The classic top bar: the service's logo and the tabs "Search", "Home", "Movie" and
// "Shows". It draws the focus pair of the screen that shows it, slides out of view while
// that focus is below it, and opens the tab's screen 200 ms after a tap.
#include <QColor>
#include <QList>
#include <QRectF>
#include <QWidget>

#include <vireo/curves.h>

namespace vireo {
class NetworkImage;
}

class NavigationWidget : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kTapMs = 200;
  static constexpr int kSlideMs = 200;
  static constexpr int kHiddenShift = 100;
  static constexpr int kSide = 50;
  static constexpr int kTop = 20;
  static constexpr int kRowHeight = 50;
  static constexpr int kLogoBox = 170;
  static constexpr int kLogoWidth = 150;
  static constexpr int kTabs = 4;
  static QString logoAsset() { return QStringLiteral("assets/images/logo.png"); }

  NavigationWidget(int focusedRow, int focusedColumn, int page, QColor color, QWidget* parent = nullptr);

  // The screen's focus pair, handed in at every rebuild (the logo is looked up again).
  void setFocusPair(int focusedRow, int focusedColumn);
  int focusedRow() const { return focusedRow_; }
  int focusedColumn() const { return focusedColumn_; }
  int page() const { return page_; }
  // The height of the bar's band (its gradient runs a little lower).
  static int barHeight() { return kTop + kRowHeight + 20; }
  double shift() const { return shift_.value(); }

  QString tabText(int tab) const;
  QRectF tabRect(int tab) const;
  bool tabFocused(int tab) const;
  QColor tabBackground(int tab) const;
  QColor tabForeground(int tab) const;
  // The logo: a network picture for an "http" address, else the project's logo.
  bool logoFromNetwork() const { return logoNetwork_; }
  vireo::NetworkImage* logo() const { return logo_; }

  // A tap on tab `tab`: it shows focused at once and acts 200 ms later.
  void tapTab(int tab);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void readLogo();
  void open(int tab);
  qreal tabWidth(int tab) const;

  int focusedRow_;
  int focusedColumn_;
  int page_;
  QColor color_;
  vireo::AnimatedValue shift_;
  vireo::NetworkImage* logo_;
  bool logoNetwork_ = false;
  QString logoValue_;
  int pressedTab_ = -1;
};
