#pragma once
// The least form of skin screens whose full design comes later: a grid page that shows
// the skin's bar (with its keys and taps) over a plain page, and a plain page pushed
// over the home. Both take exactly the constructor arguments of the real screens.
#include <QColor>
#include <QStringList>

#include <vireo/screen.h>

#include "skin/skin_params.h"

namespace skin {

class NavBar;
class PlainPage;

// Movies (page 3) or Series (page 2): the bar starts on the page's own pill; Down does
// nothing yet; Back replaces the grid with the skin's home in black.
class BasicGridState : public vireo::State {
  Q_OBJECT
 public:
  BasicGridState(const SkinParams& params, QColor color, int page, int initialColumn, QString title);
  int focusedRow = -2;
  int focusedColumn;
  NavBar* bar() const { return bar_; }
  bool handleKey(const vireo::KeyEvent& key);
  bool onWillPop() override;

 protected:
  void initState() override;
  void build() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  const SkinParams& params_;
  QColor color_;
  int page_;
  QString title_;
  NavBar* bar_ = nullptr;
  PlainPage* page_view_ = nullptr;
};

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
