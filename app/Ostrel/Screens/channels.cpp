/*
 * Shows the live channels as a grid with category, country and order filters. Keys are worked out
 * by skin::gridKey() on a copy of the state, then handleKey() stores the result and runs the
 * actions; taps set the same focus fields and use the same methods. Every filter change ends in
 * _getList(), which starts again at page 0, while _loadMore() appends pages. Both check their
 * ticket after each wait, so a late answer cannot overwrite a newer list. Fields change first, and
 * build() then brings the views into line.
 */
#include "Ostrel/Screens/channels.h"

#include <algorithm>

#include <vireo/curves.h>
#include <vireo/grid_list.h>
#include <vireo/navigator.h>
#include <vireo/print.h>
#include <vireo/timers.h>
#include <vireo/worker.h>

#include "api/api_rest.h"
#include "model/json_reader.h"
#include "skin/grid_screen.h"
#include "skin/nav_bar.h"
#include "skin/style.h"
#include "skin/try_again_panel.h"
#include "details/channel_detail.h"
#include "details/channel_widget.h"
#include "Ostrel/Screens/live_filter_dialogs.h"

namespace Ostrel {

namespace {
constexpr int kFilterRowHeight = 50;
constexpr int kLeading = 40;
constexpr int kButtonGap = 20;

// Entry 0 of the category list and the fallback for an index out of range. Its id 0 is what
// requestPage() sends when no category is chosen.
Category allCategories() {
  Category c;
  c.id = 0;
  c.title = QStringLiteral("All Categories");
  return c;
}

Country allCountries() {
  Country c;
  c.id = 0;
  c.title = QStringLiteral("All countries");
  return c;
}

// The server's entries after the "All ..." one; a failure leaves that one alone.
template <class T>
QList<T> filterList(T all, const std::optional<vireo::HttpResponse>& response, const QString& what) {
  QList<T> out{std::move(all)};
  // No answer or another status ends here without a message; only a body that cannot be decoded is
  // printed below.
  if (!response || response->statusCode != 200) return out;
  QString why;
  const std::optional<QList<T>> list = model::decodeListBody<T>(response->body, &why);
  if (!list) {
    vireo::print(what + QStringLiteral(" did not load: ") + why);
    return out;
  }
  // Tests that an id is present, not its value. Entries without one are dropped, since
  // requestPage() would turn the missing id into 0 and so ask for everything.
  for (const T& item : *list)
    if (item.id) out.append(item);
  return out;
}

// An unset channels means the read failed and error says why; a set but empty list is a successful
// answer.
struct DecodedPage {
  std::optional<QList<Channel>> channels;
  QString error;
};

// A page of thirty channels takes a good part of a frame to read: a worker reads it, from
// copies of the answer and of the decoder.
auto readPage(ChannelsState::PageDecoder decode, std::optional<vireo::HttpResponse> response) {
  // The decoder runs on the worker, so a replacement for pageDecoder must not touch widgets or
  // this page's fields.
  return vireo::onWorker([decode = std::move(decode), response = std::move(response)] {
    DecodedPage out;
    out.channels = decode(response, &out.error);
    return out;
  });
}

// Lengths 6, 6 and 2 give "[6, 6, 2]"; an empty list gives "[]".
QString lengthsText(const QList<int>& lengths) {
  QStringList parts;
  for (int n : lengths) parts.append(QString::number(n));
  return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}
}  // namespace

// Returns nullopt for a missing answer, for a status other than 200, and when the body cannot be
// decoded. The caller may pass a null error if it does not need the reason; a 503 would give
// "status 503".
std::optional<QList<Channel>> decodeChannelPage(const std::optional<vireo::HttpResponse>& response, QString* error) {
  if (!response) {
    if (error) *error = QStringLiteral("no answer");
    return std::nullopt;
  }
  if (response->statusCode != 200) {
    if (error) *error = QStringLiteral("status %1").arg(response->statusCode);
    return std::nullopt;
  }
  return model::decodeListBody<Channel>(response->body, error);
}

vireo::State* Channels::createState() const { return new ChannelsState(); }

ChannelsState::ChannelsState()
    : gridController(new vireo::ItemScrollController(this)),
      categoryController(new vireo::ItemScrollController(this)),
      countryController(new vireo::ItemScrollController(this)),
      focusNode(new vireo::FocusNode(this, QStringLiteral("channels"))) {}

ChannelsState::~ChannelsState() = default;

// Falls back to the current navigator when this state has none of its own.
vireo::Navigator* ChannelsState::nav() const { return navigator() ? navigator() : vireo::Navigator::current(); }

void ChannelsState::initState() {
  // The first request asks for "all" of both, whatever answers first.
  categories = {allCategories()};
  countries = {allCountries()};
  makeViews();
  // Runs after initState() has returned. The three requests do not wait for each other, so their
  // answers may arrive in any order.
  vireo::Timer::singleShot(this, 0, [this] {
    focusNode->requestFocus();
    _getCountries();
    _getCategories();
    _getList();
  });
}

// Runs once, from initState(). Everything hangs below listener_, so that one key handler serves
// the whole page, and the closing layoutViews() gives the new views their first geometry.
void ChannelsState::makeViews() {
  const skin::SkinParams& p = params();
  listener_ = new vireo::Focus(this, focusNode);
  listener_->setObjectName(QStringLiteral("channelsKeys"));
  listener_->setOnKey([this](const vireo::KeyEvent& k) { return handleKey(k); });
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);
  setAutoFillBackground(true);

