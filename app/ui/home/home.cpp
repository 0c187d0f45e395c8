/*
 * Runs the classic home screen: it makes its widgets once, places them by hand and turns keys and
 * taps into focus moves. The shared state is the pair focusedRow and focusedColumn, where row -2
 * is the top bar, -1 holds the retry button after an error, and 0 upward are the content rows. A
 * key passes through handleKey, which moves that pair, updates the selection and calls setState;
 * build then pushes the state into the existing widgets. An entry of rows without a value stands
 * for the channels row, one with a value for a genre. Until makeViews has run, layoutViews and
 * build do nothing.
 */
#include "ui/home/home.h"

#include <QPointer>

#include <vireo/navigator.h>
#include <vireo/print.h>
#include <vireo/timers.h>

#include "api/api_rest.h"
#include "skin/row_host.h"
#include "skin/try_again_panel.h"
#include "skin/up_arrow.h"
#include "details/channel_detail.h"
#include "ui/channel/channels_widget.h"
#include "ui/home/classic_params.h"
#include "launcher/newhome2.h"
#include "ui/movie/movies.h"
#include "ui/movie/movies_widget.h"
#include "player/play_rule.h"
#include "ui/search/search.h"
#include "ui/serie/series.h"
#include "widget/focus_background.h"
#include "widget/slide_widget.h"

namespace {

using HomeRowHost = skin::RowHost<MoviesWidget, ChannelsWidget>;

}  // namespace

vireo::State* Home::createState() const { return new HomeState(); }

HomeState::HomeState() : skin::HomeStateBase(skin::HomeStateOptions{QStringLiteral("classicHome"), true}) {}

HomeState::~HomeState() = default;

const skin::SkinParams& HomeState::homeParams() const { return classic::skinParams(); }

void HomeState::initState() {
  // The starting focus is set before makeViews, which hands it to the slides and the bar as they
  // are constructed.
  focusedRow = -2;
  focusedColumn = classic::skinParams().homeInitialColumn;
  makeViews();
  // After a zero delay: take the keys, then load the front page.
  vireo::Timer::singleShot(this, 0, [this] {
    focusNode->requestFocus();
    _getList();
  });
}

void HomeState::makeViews() {
  // The other views live inside this widget. Qt stacks later siblings above earlier ones, so the
  // background is made first.
  listener_ = new vireo::Focus(this, focusNode);
  listener_->setObjectName(QStringLiteral("homeKeys"));
  listener_->setOnKey([this](const vireo::KeyEvent& k) { return handleKey(k); });

  background_ = new FocusBackground(color(), listener_);

  upArrow_ = new skin::UpArrow(listener_);
  upArrow_->onTap = [this] { tapUpArrow(); };

  slides_ = new SlideWidget(carouselController, focusedRow, slideIndex, slides, nullptr, selectedPoster,
                            selectedChannel, color(), listener_);
  slides_->hide();

  tryAgain_ = new skin::TryAgainPanel(listener_);
  tryAgain_->setFontUnit(classic::skinParams().panelFontUnit);
  tryAgain_->button()->setOnTap([this] { tapTryAgain(); });
  tryAgain_->hide();

  rowsPanel_ = new QWidget(listener_);
  rowsPanel_->setObjectName(QStringLiteral("rowsPanel"));
  rowsPanel_->hide();
  rowsList_ = new vireo::ItemList(vireo::Axis::Vertical, rowsPanel_);
  rowsList_->setObjectName(QStringLiteral("rowsList"));
  rowsList_->setBehavior(std::make_shared<const MyBehavior>());
  rowsList_->setCacheExtent(120);
  rowsList_->setItemExtents([this](int i) {
    // An index past the end of rows takes the poster height instead of reading beyond the list.
    return double(i < rows.size() && !rows.at(i).has_value() ? ChannelsWidget::preferredHeight()
                                                           : MoviesWidget::preferredHeight());
  });
  rowsList_->setController(listController);
  rowsList_->setDelegate([](QWidget* parent) -> QWidget* { return new HomeRowHost(parent); },
                         [this](QWidget* w, int i) {
                           auto* host = static_cast<HomeRowHost*>(w);
                           if (i < 0 || i >= rows.size()) return;
                           vireo::ItemScrollController* controller = rowScrollControllers.value(i);
                           if (!rows.at(i).has_value()) {
                             // A host can hold both kinds of row. Each widget is made the first
                             // time it is needed and kept, and show() picks the one that fits the
                             // row now bound.
                             if (!host->channels) {
                               host->channels = new ChannelsWidget(host);
                               host->channels->setTitleUnit(skin::FontUnit::Pixels);
                             }
                             host->show(host->channels);
                             host->channels->setValues(channels, i, focusedColumn, focusedRow, controller, 15,
                                                       QStringLiteral("TV channels"));
                           } else {
                             // The title and posters passed here are empty on purpose: setValues
                             // below fills them in, for a new widget and a kept one alike.
                             if (!host->genre)
                               host->genre = new MoviesWidget(QString(), {}, std::nullopt, focusedRow, focusedColumn, i,
                                                              controller, color(), host);
                             host->show(host->genre);
                             host->genre->setValues(rows.at(i)->title.value_or(QString()), rows.at(i)->posters,
                                                    focusedRow, focusedColumn, i, controller);
                           }
                         });

  panelRise_ = new vireo::AnimatedValue(0.0, this);
  panelRise_->setOnChange([this](double) { layoutRowsPanel(); });

  bar_ = new NavigationWidget(focusedRow, focusedColumn, 1, color(), listener_);
  layoutViews();
}

