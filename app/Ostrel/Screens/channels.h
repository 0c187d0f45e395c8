#pragma once
// Ostrel live TV: the service's live channels six to a row, filtered by one category and
// one country picked in two pickers, sorted by one of four orders and loaded page by page
// as the focus moves down. The remote's D-pad codes drive it; every control takes taps.
#include <QColor>
#include <QList>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

#include <vireo/focus.h>
#include <vireo/http.h>
#include <vireo/item_scroll.h>
#include <vireo/newest.h>
#include <vireo/step.h>

#include "Ostrel/Screens/skin.h"
#include "model/channel.h"
#include "skin/grid_logic.h"
#include "skin/skin_params.h"

class CategoriesDialog;
class CountriesDialog;

namespace vireo {
class AnimatedValue;
class GridList;
}  // namespace vireo

namespace skin {
class GenreButton;
class NavBar;
class TryAgainPanel;
}  // namespace skin

namespace Ostrel {

// A page of channels: none for no answer, a status other than 200 or a body that is not a
// list of channels (`error` says which).
std::optional<QList<Channel>> decodeChannelPage(const std::optional<vireo::HttpResponse>& response,
                                                QString* error = nullptr);

class Channels : public vireo::Screen {
 public:
  Channels() : Channels(skinParams()) {}
  // `params`: the skin whose bar and screens this page uses (tests give their own).
  explicit Channels(const skin::SkinParams& params) : params(params) {}
  const skin::SkinParams& params;
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Ostrel::Channels"); }
};

class ChannelsState : public vireo::State {
  Q_OBJECT
 public:
  static constexpr int kColumns = 6;
  static constexpr int kRowHeight = 75;
  static constexpr int kTileWidth = 100;
  static constexpr int kBarColumn = 4;  // "Live TV"
  static constexpr int kFirstOrderColumn = 2;
  static constexpr int kPanelMs = 200;
  static constexpr int kPickerScrollDelayMs = 100;
  static constexpr int kPickLineMs = 200;
  static constexpr int kTileTapMs = 250;
  static constexpr int kTryAgainTapMs = 100;
  static constexpr int kScrollMs = 500;
  static constexpr double kPickerAlignment = 0.43;

  ChannelsState();
  ~ChannelsState() override;

  const skin::SkinParams& params() const { return widget<Channels>().params; }

  int focusedColumn = kBarColumn;
  int focusedRow = -2;
  QStringList orders{QStringLiteral("created"), QStringLiteral("views"), QStringLiteral("rating"),
                     QStringLiteral("title")};
  QList<Category> categories;
  QList<Country> countries;
  QList<Channel> channels;
  int page = 0;
  int selectedOrder = kFirstOrderColumn;
  int categoryCursor = 0;
  int selectedCategory = 0;
  int countryCursor = 0;
  int selectedCountry = 0;
  vireo::ItemScrollController* gridController;
  vireo::ItemScrollController* categoryController;
  vireo::ItemScrollController* countryController;
  QList<vireo::ItemScrollController*> rowControllers;
  QList<int> rowLengths;
  vireo::FocusNode* focusNode;
  bool categoryPickerOpen = false;
  bool countryPickerOpen = false;
  bool loading = false;
  bool loadFailed = false;
  bool dataShown = false;

  // Reads a page's answer into channels; it runs on a worker, away from the screen.
  using PageDecoder =
      std::function<std::optional<QList<Channel>>(const std::optional<vireo::HttpResponse>&, QString* error)>;
  PageDecoder pageDecoder = decodeChannelPage;

  vireo::Step<> _getCategories();
  vireo::Step<> _getCountries();
  vireo::Step<> _getList();
  vireo::Step<> _loadMore();
  void _showLoading();
  void _showData();
  void _showTryAgain();
  void _tryAgain();
  void _selectFilter();
  void _goToSearch();
  void _goToHome();
  void _goToMovies();
  void _goToSeries();
  void _goToChannelDetail();
  void _showCategoriesDialog();
  void _selectedCategory();
  void _showCountriesDialog();
  void _selectedCountry();
  void selectCategory(int index);
  void closCategoriesDialog();
  void selectCountry(int index);
  void closCountriesDialog();
  void _scrollToIndexXY(int column, int row);

  // The key listener's handler: the remote's D-pad and its centre on key-down, nothing else.
  bool handleKey(const vireo::KeyEvent& key);
  bool onWillPop() override;
  void tapCategoryButton();
  void tapCountryButton();
  void tapTile(int row, int column);
  void tapTryAgain();

  int rowCount() const { return static_cast<int>(rowLengths.size()); }
  // Requests for first pages and for later pages so far; answers dropped as stale.
  int listLoads() const { return listLoads_; }
  int moreLoads() const { return moreLoads_; }
  int staleAnswers() const { return staleAnswers_; }

  skin::NavBar* bar() const { return bar_; }
  skin::TryAgainPanel* _tryAgainWidget() const { return tryAgain_; }
  QWidget* contentPanel() const { return content_; }
  skin::GenreButton* categoryButton() const { return categoryButton_; }
  skin::GenreButton* countryButton() const { return countryButton_; }
  vireo::GridList* grid() const { return grid_; }
  CategoriesDialog* categoriesDialog() const { return categoriesDialog_; }
  CountriesDialog* countriesDialog() const { return countriesDialog_; }

 protected:
  void initState() override;
  void build() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void makeViews();
  void layoutViews();
  void layoutContent();
  void countRows(bool fresh);
  void clampIndexes();
  // What the shared grid key function reads of this screen, and the centre actions it names.
  skin::GridModel keyModel() const;
  void runAction(skin::GridAction action);
  void replaceWith(skin::BarTarget target);
  void pushDetail(const Channel& channel);
  QCoro::Task<std::optional<vireo::HttpResponse>> requestPage(int pageNo);

  vireo::Navigator* nav() const;

  vireo::Focus* listener_ = nullptr;
  skin::NavBar* bar_ = nullptr;
  skin::TryAgainPanel* tryAgain_ = nullptr;
  QWidget* content_ = nullptr;
  skin::GenreButton* categoryButton_ = nullptr;
  skin::GenreButton* countryButton_ = nullptr;
  vireo::GridList* grid_ = nullptr;
  CategoriesDialog* categoriesDialog_ = nullptr;
  CountriesDialog* countriesDialog_ = nullptr;
  vireo::AnimatedValue* panelRise_ = nullptr;
  vireo::NewestAnswer pages_;
  int contentVersion_ = 0;
  int boundVersion_ = -1;
  int controllersVersion_ = 0;
  int boundControllers_ = -1;
  int listLoads_ = 0;
  int moreLoads_ = 0;
  int staleAnswers_ = 0;
};

}  // namespace Ostrel