  bar_ = p.views.bar ? p.views.bar(listener_, kBarColumn, Qt::black)
                     : new skin::NavBar(p, focusedRow, focusedColumn, kBarColumn, Qt::black, listener_);

  skin::TryAgainTexts texts;
  texts.hint = QStringLiteral("Please check your internet connexion and try again  !");
  texts.button = QStringLiteral("Try Again");
  tryAgain_ = new skin::TryAgainPanel(listener_, texts);
  tryAgain_->button()->setOnTap([this] { tapTryAgain(); });
  tryAgain_->hide();

  content_ = new QWidget(listener_);
  content_->setObjectName(QStringLiteral("channelsPanel"));
  content_->hide();
  // The filters' titles are given in points, the grids' genre button's in pixels.
  categoryButton_ = new skin::GenreButton(content_, skin::pt(16));
  categoryButton_->setObjectName(QStringLiteral("categoryButton"));
  categoryButton_->setOnTap([this] { tapCategoryButton(); });
  countryButton_ = new skin::GenreButton(content_, skin::pt(16));
  countryButton_->setObjectName(QStringLiteral("countryButton"));
  countryButton_->setOnTap([this] { tapCountryButton(); });

  grid_ = new vireo::GridList(kColumns, content_);
  grid_->setObjectName(QStringLiteral("channelsGrid"));
  grid_->setTileExtent(kTileWidth);
  grid_->setRowExtent(kRowHeight);
  // The tile's own margin is taken off the padding, so that padding and margin together come to
  // kLeading, the left edge of the filter buttons.
  grid_->setRowPadding(kLeading - ChannelWidget::kMargin, kLeading);
  // The page's own black: a scroll then repaints only the rows it brings in.
  grid_->setBackground(Qt::black);
  if (p.views.scrollBehavior) grid_->setBehavior(p.views.scrollBehavior());
  grid_->setController(gridController);
  // Tiles are made by the first function and filled by the second, which is why the cast to
  // ChannelWidget holds. The index check covers a tile that is bound after the channel list has
  // become shorter.
  grid_->setDelegate([](QWidget* parent) -> QWidget* { return new ChannelWidget(parent); },
                     [this](QWidget* w, const vireo::GridTile& t) {
                       if (t.index < 0 || t.index >= channels.size()) return;
                       auto* tile = static_cast<ChannelWidget*>(w);
                       tile->setChannel(channels.at(t.index));
                       tile->setFocused(t.focused, t.sameItem);
                     });
  grid_->setOnTap([this](const vireo::GridTile& t) { tapTile(t.row, t.column); });

