#pragma once
// The skin home: the top bar, the carousel of slides, the continue-watching row, the
// channels row and one row per genre from the content server, driven by the remote.
// One design for every skin; a skin's Home binds its SkinParams.
#include <QColor>
#include <QList>
#include <QPointer>
#include <qcoro/qcorotask.h>

#include <vireo/carousel.h>
#include <vireo/focus.h>
#include <vireo/item_scroll.h>
#include <vireo/screen.h>

#include "skin/home_logic.h"
#include "skin/home_state_base.h"
#include "skin/skin_params.h"

namespace vireo {
class Preferences;
}

namespace skin {

class NavBar;
class SlideWidget;
class UpArrow;
class GenreRow;
class ContinueWatchingRow;
class TryAgainPanel;
class ChannelsRow;

class HomeScreen : public vireo::Screen {
 public:
  HomeScreen(const SkinParams& params, QColor color) : params(params), color(color) {}
  const SkinParams& params;
  const QColor color;
  vireo::State* createState() const override;
};

class HomeState : public HomeStateBase {
  Q_OBJECT
 public:
  HomeState();
  ~HomeState() override;

  const SkinParams& params() const { return widget<HomeScreen>().params; }
  const SkinParams& homeParams() const override { return params(); }
  QColor color() const override { return widget<HomeScreen>().color; }

  vireo::ScrollController* _cwScrollController = nullptr;

  // The stored continue-watching list of the skin, leniently (bad entries left out).
  QCoro::Task<QList<ContinueWatchingEntry>> getContinueWatchingList();
  vireo::Step<> _getContinueWatching();

  void _goContinuewatching() override;
  void _resumeWatching(const ContinueWatchingEntry& record);
  void _scrollList(int column, int row);
  static QString _formatDuration(qint64 seconds);

  // The key listener's handler; returns whether the key was the home's.
  virtual bool handleKey(const vireo::KeyEvent& key);
  bool onWillPop() override;
  // Back on top (the player closed): the row shows what the player stored.
  void onUncovered() override { setState(); }

  // The views, for whoever needs to look at them.
  NavBar* bar() const { return bar_; }
  SlideWidget* carousel() const { return carousel_; }
  TryAgainPanel* _tryAgainWidget() const { return tryAgain_; }
  QWidget* rowsPanel() const { return rowsPanel_; }
  ContinueWatchingRow* continueWatchingRow() const { return cwRow_; }
  vireo::ItemList* rowsList() const { return rowsList_; }
  UpArrow* upArrow() const { return upArrow_; }
  // The row view of content row `row` while it is built, or nullptr.
  GenreRow* genreRowAt(int row) const;
  ChannelsRow* channelsRowAt(int row) const;
  // How often the stored list was read.
  int continueWatchingReads() const { return cwReads_; }

 protected:
  explicit HomeState(HomeStateOptions options);
  void initState() override;
  void build() override;
  // Slots for the parts only some skins' homes draw: made first, under the shared views,
  // on `layer`; refreshed at every rebuild, placed whenever the views are.
  virtual void makeSlots(QWidget* layer) { Q_UNUSED(layer); }
  virtual void buildSlots() {}
  virtual void layoutSlots() {}
  void dispose() override;
  void resizeEvent(QResizeEvent* e) override;
  ScreenPtr posterTarget(const Poster& poster) const override;
  ScreenPtr channelTarget(const Channel& channel) const override;

 private:
  void makeViews();
  void layoutViews();
  void layoutRowsPanel();
  void bringRowIntoView(int row);
  vireo::Step<> readForRow();
  void showContinueWatching();
  void watchContinueWatching();
  void unwatchContinueWatching();

  vireo::Focus* listener_ = nullptr;
  NavBar* bar_ = nullptr;
  SlideWidget* carousel_ = nullptr;
  TryAgainPanel* tryAgain_ = nullptr;
  QWidget* rowsPanel_ = nullptr;
  ContinueWatchingRow* cwRow_ = nullptr;
  vireo::ItemList* rowsList_ = nullptr;
  UpArrow* upArrow_ = nullptr;
  vireo::AnimatedValue* panelRise_ = nullptr;  // 0 above the content, 1 in it
  int cwReads_ = 0;
  vireo::NewestAnswer cwLatest_;
  // The stored list is read again only after the store reports a write of its key.
  bool cwStale_ = false;
  vireo::Preferences* cwStore_ = nullptr;
  int cwListener_ = -1;
};

}  // namespace skin
