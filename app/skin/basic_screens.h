#pragma once
// The least form of skin screens whose full design comes later: a plain page pushed over
// the home, taking exactly the constructor arguments of the real screen.
#include <QColor>
#include <QStringList>

#include <vireo/screen.h>

#include "skin/skin_params.h"

namespace skin {

class PlainPage;

// A plain page with a picture, a title and lines; Back pops it.
class BasicPageState : public vireo::State {
  Q_OBJECT
 public:
  BasicPageState(QString image, QString title, QStringList lines);
  PlainPage* page() const { return page_; }

 protected:
  void initState() override;

 private:
  QString image_;
  QString title_;
  QStringList lines_;
  PlainPage* page_ = nullptr;
};

}  // namespace skin