  // Runs from 0 (panel below the page) to 1 (fully risen); each change places the panel again.
  panelRise_ = new vireo::AnimatedValue(0.0, this);
  panelRise_->setOnChange([this](double) { layoutContent(); });

  // Both pickers are built closed, and build() hands them the current lists, cursor and selection
  // on each pass.
  categoriesDialog_ = new CategoriesDialog([this] { closCategoriesDialog(); }, categoryCursor, categories,
                                           categoryController, [this](int i) { selectCategory(i); },
                                           selectedCategory, false, listener_);
  countriesDialog_ = new CountriesDialog([this] { closCountriesDialog(); }, countryCursor, countries,
                                         countryController, [this](int i) { selectCountry(i); }, selectedCountry,
                                         false, listener_);
  layoutViews();
}

void ChannelsState::resizeEvent(QResizeEvent* e) {
  vireo::State::resizeEvent(e);
  layoutViews();
}

void ChannelsState::layoutViews() {
  // A resize can come before makeViews() has run.
  if (!listener_) return;
  listener_->setGeometry(rect());
  bar_->resize(width(), bar_->barHeight() + 40);
  tryAgain_->setGeometry(45, 70, std::max(0, width() - 90), std::max(0, height() - 70));
  categoriesDialog_->setGeometry(rect());
  countriesDialog_->setGeometry(rect());
  layoutContent();
}

void ChannelsState::layoutContent() {
  if (!content_) return;
  // Half the page plus 280, risen from the bottom edge.
  const double full = std::min<double>(height(), height() / 2.0 + 280);
  // On a page 1080 high, full is min(1080, 540 + 280) = 820; at value 0.5 the panel's top is at
  // 1080 - 410 = 670. The panel keeps its full height while it rises, so the grid is not resized
  // at each step. Pages of 560 or less are filled completely.
  const double h = full * panelRise_->value();
  content_->setGeometry(0, static_cast<int>(height() - h), width(), static_cast<int>(full));
  // The country button starts where the category button ends, so a longer category title moves it
  // to the right.
  const int categoryWidth = categoryButton_->sizeHint().width();
  categoryButton_->setGeometry(kLeading, 0, categoryWidth, kFilterRowHeight);
  countryButton_->setGeometry(kLeading + categoryWidth + kButtonGap, 0, countryButton_->sizeHint().width(),
                              kFilterRowHeight);
  grid_->setGeometry(0, kFilterRowHeight + 10, width(), std::max(0, content_->height() - kFilterRowHeight - 10));
}

// Copies the fields into the views and may run at any time, so costly steps are guarded by a
// comparison with what was last applied.
void ChannelsState::build() {
  if (!listener_) return;
  bar_->setFocusPair(focusedRow, focusedColumn);
  tryAgain_->setVisible(loadFailed);
  tryAgain_->button()->setFocusedLook(loadFailed && focusedRow == -1);

  // Only a change between shown and hidden gets here. Jumping to 0 first lets the panel rise from
  // the bottom again after a reload, instead of standing at the 1 it reached before.
  if (content_->isVisible() != dataShown) {
    content_->setVisible(dataShown);
    panelRise_->jumpTo(0.0);
    if (dataShown) panelRise_->animateTo(1.0, kPanelMs, vireo::curves::linear);
  }
  // value() with a fallback matters while _getCategories() has cut the list back to one entry and
  // selectedCategory still points further on.
  categoryButton_->setValues(categories.value(selectedCategory, allCategories()).title.value_or(QString()),
                             focusedRow == -1 && focusedColumn == 0 && dataShown);
  countryButton_->setValues(countries.value(selectedCountry, allCountries()).title.value_or(QString()),
                            focusedRow == -1 && focusedColumn == 1 && dataShown);
  layoutContent();

  // Going through a count of 0 drops the tiles of the old list, even when the new one has just as
  // many channels. _loadMore() leaves contentVersion_ alone, so appended pages keep the tiles
  // already there.
  if (boundVersion_ != contentVersion_) {
    boundVersion_ = contentVersion_;
    grid_->setItemCount(0);
  }
  // Handing the controllers over binds every row in view again: only when they changed.
  if (boundControllers_ != controllersVersion_) {
    boundControllers_ = controllersVersion_;
    grid_->setRowControllers(std::vector<vireo::ItemScrollController*>(rowControllers.begin(), rowControllers.end()));
  }
  grid_->setItemCount(static_cast<int>(channels.size()));
  grid_->setFocusedTile(focusedRow, focusedColumn);

  categoriesDialog_->setValues([this] { closCategoriesDialog(); }, categoryCursor, categories, categoryController,
                               [this](int i) { selectCategory(i); }, selectedCategory, categoryPickerOpen);
  countriesDialog_->setValues([this] { closCountriesDialog(); }, countryCursor, countries, countryController,
                              [this](int i) { selectCountry(i); }, selectedCountry, countryPickerOpen);
  // Raised last, so that an open picker covers the bar, the panel and the retry page.
  categoriesDialog_->raise();
  countriesDialog_->raise();
}

