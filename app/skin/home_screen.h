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
#include "skin/skin_params.h"

namespace vireo {
class Preferences;
}

namespace skin {

class NavBar;
class SlideWidget;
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

class HomeState : public vireo::State, public HomeModel {
  Q_OBJECT
 public:
  static constexpr int kPanelMs = 200;
  static constexpr int kSlideOpenMs = 50;
  static constexpr int kTryAgainTapMs = 100;

  HomeState();
  ~HomeState() override;

  const SkinParams& params() const { return widget<HomeScreen>().params; }
  QColor color() const { return widget<HomeScreen>().color; }

  QList<vireo::ItemScrollController*> rowControllers;
  vireo::ItemScrollController* listController;
  vireo::CarouselController* carouselController;
  vireo::FocusNode* focusNode;
  vireo::ScrollController* _cwScrollController = nullptr;

  // The stored continue-watching list of the skin, leniently (bad entries left out).
  QCoro::Task<QList<ContinueWatchingEntry>> getContinueWatchingList();
  QCoro::Task<void> _getContinueWatching();
  QCoro::Task<void> _getList();
  void _showData();
  void _showTryAgain();

  void _goToSearch();
  void _openSlide();
  void _goToMovies();
  void _goToSeries();
  void _goToExtra();
  void _tryAgain();
  void _goToMovieDetail();
  void _goToChannelDetail();
  void _goContinuewatching();
  void _resumeWatching(const ContinueWatchingEntry& record);
  void _scrollToIndexXY(int column, int row);
  void _scrollList(int column, int row);
  static QString _formatDuration(qint64 seconds);

  // The key listener's handler; returns whether the key was the home's.
  bool handleKey(const vireo::KeyEvent& key);
  bool onWillPop() override;
  // Back on top (the player closed): the row shows what the player stored.
  void onUncovered() override { setState(); }
  // A tap on the try-again button / on the up arrow.
  void tapTryAgain();
  void tapUpArrow();

  // The views, for whoever needs to look at them.
  NavBar* bar() const { return bar_; }
  SlideWidget* carousel() const { return carousel_; }
  TryAgainPanel* tryAgainPanel() const { return tryAgain_; }
  QWidget* rowsPanel() const { return rowsPanel_; }
  ContinueWatchingRow* continueWatchingRow() const { return cwRow_; }
  vireo::ItemList* rowsList() const { return rowsList_; }
  QWidget* upArrow() const { return upArrow_; }
  // The row view of content row `row` while it is built, or nullptr.
  GenreRow* genreRowAt(int row) const;
  ChannelsRow* channelsRowAt(int row) const;
  // How often the front page was asked for, and how often the stored list was read.
  int loadCount() const { return loads_; }
  int continueWatchingReads() const { return cwReads_; }

 protected:
  void initState() override;
  void build() override;
  void dispose() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void makeViews();
  void layoutViews();
  void layoutRowsPanel();
  QCoro::Task<void> readForRow();
  void showContinueWatching();
  void watchContinueWatching();
  void unwatchContinueWatching();
  vireo::Navigator* nav() const;

  vireo::Focus* listener_ = nullptr;
  NavBar* bar_ = nullptr;
  SlideWidget* carousel_ = nullptr;
  TryAgainPanel* tryAgain_ = nullptr;
  QWidget* rowsPanel_ = nullptr;
  ContinueWatchingRow* cwRow_ = nullptr;
  vireo::ItemList* rowsList_ = nullptr;
  QWidget* upArrow_ = nullptr;
  vireo::AnimatedValue* panelRise_ = nullptr;  // 0 above the content, 1 in it
  int contentVersion_ = 0;
  int boundVersion_ = -1;
  int loads_ = 0;
  bool loading_ = false;  // a front-page load is running
  int cwReads_ = 0;
  int cwGeneration_ = 0;
  // The stored list is read again only after the store reports a write of its key.
  bool cwStale_ = false;
  vireo::Preferences* cwStore_ = nullptr;
  int cwListener_ = -1;
};

}  // namespace skin