void HomeState::resizeEvent(QResizeEvent* e) {
  vireo::State::resizeEvent(e);
  layoutViews();
}

void HomeState::layoutViews() {
  // A resize can arrive before makeViews has made the widgets. Nothing is lost by returning, since
  // makeViews ends with its own call to this method.
  if (!listener_) return;
  listener_->setGeometry(rect());
  background_->setGeometry(rect());
  upArrow_->setGeometry(width() / 2 - 15, 10, 30, 30);
  bar_->resize(width(), bar_->barHeight() + 40);
  slides_->relayout();
  tryAgain_->setGeometry(45, 70, std::max(0, width() - 90), std::max(0, height() - 70));
  layoutRowsPanel();
}

void HomeState::layoutRowsPanel() {
  if (!rowsPanel_) return;
  // The panel hangs from the bottom edge and grows by up to 70 pixels as panelRise_ goes from 0 to
  // 1. At a height of 1080 it is 470 high at rest and 540 when raised; halfway, at 0.5, it is 505
  // high with its top at 575.
  const double low = std::max(0.0, height() / 2.0 - 70);
  const double high = height() / 2.0;
  const double h = low + (high - low) * panelRise_->value();
  rowsPanel_->setGeometry(0, static_cast<int>(height() - h), width(), static_cast<int>(h));
  rowsList_->setGeometry(rowsPanel_->rect());
}

MoviesWidget* HomeState::genreRowAt(int row) const {
  return HomeRowHost::genreAt(rowsList_, row);
}

ChannelsWidget* HomeState::channelsRowAt(int row) const {
  return HomeRowHost::channelsAt(rowsList_, row);
}

QString HomeState::backgroundSource() const {
  if (!loaded) return QString();
  // With the focus above the rows, on the bar as well, the picture is that of the current slide.
  if (focusedRow < 0) {
    if (slideIndex >= 0 && slideIndex < slides.size()) return slides.at(slideIndex).image.value_or(QString());
    return QString();
  }
  if (focusedRow >= rows.size()) return QString();
  if (!rows.at(focusedRow).has_value()) {
    if (focusedColumn >= 0 && focusedColumn < channels.size()) return channels.at(focusedColumn).image.value_or(QString());
    return QString();
  }
  // Every genre row, the first included, shows the focused poster's cover.
  const QList<Poster>& posters = rows.at(focusedRow)->posters;
  if (focusedColumn < 0 || focusedColumn >= posters.size()) return QString();
  const std::optional<QString>& cover = posters.at(focusedColumn).cover;
  // A poster with no cover, or an empty one, falls back to the placeholder, unlike a slide or
  // channel without an image, which gives the empty string.
  return cover && !cover->isEmpty() ? *cover : FocusBackground::placeholderAsset();
}