// Splits the channels into rows and sees that each row has a scroll controller. With 6 columns, 14
// channels would give lengths 6, 6 and 2. A fresh count replaces all controllers, so rows start
// unscrolled; otherwise the existing ones stay and keep their position.
void ChannelsState::countRows(bool fresh) {
  rowLengths.clear();
  const int n = static_cast<int>(channels.size());
  for (int start = 0; start < n; start += kColumns) rowLengths.append(std::min(kColumns, n - start));
  if (fresh) {
    qDeleteAll(rowControllers);
    rowControllers.clear();
    ++controllersVersion_;
  }
  // Has to be compared before the loop below, which makes the sizes equal. The new version tells
  // build() to hand the controllers over again.
  if (rowControllers.size() < rowLengths.size()) ++controllersVersion_;
  while (rowControllers.size() < rowLengths.size()) rowControllers.append(new vireo::ItemScrollController(this));
}

// Pulls cursors, selections and focus back into range after a list has changed. If the channels
// changed, countRows() must run first, because the column is checked against rowLengths.
void ChannelsState::clampIndexes() {
  // The inner max keeps the upper bound at 0 for an empty list, as std::clamp needs a lower bound
  // that is not above the upper one.
  categoryCursor = std::clamp(categoryCursor, 0, std::max(0, static_cast<int>(categories.size()) - 1));
  selectedCategory = std::clamp(selectedCategory, 0, std::max(0, static_cast<int>(categories.size()) - 1));
  countryCursor = std::clamp(countryCursor, 0, std::max(0, static_cast<int>(countries.size()) - 1));
  selectedCountry = std::clamp(selectedCountry, 0, std::max(0, static_cast<int>(countries.size()) - 1));
  // Row 4 of a list that now has 3 rows becomes row 2; with no rows the focus goes to the filter
  // row, -1. Negative rows are left as they are.
  if (focusedRow >= rowCount()) focusedRow = rowCount() > 0 ? rowCount() - 1 : -1;
  if (focusedRow >= 0) focusedColumn = std::clamp(focusedColumn, 0, rowLengths.at(focusedRow) - 1);
}

vireo::Step<> ChannelsState::_getCategories() {
  // Until the answer is here the list holds the "all" entry alone. If the request fails it stays
  // so, and clampIndexes() brings the selection back to 0.
  categories = {allCategories()};
  const std::optional<vireo::HttpResponse> response = co_await apiRest::getCategories(this);
  QList<Category> list = filterList(allCategories(), response, QStringLiteral("Categories"));
  setState([&] {
    categories = std::move(list);
    clampIndexes();
  });
}

vireo::Step<> ChannelsState::_getCountries() {
  // Works as _getCategories() does, for the second picker.
  countries = {allCountries()};
  const std::optional<vireo::HttpResponse> response = co_await apiRest::getCountries(this);
  QList<Country> list = filterList(allCountries(), response, QStringLiteral("Countries"));
  setState([&] {
    countries = std::move(list);
    clampIndexes();
  });
}

