#pragma once
// The classic home in its least form: the page colour with the service's logo. The
// classic detail pages come back to it; Back leaves for the launcher.
#include <QColor>

#include <vireo/screen.h>

namespace vireo {
class NetworkImage;
}

class Home : public vireo::Screen {
 public:
  explicit Home(QColor color) : color(color) {}
  const QColor color;
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Home"); }
};

class HomeState : public vireo::State {
  Q_OBJECT
 public:
  vireo::NetworkImage* logo() const { return logo_; }
  bool onWillPop() override;

 protected:
  void initState() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  vireo::NetworkImage* logo_ = nullptr;
};