void HomeState::build() {
  if (!listener_) return;
  background_->setPicture(backgroundSource());
  bar_->setFocusPair(focusedRow, focusedColumn);
  upArrow_->setShown(focusedRow >= 0);

  slides_->setVisible(loaded);
  // The slides keep this callback, so it holds a guarded pointer and does nothing once the state
  // is gone.
  QPointer<HomeState> self(this);
  slides_->setValues(carouselController, focusedRow, slideIndex, slides,
                     [self](int index) {
                       if (self) self->setState([&] { self->slideIndex = index; });
                     },
                     selectedPoster, selectedChannel);
  tryAgain_->setVisible(errorVisible);
  tryAgain_->button()->setFocusedLook(errorVisible && focusedRow == -1);

  rowsPanel_->setVisible(loaded);
  const double rise = focusedRow >= 0 ? 1.0 : 0.0;
  // build runs after each handled move, so the animation starts only when its target changes.
  // Going from row 0 to row 1 leaves it alone; going from row 0 up to -1 sends the panel back
  // down.
  if (panelRise_->target() != rise) panelRise_->animateTo(rise, kPanelMs, vireo::curves::linear);
  // When the content has changed, the count drops to zero first. Otherwise replacing 12 rows with
  // 12 others would look like no change in the count.
  if (boundVersion_ != contentVersion_) {
    boundVersion_ = contentVersion_;
    rowsList_->setItemCount(0);
    rowsList_->setItemCount(static_cast<int>(rows.size()));
  }
  rowsList_->refresh();
  // The bar's widget reaches 40 pixels below the bar itself and overlaps its siblings, so it is
  // put back on top of them.
  bar_->raise();
}

void HomeState::updateSelection() {
  // On the bar or the slides both selections stay as they were. On a row, the kind that does not
  // match it is cleared, so a poster and a channel are not both selected after a move there. A
  // column outside the row keeps the old value of the matching kind.
  if (rows.isEmpty() || focusedRow < 0 || focusedRow >= rows.size()) return;
  if (!rows.at(focusedRow).has_value()) {
    if (focusedColumn >= 0 && focusedColumn < channels.size()) selectedChannel = channels.at(focusedColumn);
    selectedPoster.reset();
  } else {
    const QList<Poster>& posters = rows.at(focusedRow)->posters;
    if (focusedColumn >= 0 && focusedColumn < posters.size()) selectedPoster = posters.at(focusedColumn);
    selectedChannel.reset();
  }
}

bool HomeState::handleKey(const vireo::KeyEvent& key) {
  if (!key.isDown) return false;
  if (key.isBack()) return false;  // the navigator's: onWillPop answers it
  // Only the D-pad's codes move this screen.
  if (key.androidKeyCode == 0) return false;
  // A held Enter opens one page, not one per repeat.
  if (key.isActivate() && !play_rule::keyMayPlay(key)) return true;
  // homeKey moves the focus in place through *this, so the old position has to be read before the
  // call.
  const int rowBefore = focusedRow;
  const int columnBefore = focusedColumn;
  const skin::HomeKeyResult r = skin::homeKey(classic::skinParams(), *this, key.key);
  // An arrow that neither moved the focus nor turned the carousel has hit an edge.
  if (key.isArrow() && rowBefore == focusedRow && columnBefore == focusedColumn && r.carouselTurn == 0)
    vireo::print(QStringLiteral("playing sound "));
  if (r.carouselTurn > 0) carouselController->nextPage(SlideWidget::kTurnMs, vireo::curves::linear);
  if (r.carouselTurn < 0) carouselController->previousPage(SlideWidget::kTurnMs, vireo::curves::linear);
  if (r.scroll != skin::HomeKeyResult::Scroll::None) _scrollToIndexXY(r.scrollColumn, r.scrollRow);
  // When runActions returns false the key still counts as handled, but the selection and the
  // widgets are not updated.
  if (!runActions(r.actions)) return true;
  updateSelection();
  setState();
  return true;
}

skin::ScreenPtr HomeState::posterTarget(const Poster& poster) const { return classicPosterPage(color(), poster); }

skin::ScreenPtr HomeState::channelTarget(const Channel& channel) const { return vireo::make<ChannelDetail>(channel); }

bool HomeState::onWillPop() {
  nav()->pushReplacement(vireo::make<AndroidTVLauncher2>(), vireo::Transition::Default);
  // The launcher has already taken this screen's place, so false tells the navigator not to pop a
  // page as well.
  return false;
}