QCoro::Task<std::optional<vireo::HttpResponse>> ChannelsState::requestPage(int pageNo) {
  const qint64 country = countries.value(selectedCountry, allCountries()).id.value_or(0);
  const qint64 category = categories.value(selectedCategory, allCategories()).id.value_or(0);
  // selectedOrder holds a column of the filter row, not a list index: column kFirstOrderColumn + 2
  // means orders[2]. The fallback is evaluated on each call, so orders must not be empty.
  const QString order = orders.value(selectedOrder - kFirstOrderColumn, orders.first());
  co_return co_await apiRest::getChannelsByFiltres(country, category, order, pageNo, this);
}

// Together with _showData() and _showTryAgain(), this keeps exactly one of the three flags true.
void ChannelsState::_showLoading() {
  setState([this] {
    loading = true;
    loadFailed = false;
    dataShown = false;
  });
}

void ChannelsState::_showData() {
  setState([this] {
    dataShown = true;
    loading = false;
    loadFailed = false;
  });
}

void ChannelsState::_showTryAgain() {
  setState([this] {
    loadFailed = true;
    loading = false;
    dataShown = false;
  });
}

vireo::Step<> ChannelsState::_getList() {
  // A newer reload makes every page asked for before it stale.
  const vireo::NewestAnswer::Ticket ticket = pages_.replace();
  // Emptied before the request goes out, so the old filter's channels are gone while the new ones
  // load, and a failure leaves an empty grid.
  channels.clear();
  page = 0;
  countRows(true);
  ++contentVersion_;
  ++listLoads_;
  _showLoading();
  vireo::print(QString::number(selectedOrder));
  const std::optional<vireo::HttpResponse> response = co_await requestPage(0);
  // Another filter may have been chosen during the wait. That call has already reset the list and
  // the page number, so this one must leave without touching them.
  if (!ticket.current()) {
    ++staleAnswers_;
    co_return;
  }
  DecodedPage read = co_await readPage(pageDecoder, response);
  // A filter chosen while the page was read replaces it.
  if (!ticket.current()) {
    ++staleAnswers_;
    co_return;
  }
  if (read.channels) {
    channels = std::move(*read.channels);
    _showData();
    // page is the number to ask for next; page 0 has just been read.
    page = 1;
  } else {
    vireo::print(QStringLiteral("The channels did not load: ") + read.error);
    _showTryAgain();
  }
  // Runs after a failure too, where it leaves no rows. The order matters: rows are counted first,
  // then clampIndexes() uses them, then setState() shows the result.
  countRows(true);
  ++contentVersion_;
  clampIndexes();
  setState();
  // A reload leaves the focus on the filter row, which the first load reached by a Down
  // that asked for the next page of two rows; without it no later Down would. Asked once
  // this step has ended, so that its load no longer holds the slot.
  if (read.channels && focusedRow == -1 && rowCount() == focusedRow + 3)
    vireo::Timer::singleShot(this, 0, [this] {
      // Checked again because a key press or a new reload may have come in between. With the focus
      // at -1 the condition means exactly two rows.
      if (!loading && focusedRow == -1 && rowCount() == focusedRow + 3) _loadMore();
    });
}

