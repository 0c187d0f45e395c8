#pragma once
// The classic home: the front page's slides, a "TV channels" row and one row per genre
// under the classic top bar, over a background taken from the focused item. Its focus
// moves with the remote's D-pad codes; every control also answers a tap. Back leaves for
// the launcher.
#include <QColor>
#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

#include <vireo/carousel.h>
#include <vireo/focus.h>
#include <vireo/item_scroll.h>
#include <vireo/resumable.h>
#include <vireo/screen.h>

#include "skin/home_logic.h"
#include "skin/home_state_base.h"

class ChannelsWidget;
class FocusBackground;
class MoviesWidget;
class NavigationWidget;
class SlideWidget;
namespace skin {
class TryAgainPanel;
class UpArrow;
}  // namespace skin

class Home : public vireo::Screen {
 public:
  explicit Home(QColor color) : color(color) {}
  const QColor color;
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Home"); }
};

class HomeState : public skin::HomeStateBase {
  Q_OBJECT
 public:
  HomeState();
  ~HomeState() override;

  const skin::SkinParams& homeParams() const override;
  QColor color() const override { return widget<Home>().color; }

  std::optional<Poster> selectedPoster;
  std::optional<Channel> selectedChannel;

  // The key listener's handler; returns whether the key was the home's.
  bool handleKey(const vireo::KeyEvent& key);
  bool onWillPop() override;

  // Where the background's picture comes from for the present focus ("" for black).
  QString backgroundSource() const;

  NavigationWidget* bar() const { return bar_; }
  SlideWidget* slidesArea() const { return slides_; }
  FocusBackground* background() const { return background_; }
  skin::TryAgainPanel* _tryAgainWidget() const { return tryAgain_; }
  QWidget* rowsPanel() const { return rowsPanel_; }
  skin::UpArrow* upArrow() const { return upArrow_; }
  MoviesWidget* genreRowAt(int row) const;
  ChannelsWidget* channelsRowAt(int row) const;

 protected:
  void initState() override;
  void build() override;
  void resizeEvent(QResizeEvent* e) override;
  skin::ScreenPtr posterTarget(const Poster& poster) const override;
  skin::ScreenPtr channelTarget(const Channel& channel) const override;

 private:
  void makeViews();
  void layoutViews();
  void layoutRowsPanel();
  void updateSelection();

  vireo::Focus* listener_ = nullptr;
  FocusBackground* background_ = nullptr;
  NavigationWidget* bar_ = nullptr;
  SlideWidget* slides_ = nullptr;
  skin::TryAgainPanel* tryAgain_ = nullptr;
  QWidget* rowsPanel_ = nullptr;
  vireo::ItemList* rowsList_ = nullptr;
  skin::UpArrow* upArrow_ = nullptr;
  vireo::AnimatedValue* panelRise_ = nullptr;
};
