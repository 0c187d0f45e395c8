#pragma once
// What every home state does, the skins' and the classic one alike: the front page's
// load (one at a time), the try-again panel and its taps, the up arrow, and what the
// bar, a slide, a poster and a channel open. Views, keys and Back stay with each home.
#include <QColor>
#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

#include <vireo/carousel.h>
#include <vireo/focus.h>
#include <vireo/item_scroll.h>
#include <vireo/newest.h>
#include <vireo/resumable.h>
#include <vireo/step.h>

#include "skin/home_logic.h"
#include "skin/skin_params.h"

namespace skin {

// Where the homes differ on purpose.
struct HomeStateOptions {
  QString focusName;               // the focus node's name
  bool clampRowAfterLoad = false;  // a focus below the loaded rows goes back to the carousel
};

class HomeStateBase : public vireo::ResumableState, public HomeModel {
  Q_OBJECT
 public:
  static constexpr int kPanelMs = 200;
  static constexpr int kSlideOpenMs = 50;
  static constexpr int kTryAgainTapMs = 100;

  explicit HomeStateBase(HomeStateOptions options);
  ~HomeStateBase() override;

  virtual const SkinParams& homeParams() const = 0;
  virtual QColor color() const = 0;

  vireo::CarouselController* carouselController;
  vireo::ItemScrollController* listController;
  QList<vireo::ItemScrollController*> rowScrollControllers;
  vireo::FocusNode* focusNode;

  vireo::Step<> _getList();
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
  virtual void _goContinuewatching() {}
  void _scrollToIndexXY(int column, int row);
  // The list of rows to `row`, at its top.
  void scrollListToRow(int row);

  void tapTryAgain();
  void tapUpArrow();

  // How often the front page was asked for.
  int loadCount() const { return loads_; }

 protected:
  // Runs Enter's actions in their order; false once one of them replaced the home.
  bool runActions(const QList<HomeAction>& actions);
  // What a poster and a channel open (none: nothing opens).
  virtual ScreenPtr posterTarget(const Poster& poster) const = 0;
  virtual ScreenPtr channelTarget(const Channel& channel) const = 0;
  vireo::Navigator* nav() const;

  // Bumped whenever the rows are replaced: the view drops its rows then.
  int contentVersion_ = 0;
  int boundVersion_ = -1;

 private:
  HomeStateOptions options_;
  int loads_ = 0;
  vireo::NewestAnswer frontPage_;
};

}  // namespace skin
