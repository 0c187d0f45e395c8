/*
 * Shows one channel as a header with six buttons, a row of related channels and two dialogs.
 * initState makes the widgets once, and after each setState build copies the state fields into
 * them. Remote keys enter through handleKey and taps through tapButton, and both lead to the same
 * action methods. Playing takes two steps: the play button only opens the source dialog, and the
 * source picked there is then played or answered with the subscribe dialog. The my-list request is
 * a coroutine that shows its progress through the same fields.
 */
#include "details/channel_detail.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <vireo/blur.h>
#include <vireo/label.h>
#include <vireo/navigator.h>
#include <vireo/network_image.h>
#include <vireo/preferences.h>
#include <vireo/print.h>
#include <vireo/secure_store.h>
#include <vireo/star_bar.h>
#include <vireo/timers.h>

#include "Components/loading_indicator.h"
#include "api/api_rest.h"
#include "skin/details_parts.h"
#include "skin/style.h"
#include "account/account_screens.h"
#include "details/channels_widget.h"
#include "details/playweb.h"
#include "details/sources_dialog.h"
#include "details/subscribe_dialog.h"
#include "details/detail_parts.h"
#include "player/video_player.h"

namespace {

using vireo::IconSet;
// A button's place in kButtons is also its focus column, its index in kTapMs and in tapButton's
// actions, and the number tested in centre; a change of order has to be made in all of these.
struct ButtonLook {
  char32_t glyph;
  IconSet set;
  const char* label;
  bool labelOnlyFocused;
};
// Play, web site, my list (label set by state), rate, comments, reviews.
constexpr ButtonLook kButtons[] = {{0xF04B, IconSet::FontAwesome, "Play Channel", false},
                                   {0xF0AC, IconSet::FontAwesome, "Visit website", false},
                                   {0xF055, IconSet::FontAwesome, "Add to My List", false},
                                   {0xF5C0, IconSet::FontAwesomeRegular, "Rate Channel", false},
                                   {0xF086, IconSet::FontAwesomeRegular, "Comments", true},
                                   {0xF005, IconSet::FontAwesomeRegular, "Reviews", true}};
// Wait in milliseconds between a tap and its action, by column. The 0 for my list is not read,
// because tapButton runs that action directly.
constexpr int kTapMs[] = {100, 100, 0, 100, 250, 250};
constexpr int kMyList = 2;
constexpr char32_t kTimesCircle = 0xF057;
constexpr char32_t kPlusCircle = 0xF055;

bool isDash(const Source& s) { return s.type.value_or(QString()) == QLatin1String("dash"); }
}  // namespace

// A category without an id keeps its place as the word null: ids 3, none and 7 give "3,null,7". A
// channel without categories gives an empty text.
QString ChannelDetail::categoriesIdsOf(const Channel& channel) {
  QStringList ids;
  for (const Category& c : channel.categories) ids.append(c.id ? QString::number(*c.id) : QStringLiteral("null"));
  return ids.join(QLatin1Char(','));
}

QString ChannelDetail::ratingText(double rating) { return skin::ratingText(rating); }

// categoriesIds is worked out from the member channel, because the parameter has already been
// moved from. Members are initialised in the order of their declaration, so channel has to be
// declared first.
ChannelDetail::ChannelDetail(Channel c) : channel(std::move(c)), categoriesIds(categoriesIdsOf(channel)) {
  vireo::print(categoriesIds);
}

vireo::State* ChannelDetail::createState() const { return new ChannelDetailState(); }

RelatedChannelLoadingWidget::RelatedChannelLoadingWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("relatedChannelLoading"));
  setFixedHeight(ChannelsWidget::kHeight);
}

void RelatedChannelLoadingWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(skin::white(18));
  p.drawRoundedRect(QRectF(50, 2, 160, 14), 3, 3);
  const qreal gap = 10, top = ChannelsWidget::kTitle + 4;
  // Six cards share what the two side margins of 50 and the five gaps leave: at a width of 1280
  // that is (1280 - 100 - 50) / 6, about 188.
  const qreal w = (width() - 100 - 5 * gap) / 6;
  for (int i = 0; i < 6; ++i)
    p.drawRoundedRect(QRectF(50 + i * (w + gap), top, w, height() - top - 2), 6, 6);
}

// Fills the label, star and button fields that build later relies on. It appends to buttons_, so
// it is meant to run once per state; a second run would break the match between index and column.
QWidget* ChannelDetailState::buildHeader(QWidget* parent) {
  const Channel& c = channel();
  auto* header = new QWidget(parent);
  header->setObjectName(QStringLiteral("channelHeader"));
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(50, 30, 50, 10);
  row->setSpacing(30);
  auto* image = new vireo::NetworkImage(header);
  image->setObjectName(QStringLiteral("channelImage"));
  image->setFit(vireo::ImageFit::Cover);
  image->setPlaceholderColor(skin::white(10));
  image->setErrorIcon(true);
  image->setSource(c.image.value_or(QString()));
  image->setMinimumSize(120, 120);
  row->addWidget(image, 1);

  auto* right = new QWidget(header);
  auto* col = new QVBoxLayout(right);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(8);
  col->addStretch(1);
  title_ = vireo::plainLabel(c.title.value_or(QString()), right);
  title_->setObjectName(QStringLiteral("title"));
  title_->setFont(skin::textFont(30, QFont::Bold));
  title_->setWordWrap(true);
  col->addWidget(title_);

  auto* line = new QHBoxLayout();
  line->setSpacing(8);
  rating_ = vireo::plainLabel(ChannelDetail::ratingText(c.rating), right);
  rating_->setObjectName(QStringLiteral("rating"));
  rating_->setFont(skin::textFont(14, QFont::Bold));
  line->addWidget(rating_);
  stars_ = new vireo::StarBar(right);
  stars_->setObjectName(QStringLiteral("stars"));
  stars_->setStarSize(18);
  stars_->setValue(c.rating);
  line->addWidget(stars_);
  for (const Country& country : c.countries) {
    line->addWidget(vireo::plainLabel(QStringLiteral(" • "), right));
    auto* flag = new vireo::NetworkImage(right);
    flag->setObjectName(QStringLiteral("flag"));
    flag->setFit(vireo::ImageFit::Contain);
    flag->setFixedSize(26, 18);
    flag->setSource(country.image.value_or(QString()));
    line->addWidget(flag);
  }
  line->addStretch(1);
  col->addLayout(line);

  meta_ = vireo::plainLabel(QStringLiteral(" ") + c.classification.value_or(QString()) + QStringLiteral("  ") +
                                c.getCategoriesList().value_or(QString()),
                            right);
  meta_->setObjectName(QStringLiteral("meta"));
  meta_->setFont(skin::textFont(14));
  col->addWidget(meta_);
  description_ = vireo::plainLabel(c.description, right);
  description_->setObjectName(QStringLiteral("description"));
  description_->setWordWrap(true);
  description_->setMaximumHeight(110);
  description_->setFont(skin::textFont(14));
  col->addWidget(description_);

  auto* bar = new QHBoxLayout();
  bar->setSpacing(12);
  for (int i = 0; i < 6; ++i) {
    auto* b = new detail::DetailButton(kButtons[i].glyph, true, right);
    b->setIconSet(kButtons[i].set);
    b->setObjectName(QStringLiteral("button%1").arg(i));
    b->setOnTap([this, i] { tapButton(i); });
    buttons_.append(b);
    if (kButtons[i].labelOnlyFocused) {
      // The animation belongs to its button and drives the fixed width directly. It starts from
      // the width of the button without a label, which is how build first leaves an unfocused one.
      auto* grow = new vireo::AnimatedValue(b->sizeHint().width(), b);
      grow->setOnChange([b](double w) { b->setFixedWidth(qRound(w)); });
      widths_.insert(i, grow);
    }
    bar->addWidget(b);
    // The stretch after the fourth button pushes Comments and Reviews to the right end of the bar.
    if (i == 3) bar->addStretch(1);
  }
  // Stands in the my-list icon's place while a my-list request is under way.
  myListSpinner_ = new LoadingIndicator(buttons_[kMyList], 18, 2, Qt::black);
  myListSpinner_->setObjectName(QStringLiteral("myListSpinner"));
  // Subtracting the spinner's own centre from the icon box's centre gives the top left corner that
  // makes the two centres meet.
  myListSpinner_->move(detail::DetailButton::iconBox().center() - myListSpinner_->rect().center());
  myListSpinner_->hide();
  col->addLayout(bar);
  // Has to stay behind the creation of the header's labels, since findChildren sees only those
  // that exist by now. It searches all levels below, so labels nested in child widgets are
  // coloured too.
  for (QLabel* l : right->findChildren<QLabel*>())
    l->setStyleSheet(l == description_ ? QStringLiteral("color: rgba(255,255,255,150);") : QStringLiteral("color: white;"));
  row->addWidget(right, 4);
  return header;
}

