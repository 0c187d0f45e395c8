#pragma once
// The least home of a skin whose own screens are not built yet: it shows the chosen
// service and returns to the launcher on Back.
#include <QColor>

#include <vireo/screen.h>

namespace skin {

class BasicHome : public vireo::Screen {
 public:
  explicit BasicHome(QColor color) : color(color) {}
  const QColor color;
  vireo::State* createState() const override;
};

class BasicHomeState : public vireo::State {
  Q_OBJECT
 public:
  bool onWillPop() override;

 protected:
  void initState() override;
};

}  // namespace skin