vireo::Step<> ChannelsState::_loadMore() {
  // One page at a time, and none while the first page of a filter is on its way.
  const std::optional<vireo::NewestAnswer::Ticket> ticket = pages_.next();
  // Without a ticket the call is dropped, not queued; a later key press has to ask again.
  if (!ticket) co_return;
  ++moreLoads_;
  const std::optional<vireo::HttpResponse> response = co_await requestPage(page);
  if (!ticket->current()) {
    ++staleAnswers_;
    co_return;
  }
  DecodedPage read = co_await readPage(pageDecoder, response);
  if (!ticket->current()) {
    ++staleAnswers_;
    co_return;
  }
  // After a failure page is not advanced, so the next attempt asks for the same page, and the
  // channels already shown stay.
  if (read.channels) {
    channels.append(std::move(*read.channels));
    ++page;
  } else {
    vireo::print(QStringLiteral("The next page did not load: ") + read.error);
  }
  // The last row may have been partly filled and now grow, so all lengths are counted again, but
  // the row controllers are kept.
  countRows(false);
  // Every row's length, then all of them: written out in one go, as the list grows long.
  QStringList lines;
  lines.reserve(rowLengths.size() + 1);
  // Rows of 6, 6 and 2 print "0 : 6", "1 : 6", "2 : 2" and then "us[6, 6, 2]".
  for (int row = 0; row < rowLengths.size(); ++row)
    lines.append(QString::number(row) + QStringLiteral(" : ") + QString::number(rowLengths.at(row)));
  lines.append(QStringLiteral("us") + lengthsText(rowLengths));
  vireo::printLines(lines);
  setState();
}

void ChannelsState::_tryAgain() {
  // Does nothing unless the retry page is up and the focus is on its button, which shares row -1
  // with the filters.
  if (loadFailed && focusedRow == -1) _getList();
}

void ChannelsState::_selectFilter() {
  // The order choices fill four columns from kFirstOrderColumn on; the two picker buttons at
  // columns 0 and 1 have actions of their own.
  if (focusedRow != -1 || focusedColumn < kFirstOrderColumn || focusedColumn > kFirstOrderColumn + 3) return;
  setState([this] { selectedOrder = focusedColumn; });
  _getList();
}

void ChannelsState::replaceWith(skin::BarTarget target) {
  // A skin without a route for the target yields a null screen, and the page then stays.
  if (skin::ScreenPtr next = params().routes.forBar(target, Qt::black))
    nav()->pushReplacement(std::move(next), vireo::Transition::ZeroLength);
}

void ChannelsState::_goToSearch() {
  // Row -2 is the top bar. Search is pushed above this page, whereas the other bar targets replace
  // it.
  if (!(focusedRow == -2 && focusedColumn == params().bar.searchColumn)) return;
  if (skin::ScreenPtr next = params().routes.forBar(skin::BarTarget::Search, Qt::black))
    nav()->push(std::move(next), vireo::Transition::ZeroLength);
}

void ChannelsState::_goToHome() {
  // The column is looked up by target, so the check follows the order of the pills in the skin.
  if (focusedRow == -2 && focusedColumn == params().bar.columnOf(skin::BarTarget::Home))
    replaceWith(skin::BarTarget::Home);
}

void ChannelsState::_goToMovies() {
  if (focusedRow == -2 && focusedColumn == params().bar.columnOf(skin::BarTarget::Movies))
    replaceWith(skin::BarTarget::Movies);
}

void ChannelsState::_goToSeries() {
  if (focusedRow == -2 && focusedColumn == params().bar.columnOf(skin::BarTarget::Series))
    replaceWith(skin::BarTarget::Series);
}

void ChannelsState::pushDetail(const Channel& channel) {
  nav()->push(vireo::make<ChannelDetail>(channel), vireo::Transition::ZeroLength);
}

void ChannelsState::_goToChannelDetail() {
  if (focusedRow < 0) return;
  // Turns the focus back into a list position: with 6 columns, row 2 and column 1 would be channel
  // 13. The bounds check covers the gap after the last channel in a short row.
  const int index = focusedRow * kColumns + focusedColumn;
  if (index < 0 || index >= channels.size()) return;
  pushDetail(channels.at(index));
}

void ChannelsState::_showCategoriesDialog() {
  if (focusedRow != -1 || focusedColumn != 0) return;
  setState([this] { categoryPickerOpen = true; });
  // The picker is opened first and scrolled after the delay; the selection is read when the timer
  // fires.
  vireo::Timer::singleShot(this, kPickerScrollDelayMs, [this] {
    categoryController->scrollTo(selectedCategory, kScrollMs, vireo::curves::easeInOutQuart, kPickerAlignment);
  });
}

