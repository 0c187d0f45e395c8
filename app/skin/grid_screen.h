#pragma once
// The movies and series grids: the top bar, a filter row with the genre button (and six
// sort positions the keys reach), and rows of posters that grow page by page as the
// focus moves down, with the genre picker over them. One design for every skin; a
// skin's Movies and Series bind its SkinParams.
#include <QColor>
#include <QList>
#include <qcoro/qcorotask.h>

#include <vireo/focus.h>
#include <vireo/item_scroll.h>
#include <vireo/screen.h>

#include "skin/grid_logic.h"
#include "skin/skin_params.h"
#include "skin/try_again_panel.h"

class LoadingWidget;

namespace vireo {
class GridList;
class AnimatedValue;
}  // namespace vireo

namespace skin {

class NavBar;
class UpArrow;
class GenreButton;

class GridScreen : public vireo::Screen {
 public:
  GridScreen(const SkinParams& params, GridKind kind, QColor color) : params(params), kind(kind), color(color) {}
  const SkinParams& params;
  const GridKind kind;
  const QColor color;
  vireo::State* createState() const override;
};

class GridState : public vireo::State, public GridModel {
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

  GridState();
  ~GridState() override;

  const SkinParams& params() const { return widget<GridScreen>().params; }
  GridKind kind() const { return widget<GridScreen>().kind; }
  QColor color() const { return widget<GridScreen>().color; }
  // The texts of the try-again panel of this kind of grid.
  static TryAgainTexts tryAgainTexts(GridKind kind);

  vireo::ItemScrollController* gridController;
  vireo::ItemScrollController* genreListController;
  QList<vireo::ItemScrollController*> rowControllers;
  vireo::FocusNode* focusNode;

  QCoro::Task<void> _getGenres();
  QCoro::Task<void> _getList();
  QCoro::Task<void> _loadMore();
  void _showData();
  void _showTryAgain();
  void _tryAgain();
  void _selectFilter();
  void _showGenresDialog();
  void _selectedGenre();
  void selectGenre(int index);
  void closeGenreDialog();
  void _scrollToIndexXY(int column, int row);
  void _goToHome();
  void _goToOtherGrid();
  void _goToExtra();
  void _goToSearch();
  void _goToDetail();

  // The key listener's handler; returns whether the key was the grid's.
  bool handleKey(const vireo::KeyEvent& key);
  bool onWillPop() override;
  // Taps: the genre button, the up arrow, a tile, the try-again button.
  void tapGenreButton();
  void tapUpArrow();
  void tapTile(int row, int column);
  void tapTryAgain();

  // The views, for whoever needs to look at them.
  NavBar* bar() const { return bar_; }
  TryAgainPanel* tryAgainPanel() const { return tryAgain_; }
  UpArrow* upArrow() const { return upArrow_; }
  QWidget* contentPanel() const { return content_; }
  GenreButton* genreButton() const { return genreButton_; }
  vireo::GridList* grid() const { return grid_; }
  GenrePicker* genresDialog() const { return dialog_; }
  LoadingWidget* loadingWidget() const { return loading_; }
  // Requests made for the first page and for later pages so far.
  int listLoads() const { return listLoads_; }
  int moreLoads() const { return moreLoads_; }
  // Page answers that came back, applied or dropped as stale.
  int answers() const { return answers_; }

 protected:
  void initState() override;
  void build() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void makeViews();
  void layoutViews();
  void layoutContent();
  void countRowsAndControllers(bool fresh);
  QCoro::Task<std::optional<vireo::HttpResponse>> requestPage(qint64 genreId, QString order, qint64 page);
  void pushDetail(const Poster& poster);
  vireo::Navigator* nav() const;

  vireo::Focus* listener_ = nullptr;
  NavBar* bar_ = nullptr;
  TryAgainPanel* tryAgain_ = nullptr;
  UpArrow* upArrow_ = nullptr;
  QWidget* content_ = nullptr;
  GenreButton* genreButton_ = nullptr;
  vireo::GridList* grid_ = nullptr;
  GenrePicker* dialog_ = nullptr;
  LoadingWidget* loading_ = nullptr;
  vireo::AnimatedValue* panelRise_ = nullptr;
  bool answered_ = false;  // the first page has answered, well or not
  int listGeneration_ = 0;
  bool moreInFlight_ = false;
  int contentVersion_ = 0;
  int boundVersion_ = -1;
  int listLoads_ = 0;
  int moreLoads_ = 0;
  int answers_ = 0;
};

// The filter row's one control: the genre in force and a drop-down arrow.
class GenreButton : public QWidget {
  Q_OBJECT
 public:
  explicit GenreButton(QWidget* parent);
  void setValues(const QString& title, bool focused);
  const QString& title() const { return title_; }
  bool focusedLook() const { return focused_; }
  void setOnTap(std::function<void()> fn) { onTap_ = std::move(fn); }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QString title_;
  bool focused_ = false;
  std::function<void()> onTap_;
};

}  // namespace skin
