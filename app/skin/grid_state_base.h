#pragma once
// What every movies or series grid state does, the skins' and the classic one alike:
// the genres and the pages of posters (one page at a time, only the newest reload
// applied), the genre picker's timings, the taps, and the key listener's dispatch of
// the key table. Views, routes and Back stay with each grid.
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

#include <vireo/focus.h>
#include <vireo/item_scroll.h>
#include <vireo/newest.h>
#include <vireo/resumable.h>
#include <vireo/step.h>

#include "skin/grid_logic.h"
#include "skin/skin_params.h"

namespace skin {

// Where the grids differ on purpose.
struct GridStateOptions {
  QString focusName;                   // the focus node's name
  bool dropUntitledGenres = false;     // the picker leaves out genres without a title
  bool keysNeedRemoteCode = false;     // keys without a D-pad code are not the grid's
  bool rebuildOnEveryKey = false;      // rebuild after every key, even one that moved nothing
  bool scrollPickerOnOpeningKey = false;  // the key that opens the picker also scrolls it
};

class GridStateBase : public vireo::ResumableState, public GridModel {
  Q_OBJECT
 public:
  static constexpr int kPanelMs = 200;
  static constexpr int kGenreTapMs = 50;
  static constexpr int kTryAgainTapMs = 100;
  static constexpr int kPickerScrollDelayMs = 100;
  static constexpr int kPickLineMs = 200;
  static constexpr int kTileTapMs = 250;
  static constexpr int kScrollMs = 500;
  static constexpr double kPickerAlignment = 0.43;

  explicit GridStateBase(GridStateOptions options);
  ~GridStateBase() override;

  virtual const SkinParams& gridParams() const = 0;
  virtual GridKind kind() const = 0;

  vireo::ItemScrollController* gridScrollController;
  vireo::ItemScrollController* genreListController;
  QList<vireo::ItemScrollController*> rowScrollControllers;
  vireo::FocusNode* focusNode;

  vireo::Step<> _getGenres();
  vireo::Step<> _getList();
  vireo::Step<> _loadMore();
  void _showData();
  void _showTryAgain();
  void _tryAgain();
  void _selectFilter();
  void _showGenresDialog();
  void _selectedGenre();
  void selectGenre(int index);
  void closeGenreDialog();
  void _scrollToIndexXY(int column, int row);
  // The bar's and the grid's Enter actions; a grid without the column does nothing.
  virtual void _goToSearch() = 0;
  virtual void _goToHome() = 0;
  virtual void _goToMovies() = 0;
  virtual void _goToSeries() = 0;
  virtual void _goToSettings() {}
  virtual void _goToProfile() {}
  virtual void _goToExtra() {}
  // Enter on a poster: the movies grid opens its movie page, the series grid its series page.
  void _goToMovieDetail();
  void _goToSerieDetail();

  // The key listener's handler; returns whether the key was the grid's.
  bool handleKey(const vireo::KeyEvent& key);
  // Taps: the genre button, the up arrow, a tile, the try-again button.
  void tapGenreButton();
  void tapUpArrow();
  void tapTile(int row, int column);
  void tapTryAgain();

  // Requests made for the first page and for later pages so far.
  int listLoads() const { return listLoads_; }
  int moreLoads() const { return moreLoads_; }
  // Page answers that came back, applied or dropped as stale.
  int answers() const { return answers_; }

 protected:
  // The focus pair, the orders and the first genre; then makeViews(), and after a zero
  // delay the keys, the genres and the first page.
  void initState() override;
  virtual void makeViews() = 0;
  virtual void pushDetail(const Poster& poster) = 0;
  // Enter's poster on this grid's page, when there is one.
  virtual void openFocusedPoster() = 0;
  vireo::Navigator* nav() const;

 private:
  void countRowsAndControllers(bool fresh);
  QCoro::Task<std::optional<vireo::HttpResponse>> requestPage(qint64 genreId, QString order, qint64 page);

  GridStateOptions options_;
  vireo::NewestAnswer pages_;
  int listLoads_ = 0;
  int moreLoads_ = 0;
  int answers_ = 0;

 protected:
  // Bumped whenever the poster list is replaced: the view drops its tiles then.
  int contentVersion_ = 0;
  int boundVersion_ = -1;
};

}  // namespace skin