void ChannelsState::_selectedCategory() {
  setState([this] {
    // The cursor is brought into range before it becomes the selection. The reload comes after
    // setState(), because requestPage() reads selectedCategory.
    clampIndexes();
    selectedCategory = categoryCursor;
    categoryPickerOpen = false;
  });
  _getList();
}

void ChannelsState::_showCountriesDialog() {
  if (focusedRow != -1 || focusedColumn != 1) return;
  setState([this] { countryPickerOpen = true; });
  vireo::Timer::singleShot(this, kPickerScrollDelayMs, [this] {
    countryController->scrollTo(selectedCountry, kScrollMs, vireo::curves::easeInOutQuart, kPickerAlignment);
  });
}

void ChannelsState::_selectedCountry() {
  // The same order as in _selectedCategory(): clamp, select, close, then reload.
  setState([this] {
    clampIndexes();
    selectedCountry = countryCursor;
    countryPickerOpen = false;
  });
  _getList();
}

void ChannelsState::selectCategory(int index) {
  setState([&] { categoryCursor = index; });
  // The tapped line is marked for a moment before it is taken. If the picker has been closed by
  // then, by Back or by an earlier tap's timer, nothing is chosen and no reload starts.
  vireo::Timer::singleShot(this, kPickLineMs, [this] {
    if (categoryPickerOpen) _selectedCategory();
  });
}

void ChannelsState::closCategoriesDialog() {
  // Closes without choosing: selectedCategory and the list stay as they were.
  setState([this] { categoryPickerOpen = false; });
}

void ChannelsState::selectCountry(int index) {
  setState([&] { countryCursor = index; });
  // Checked when the timer fires, so a picker closed in the meantime chooses nothing.
  vireo::Timer::singleShot(this, kPickLineMs, [this] {
    if (countryPickerOpen) _selectedCountry();
  });
}

void ChannelsState::closCountriesDialog() {
  setState([this] { countryPickerOpen = false; });
}

void ChannelsState::_scrollToIndexXY(int column, int row) {
  // A row without a controller just does not scroll.
  if (vireo::ItemScrollController* c = rowControllers.value(row))
    c->scrollTo(column, kScrollMs, vireo::curves::fastOutSlowIn, 0.04);
  gridController->scrollTo(row, kScrollMs, vireo::curves::easeInOutQuart, 0.0);
}

// Gives gridKey() a copy to change; handleKey() takes back only the focus and the two cursors. The
// first picker stands for categories and the second for countries.
skin::GridModel ChannelsState::keyModel() const {
  skin::GridModel m;
  m.focusedRow = focusedRow;
  m.focusedColumn = focusedColumn;
  m.orders = orders;
  m.rowLengths = rowLengths;
  m.loading = loading;
  m.errorVisible = loadFailed;
  m.dialogVisible = categoryPickerOpen;
  m.dialogCursor = categoryCursor;
  m.firstPickerLines = static_cast<int>(categories.size());
  m.secondDialogVisible = countryPickerOpen;
  m.secondDialogCursor = countryCursor;
  m.secondPickerLines = static_cast<int>(countries.size());
  return m;
}

void ChannelsState::runAction(skin::GridAction action) {
  // Each action acts only at its own place.
  switch (action) {
    case skin::GridAction::SelectFilter: _selectFilter(); break;
    case skin::GridAction::GoToSearch: _goToSearch(); break;
    case skin::GridAction::GoToHome: _goToHome(); break;
    case skin::GridAction::GoToMovies: _goToMovies(); break;
    case skin::GridAction::GoToSeries: _goToSeries(); break;
    case skin::GridAction::GoToChannelDetail: _goToChannelDetail(); break;
    case skin::GridAction::TryAgain: _tryAgain(); break;
    // The shared grid's genre actions drive the category picker here.
    case skin::GridAction::SelectedGenre: _selectedCategory(); break;
    case skin::GridAction::ShowGenresDialog: _showCategoriesDialog(); break;
    case skin::GridAction::SelectedCountry: _selectedCountry(); break;
    case skin::GridAction::ShowCountriesDialog: _showCountriesDialog(); break;
    default: break;
  }
}