void ChannelDetailState::initState() {
  scrollControllerY = new vireo::AnimatedValue(0.0, this);
  relatedScrollController = new vireo::ItemScrollController(this);
  sourcesScrollController = new vireo::ItemScrollController(this);
  focusNode = new vireo::FocusNode(this, QStringLiteral("channel"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);

  backdrop_ = new vireo::BlurredImage(this);
  backdrop_->setObjectName(QStringLiteral("backdrop"));
  backdrop_->setSigma(10);
  backdrop_->setVeil(0.5);
  backdrop_->setFadeMs(300);
  // A channel without a picture has none behind it either: the black page under its veil.
  backdrop_->setSource(channel().image.value_or(QString()));

  // Made after the backdrop, so that Qt stacks the listener and the rows in it above the blurred
  // picture.
  listener_ = new vireo::Focus(this, focusNode);
  listener_->setOnKey([this](const vireo::KeyEvent& k) { return handleKey(k); });
  rows_ = new detail::DetailRows(scrollControllerY, listener_);
  header_ = buildHeader(rows_);
  rows_->addRow(header_);

  relatedBand_ = new QWidget(rows_);
  relatedLoadingView_ = new RelatedChannelLoadingWidget(relatedBand_);
  related_ = new ChannelsWidget({}, 1, focusedColumn, focusedRow, relatedScrollController, 13,
                                QStringLiteral("Related Channels"), relatedBand_);
  related_->setObjectName(QStringLiteral("relatedChannels"));
  auto* relCol = new QVBoxLayout(relatedBand_);
  relCol->setContentsMargins(0, 0, 0, 0);
  relCol->addWidget(relatedLoadingView_);
  relCol->addWidget(related_);
  rows_->addRow(relatedBand_);
  // An empty row that ends the page; handleKey goes no further down than row 1.
  rows_->addRow(new QWidget(rows_));

  sources_ = new SourcesDialog(this);
  subscribe_ = new SubscribeDialog(this);

  // Waits for the event loop, so that focus and request come after initState has finished.
  vireo::Timer::singleShot(this, 0, [this] {
    focusNode->requestFocus();
    _getRelatedList();
  });
  setState();
}

// The null tests cover a resize that arrives before initState. The header takes 58 percent of the
// height but at least 340: a page 1080 high gives 626, one 500 high gives 340 and not 290.
void ChannelDetailState::resizeEvent(QResizeEvent* e) {
  vireo::State::resizeEvent(e);
  if (backdrop_) backdrop_->setGeometry(rect());
  if (listener_) listener_->setGeometry(rect());
  if (rows_) rows_->setGeometry(rect());
  if (header_) header_->setFixedHeight(std::max(340, height() * 58 / 100));
}

void ChannelDetailState::build() {
  // initState makes the remaining widgets before it calls setState, so header_ stands for all of
  // them here.
  if (!header_) return;
  for (int i = 0; i < buttons_.size(); ++i) {
    const bool focused = focusedRow == 0 && focusedColumn == i;
    QString label = QString::fromUtf8(kButtons[i].label);
    if (i == kMyList) {
      // A running request comes before the membership state, in the label as in the glyph. Glyph 0
      // clears the icon's place for the spinner.
      label = myListLoading ? QStringLiteral("Loading ...")
              : inMyList    ? QStringLiteral("Remove from List")
                            : QStringLiteral("Add to My List");
      buttons_[i]->setGlyph(myListLoading ? 0 : inMyList ? kTimesCircle : kPlusCircle);
      myListSpinner_->setVisible(myListLoading);
    }
    if (kButtons[i].labelOnlyFocused && !focused) label.clear();
    // Without this test each build would start the width animation anew, even for a key press that
    // leaves this button's label as it was.
    if (buttons_[i]->text() != label) {
      // The width has to be read before the text changes. The button is then held at that width
      // while the animation runs to the new size hint, so a change in mid-animation carries on
      // from the width on screen and does not jump.
      const int before = buttons_[i]->width();
      buttons_[i]->setText(label);
      // The icon-only buttons grow to show their label and shrink back.
      if (vireo::AnimatedValue* grow = widths_.value(i)) {
        const int after = buttons_[i]->sizeHint().width();
        buttons_[i]->setFixedWidth(before);
        grow->jumpTo(before);
        grow->animateTo(after, 200);
      }
    }
    buttons_[i]->setFocusedLook(focused);
  }
  relatedLoadingView_->setVisible(relatedLoading);
  related_->setVisible(!relatedLoading);
  // The values are passed on in every build, also while the row is hidden, so it is up to date
  // when it appears.
  related_->setValues(relatedList, 1, focusedColumn, focusedRow, relatedScrollController, 13,
                      QStringLiteral("Related Channels"));
  sources_->setValues([this] { closeSourceDialog(); }, sourceCursor, [this](int i) { selectSource(i); },
                      channel().sources, sourcesScrollController, sourcesDialogVisible);
  subscribe_->setValues([this] { setState([&] { subscribeDialogVisible = false; }); }, subscribeDialogVisible);
}

// The related channels are looked up by the category ids joined in the constructor. relatedLoading
// decides in build whether the placeholder or the row shows.
vireo::Step<> ChannelDetailState::_getRelatedList() {
  auto request = [this] { return apiRest::getChannelsByCategories(widget<ChannelDetail>().categoriesIds, this); };
  return detail::reloadList<Channel>(this, relatedList, relatedLoading, request);
}

void ChannelDetailState::_scrollToIndexY(int row) { rows_->scrollToRow(row); }
void ChannelDetailState::_scrollToIndexChannel(int column) {
  detail::scrollRowTo(relatedScrollController, column, 0.04);
}

// While the source dialog is open, up and down move sourceCursor, left and right only make the
// sound, and the page's own focus stays where it was. Releases, code 0 and unused keys return
// false so that they count as not handled.
bool ChannelDetailState::handleKey(const vireo::KeyEvent& k) {
  if (!k.isDown || k.androidKeyCode == 0) return false;
  vireo::print(QStringLiteral("Focus Node 0 ") + QString::number(k.androidKeyCode));
  const int sourceCount = static_cast<int>(channel().sources.size());
  switch (k.androidKeyCode) {
    case vireo::tvkeys::kUp:
      if (sourcesDialogVisible) {
        if (sourceCursor > 0) --sourceCursor;
        else detail::playSound();
        break;
      }
      // Up returns to the first column even in row 0, where there is no row to go to: from column
      // 3 it makes the sound and lands on the play button.
      focusedColumn = 0;
      if (focusedRow > 0) {
        --focusedRow;
        _scrollToIndexY(focusedRow);
      } else {
        detail::playSound();
      }
      if (focusedRow == 1) _scrollToIndexChannel(0);
      break;
    case vireo::tvkeys::kDown:
      if (sourcesDialogVisible) {
        if (sourceCursor + 1 < sourceCount) ++sourceCursor;
        else detail::playSound();
        break;
      }
      focusedColumn = 0;
      if (focusedRow == 1) {
        detail::playSound();
      } else {
        ++focusedRow;
        _scrollToIndexY(focusedRow);
      }
      // The column has just become 0, so the related row is scrolled back to its start to keep the
      // focused card in view. This happens too when down is pressed in row 1 itself.
      if (focusedRow == 1) _scrollToIndexChannel(0);
      break;
    case vireo::tvkeys::kLeft:
      if (sourcesDialogVisible || focusedColumn == 0) {
        detail::playSound();
        break;
      }
      --focusedColumn;
      if (focusedRow == 1) _scrollToIndexChannel(focusedColumn);
      break;
    case vireo::tvkeys::kRight:
      // The header ends at a fixed column. The related row has two limits, the length of the list
      // and kLastRelatedColumn, and whichever comes first stops the focus; an empty list stops it
      // at once.
      if (sourcesDialogVisible) {
        detail::playSound();
      } else if (focusedRow == 0) {
        if (focusedColumn == kLastHeaderColumn) detail::playSound();
        else ++focusedColumn;
      } else if (focusedColumn + 1 < relatedList.size() && focusedColumn < kLastRelatedColumn) {
        ++focusedColumn;
        _scrollToIndexChannel(focusedColumn);
      } else {
        detail::playSound();
      }
      break;
    case vireo::tvkeys::kCentre:
      // A held OK acts once.
      if (play_rule::keyMayPlay(k)) centre();
      break;
    default:
      return false;
  }
  setState();
  // Comes after setState so that the dialog has its new values first. The controller is asked
  // whether it is attached because there may be no list on it to scroll yet.
  if (sourcesDialogVisible && sourcesScrollController->isAttached())
    sourcesScrollController->scrollTo(sourceCursor, 500, vireo::curves::easeInOutQuart, 0.43);
  return true;
}

// The tests read the fields as they are at that moment, so their order matters. _openSource stands
// before _goToPlayer: the other way round, the press that opens the dialog would also open a
// source straight away.
void ChannelDetailState::centre() {
  const bool header = focusedRow == 0;
  if (header && focusedColumn == 3) _goToReview();
  if (header && focusedColumn == 4) _goToComments();
  if (header && focusedColumn == 5) _goToReviews();
  if (sourcesDialogVisible) _openSource();
  if (header && focusedColumn == 0) _goToPlayer();
  if (focusedRow == 1) _goToChannel();
  if (header && focusedColumn == 1) _goToWebsite();
  if (header && focusedColumn == 2) _addMylist();
}

// Does not play anything itself. sourceCursor is left alone, so the dialog comes up with the
// source that was last pointed at.
void ChannelDetailState::_goToPlayer() {
  setState([this] { sourcesDialogVisible = true; });
}

void ChannelDetailState::_openSource() {
  // A delayed tap can arrive after the dialog was closed, and a channel may have no sources; both
  // end here.
  if (!sourcesDialogVisible || sourceCursor < 0 || sourceCursor >= channel().sources.size()) return;
  sourcesDialogVisible = false;
  // The choice is copied because the cursor may move again before the timer fires.
  chosenSource = sourceCursor;
  vireo::Timer::singleShot(this, 0, [this] {
    // A premium value of "2" brings up the subscribe dialog in place of playback; any other value,
    // or none, goes on to _playSource.
    if (channel().sources.at(chosenSource).premium.value_or(QString()) == QLatin1String("2"))
      setState([this] { subscribeDialogVisible = true; });
    else
      _playSource();
  });
  setState();
}

void ChannelDetailState::_playSource() {
  // One play per press: nothing while an earlier play is being opened or its player is open.
  if (playStep.busy()) return;
  const QList<Source>& all = channel().sources;
  // value() returns an empty Source for an index outside the list, where at() would demand a valid
  // one.
  const Source chosen = all.value(chosenSource);
  const QString type = chosen.type.value_or(QString());
  // These two kinds are opened as links and do not reach the player pages below.
  if (type == QLatin1String("youtube") || type == QLatin1String("embed")) {
    play_rule::openLink(chosen.url.value_or(QString()));
    return;
  }
  QList<Source> list;
  int start = 0;
  // YouTube entries are left out of the player's list, so the chosen index has to be translated.
  // With youtube, A and B and B chosen, chosenSource is 2, but start becomes 1 because only A was
  // appended before it.
  for (int i = 0; i < all.size(); ++i) {
    if (all[i].type.value_or(QString()) == QLatin1String("youtube")) continue;
    if (i == chosenSource) start = static_cast<int>(list.size());
    list.append(all[i]);
    vireo::print(all[i].url.value_or(QString()));
  }
  vireo::print(QStringLiteral("Type ") + all.value(0).type.value_or(QString()));
  std::shared_ptr<const vireo::Screen> page;
  if (isDash(all.value(0)))
    page = vireo::make<CustomPlayerFragment>(list);
  else
    page = vireo::make<VideoPlayer2>(start, list, QString::number(channel().id.value_or(0)));
  // Goes through playStep and not straight to the navigator, so that the busy test at the top
  // knows of this play.
  playStep.push(navigator(), std::move(page));
}

void ChannelDetailState::_goToWebsite() {
  const QString site = channel().website.value_or(QString());
  vireo::print(site);
  play_rule::openLink(site);
}

void ChannelDetailState::_goToReview() {
  // Read again on each press, because the user may have logged in since the page was opened. A
  // missing setting counts as logged out and leads to the login page.
  logged = vireo::Preferences::instance().getBool(QStringLiteral("LOGGED_USER")).value_or(false);
  const Channel& c = channel();
  if (logged)
    navigator()->push(vireo::make<ReviewAdd>(QStringLiteral("channel"), static_cast<int>(c.id.value_or(0)),
                                             c.image.value_or(QString())),
                      vireo::Transition::ZeroLength);
  else
    navigator()->push(vireo::make<Login>(), vireo::Transition::ZeroLength);
}

// Unlike adding a review, reading comments or reviews asks for no login. A missing id is sent as
// 0, and a missing comment flag as false.
void ChannelDetailState::_goToComments() {
  const Channel& c = channel();
  navigator()->push(vireo::make<Comments>(static_cast<int>(c.id.value_or(0)), c.comment.value_or(false),
                                          c.title.value_or(QString()), c.image.value_or(QString()),
                                          QStringLiteral("channel")),
                    vireo::Transition::ZeroLength);
}

void ChannelDetailState::_goToReviews() {
  const Channel& c = channel();
  navigator()->push(vireo::make<Reviews>(static_cast<int>(c.id.value_or(0)), c.title.value_or(QString()),
                                         c.image.value_or(QString()), QStringLiteral("channel")),
                    vireo::Transition::ZeroLength);
}

void ChannelDetailState::_goToChannel() {
  // Also covers OK pressed while the related list is still loading or has come back empty.
  if (focusedColumn < 0 || focusedColumn >= relatedList.size()) return;
  navigator()->push(vireo::make<ChannelDetail>(relatedList.at(focusedColumn)), vireo::Transition::ZeroLength);
  focusNode->requestFocus();
}

void ChannelDetailState::_addMylist() {
  logged = vireo::Preferences::instance().getBool(QStringLiteral("LOGGED_USER")).value_or(false);
  // The login page replaces the request: nothing is sent after a login, and the user has to press
  // the button again.
  if (!logged) {
    navigator()->push(vireo::make<Login>(), vireo::Transition::ZeroLength);
    return;
  }
  sendMyList();
}

// The flag is raised before the first co_await so that label and spinner change at once. Each way
// out has to lower it again, or the button would stay on "Loading ...".
vireo::Step<> ChannelDetailState::sendMyList() {
  const qint64 channelId = channel().id.value_or(0);
  setState([this] { myListLoading = true; });
  const std::optional<qint64> user = vireo::Preferences::instance().getInt(QStringLiteral("ID_USER"));
  const vireo::SecureReadResult token = co_await vireo::SecureStore::instance().read(QStringLiteral("TOKEN_USER"));
  // Both the user id and the token are needed for the request; if either is missing it ends here
  // without sending and inMyList keeps its value.
  if (!user || !token.value) {
    setState([this] { myListLoading = false; });
    co_return;
  }
  vireo::FormFields fields;
  fields.append({QStringLiteral("key"), *token.value});
  fields.append({QStringLiteral("user"), QString::number(*user)});
  fields.append({QStringLiteral("id"), QString::number(channelId)});
  fields.append({QStringLiteral("type"), QStringLiteral("channel")});
  const ApiResponse response = co_await apiRest::addMyList(std::move(fields), this);
  if (response) {
    const QString body = QString::fromUtf8(response->body);
    vireo::print(body);
    // The server's answer sets the state and not a local toggle: with status 200, the body "200"
    // means the channel is in the list and any other body that it is not. A failed request or
    // another status leaves inMyList as it was.
    if (response->statusCode == 200) inMyList = body == QLatin1String("200");
  }
  setState([this] { myListLoading = false; });
}

// The cursor moves at once so that the tapped source is highlighted during the wait. _openSource
// takes no index and reads the cursor when it runs.
void ChannelDetailState::selectSource(int index) {
  setState([this, index] { sourceCursor = index; });
  later(QStringLiteral("source %1").arg(index), kSelectMs, &ChannelDetailState::_openSource);
}

void ChannelDetailState::closeSourceDialog() {
  setState([this] { sourcesDialogVisible = false; });
}

// Takes a member function, so that callers name the same methods the keys use. The target text
// tells one tapped thing from another, such as "button 3" from "source 3".
void ChannelDetailState::later(const QString& target, int ms, void (ChannelDetailState::*action)()) {
  detail::afterTap(this, target, ms, [this, action] { (this->*action)(); });
}

void ChannelDetailState::tapButton(int column) {
  // A tap also takes the focus, so the remote carries on from the tapped button.
  setState([this, column] {
    focusedRow = 0;
    focusedColumn = column;
  });
  using Action = void (ChannelDetailState::*)();
  const Action actions[] = {&ChannelDetailState::_goToPlayer, &ChannelDetailState::_goToWebsite,
                            &ChannelDetailState::_addMylist, &ChannelDetailState::_goToReview,
                            &ChannelDetailState::_goToComments, &ChannelDetailState::_goToReviews};
  // My list acts without a wait; its own loading label answers the tap.
  if (column == kMyList) {
    vireo::print(sourcesDialogVisible ? QStringLiteral("true") : QStringLiteral("false"));
    _addMylist();
    return;
  }
  later(QStringLiteral("button %1").arg(column), kTapMs[column], actions[column]);
}

// Back closes one layer per press, the subscribe dialog before the source dialog. False keeps the
// page, and true lets it go once neither is showing.
bool ChannelDetailState::onWillPop() {
  if (subscribeDialogVisible) {
    setState([this] { subscribeDialogVisible = false; });
    return false;
  }
  if (sourcesDialogVisible) {
    setState([this] { sourcesDialogVisible = false; });
    return false;
  }
  return true;
}