// Returns true for a key that has been dealt with and false to let it pass on. Releases and keys
// outside the D-pad range pass.
bool ChannelsState::handleKey(const vireo::KeyEvent& key) {
  if (!key.isDown) return false;
  // The remote's D-pad and its centre only.
  if (key.androidKeyCode < vireo::tvkeys::kUp || key.androidKeyCode > vireo::tvkeys::kCentre) return false;
  // A held centre opens one page, not one per repeat.
  if (key.androidKeyCode == vireo::tvkeys::kCentre && key.isRepeat) return true;
  // Kept to tell a picker that was already open from one that this key opens, since the latter
  // gets its delayed scroll from the method that opens it.
  const bool categoryBefore = categoryPickerOpen;
  const bool countryBefore = countryPickerOpen;
  skin::GridModel m = keyModel();
  const skin::GridKeyResult r = skin::gridKey(params(), skin::GridKind::LiveTv, m, key.key);
  // Stored before the actions run, because they check focusedRow and focusedColumn, and the
  // pickers' actions read the cursors.
  focusedRow = m.focusedRow;
  focusedColumn = m.focusedColumn;
  categoryCursor = m.dialogCursor;
  countryCursor = m.secondDialogCursor;
  for (const QString& line : r.prints) vireo::print(line);
  if (r.scroll) _scrollToIndexXY(r.scrollColumn, r.scrollRow);
  if (r.loadMore) _loadMore();
  for (skin::GridAction a : r.actions) {
    runAction(a);
    // One that leaves the screen ends the run.
    if (!mounted()) return true;
  }
  setState();
  // Follows the cursor only if the picker was open both before and after the key.
  if (categoryBefore && categoryPickerOpen)
    categoryController->scrollTo(categoryCursor, kScrollMs, vireo::curves::easeInOutQuart, kPickerAlignment);
  if (countryBefore && countryPickerOpen)
    countryController->scrollTo(countryCursor, kScrollMs, vireo::curves::easeInOutQuart, kPickerAlignment);
  return true;
}

// Returns false on every path, so Back never simply closes this page: it closes an open picker, or
// else replaces the page with the home.
bool ChannelsState::onWillPop() {
  if (categoryPickerOpen) {
    closCategoriesDialog();
    return false;
  }
  if (countryPickerOpen) {
    closCountriesDialog();
    return false;
  }
  if (skin::ScreenPtr home = params().routes.forBar(skin::BarTarget::Home, Qt::black))
    nav()->pushReplacement(std::move(home), vireo::Transition::Default);
  return false;
}

void ChannelsState::tapCategoryButton() {
  // The focus has to be on row -1, column 0 first, or _showCategoriesDialog() would return at
  // once.
  setState([this] {
    focusedRow = -1;
    focusedColumn = 0;
  });
  _showCategoriesDialog();
}

void ChannelsState::tapCountryButton() {
  // Column 1 is the place that _showCountriesDialog() checks for.
  setState([this] {
    focusedRow = -1;
    focusedColumn = 1;
  });
  _showCountriesDialog();
}

void ChannelsState::tapTile(int row, int column) {
  const int index = row * kColumns + column;
  if (index < 0 || index >= channels.size()) return;
  setState([&] {
    focusedRow = row;
    focusedColumn = column;
  });
  // The channel tapped opens, even if the list changes meanwhile.
  const Channel channel = channels.at(index);
  vireo::Timer::singleShot(this, kTileTapMs, [this, channel] {
    // After a quick second tap the detail page may already be open; this page is then no longer on
    // top and does not open another.
    if (skin::stillOnTop(this)) pushDetail(channel);
  });
}

void ChannelsState::tapTryAgain() {
  // _tryAgain() insists on row -1, so the focus is put there first and goes to the bar's row, -2,
  // only after that call.
  setState([this] { focusedRow = -1; });
  vireo::Timer::singleShot(this, kTryAgainTapMs, [this] {
    _tryAgain();
    focusedRow = -2;
  });
}

}  // namespace Ostrel
