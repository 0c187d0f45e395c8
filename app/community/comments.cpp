/*
 * Loads a title's comments, shows them as rows and opens the entry form or the log-in from the
 * button beside them. The selection is the pair focusColumn and focusRow, which keys and taps
 * change before a rebuild passes it to the rows and the button. _getList fills the list that the
 * row callbacks read by index, then lets the base choose the panel to show. Pages are opened
 * through pushResumable, and onResume loads again on the way back.
 */
#include "community/comments.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include <vireo/frames.h>
#include <vireo/item_scroll.h>
#include <vireo/label.h>
#include <vireo/navigator.h>
#include <vireo/print.h>

#include "api/api_rest.h"
#include "model/json_reader.h"
#include "account/account_page.h"
#include "account/login.h"
#include "account/user_session.h"
#include "community/comment_add.h"
#include "community/comment_panels.h"
#include "community/community_page.h"

namespace {

constexpr char32_t kCommentsGlyph = 0xe0b9;  // comment
constexpr char32_t kPlusGlyph = 0xe145;
constexpr int kTextPx = 12;
constexpr int kPad = 10;
constexpr int kHeader = 28;
const QString kHidden = QStringLiteral("Comment as been hided by admin !");

// A comment without an enabled flag counts as hidden. Drawing and measuring both take their text
// from here, so a row's height fits the words it really shows.
QString shownText(const Comment& c) { return c.enabled.value_or(false) ? c.content : kHidden; }

// "Add Comment": a plus and the words in a pill; a white border while it has the focus.
class AddCommentButton : public TapArea {
 public:
  explicit AddCommentButton(QWidget* parent) : TapArea(parent) {
    setObjectName(QStringLiteral("addComment"));
    QFont f = font();
    f.setPixelSize(14);
    f.setBold(true);
    setFont(f);
    // The 60 px cover the 42 px before the words, where the plus sits, and 18 px after them. With
    // words 90 px wide the button is 150 px, and the text area runs from 42 to 142.
    resize(QFontMetrics(f).horizontalAdvance(QStringLiteral("Add Comment")) + 60, 40);
  }
  void setFocusedLook(bool on) {
    // Each rebuild of the screen calls this, so an unchanged look is not painted again.
    if (on == focused_) return;
    focused_ = on;
    update();
  }
  bool focusedLook() const { return focused_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(focused_ ? QPen(Qt::white, 2.0) : QPen(Qt::NoPen));
    p.setBrush(QColor(0x26, 0x32, 0x38, 235));
    // The 1 px inset leaves room for the outer half of the 2 px border, which would otherwise be
    // clipped. A radius of 19 is half of the remaining 38 px height, giving fully round ends.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 19, 19);
    vireo::paintIcon(p, QRectF(14, 9, 22, 22), kPlusGlyph, Qt::white);
    p.setPen(Qt::white);
    p.drawText(QRectF(42, 0, width() - 50, height()), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Add Comment"));
  }

 private:
  bool focused_ = false;
};

}  // namespace

vireo::State* Comments::createState() const { return new CommentsState(); }

CommentWidget::CommentWidget(QWidget* parent) : CommunityRow(parent), text_(vireo::plainLabel(this)) {
  text_->setObjectName(QStringLiteral("content"));
  text_->setWordWrap(true);
  text_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(kPad, kPad, kPad, kPad);
  l->setSpacing(6);
  auto* head = new QHBoxLayout();
  head->setSpacing(8);
  head->addWidget(avatar_);
  head->addWidget(user_, 1);
  head->addWidget(clock_);
  head->addWidget(created_);
  l->addLayout(head);
  l->addWidget(text_, 1);
}

void CommentWidget::set(bool selected, const Comment& comment) {
  setHeader(selected, comment.user, comment.image, comment.created);
  text_->setText(shownText(comment));
  text_->setStyleSheet(comment.enabled.value_or(false)
                           ? QStringLiteral("color: rgba(255,255,255,230); font-size: %1px;").arg(kTextPx)
                           : QStringLiteral("color: rgba(255,255,255,120); font-size: %1px;").arg(kTextPx));
}

QString CommentWidget::text() const { return text_->text(); }

// Must follow the layout made in the constructor: change the margins, spacing or text size there
// and this sum has to change too. The fixed parts add up to 66 px, so a text 45 px high gives 111,
// and the 14 px minimum gives 80 for an empty comment.
int CommentWidget::heightFor(const Comment& comment, int width) {
  QFont f;
  f.setPixelSize(kTextPx);
  // Wraps the text at 16 px less than the row's inner width, but never below 40: a 300 px row
  // measures at 264. The height of 100000 is just room for long texts.
  const QRect r = QFontMetrics(f).boundingRect(QRect(0, 0, std::max(40, width - 2 * kPad - 16), 100000),
                                               Qt::TextWordWrap, shownText(comment));
  return kPad + kHeader + 6 + std::max(r.height(), 14) + kPad + 12;
}

CommentsState::CommentsState() : CommunityListState(QStringLiteral("comments")) {}

void CommentsState::initState() {
  const auto& w = widget<Comments>();
  // The callbacks index comments directly; the base checks the index against rowCount before it
  // calls bind or height.
  makeList(
      w.image, w.title, QStringLiteral("Comments List"), kCommentsGlyph, new CommentErrorWidget(),
      new CommentEmptyWidget(),
      {[](QWidget* parent) { return new CommentWidget(parent); },
       [this](QWidget* row, int i) {
         static_cast<CommentWidget*>(row)->set(i == focusRow && focusColumn == 0, comments[i]);
       },
       [this](int i, int width) { return CommentWidget::heightFor(comments[i], width); }},
      [this](const vireo::KeyEvent& k) { return handleKey(k); }, [this] { _getList(); });
  // Comes after makeList, which creates the page the button sits on. makeList already runs build
  // once, so build has to cope with a null addButton_.
  if (w.comment) {
    auto* button = new AddCommentButton(page());
    button->onTap = [this] {
      // The column is set first because goToComment returns at once unless it is -1.
      setState([&] { focusColumn = -1; });
      goToComment();
    };
    addButton_ = button;
    // Rebuilds as well as moving the button, since row heights depend on the list's width.
    page()->setOnResized([this] {
      layoutButton();
      setState();
    });
  }
}

void CommentsState::layoutButton() {
  if (!addButton_) return;
  // Sits 20 px left of the panel and 20 px above the page's bottom. With the panel at 800, a page
  // height of 720 and a 150 by 40 button, that is (630, 660).
  addButton_->move(page()->panelLeft() - 20 - addButton_->width(), page()->height() - 20 - addButton_->height());
  addButton_->raise();
}

QString CommentsState::countText() const { return QString::number(comments.size()) + QStringLiteral(" Comments"); }

void CommentsState::build() {
  if (addButton_) static_cast<AddCommentButton*>(addButton_)->setFocusedLook(focusColumn == -1);
  CommunityListState::build();
}

vireo::Step<> CommentsState::_getList() {
  // Only the newest load shows; one that was overtaken changes nothing.
  const vireo::NewestAnswer::Ticket ticket = loads_.replace();
  comments.clear();
  const auto& w = widget<Comments>();
  ApiResponse response;
  if (w.type == QStringLiteral("channel")) response = co_await apiRest::getCommentsByChannel(w.id, this);
  else response = co_await apiRest::getCommentsByPoster(w.id, this);
  // Checked after the wait and before any member is touched: a reload may have started meanwhile,
  // and its result must not be overwritten by this older one.
  if (!ticket.current()) co_return;
  if (std::optional<QList<Comment>> list = community::newestFirst<Comment>(response)) {
    // Stored before _showData, which clamps the selected row to the new count.
    comments = std::move(*list);
    _showData();
  } else {
    comments.clear();
    _showTryAgain();
  }
  setState();
}

QCoro::Task<void> CommentsState::goToComment() {
  if (focusColumn != -1) co_return;
  vireo::Navigator* nav = navigator();
  // One page per press: nothing opens while another page covers this one.
  if (!nav || nav->topState() != this || isPaused()) co_return;
  const auto& w = widget<Comments>();
  // After the log-in closes, the user is back on this list and presses the button again to reach
  // the form.
  if (account::isLoggedIn()) pushResumable(vireo::make<CommentAdd>(w.type, w.id, w.image));
  else pushResumable(vireo::make<Login>());
}

// The selected row is kept across the reload and only clamped to the new length.
void CommentsState::onResume() { _getList(); }

bool CommentsState::handleKey(const vireo::KeyEvent& k) {
  if (!account::takeRemoteKey(k)) return false;
  // This is -1 for an empty list, so Down then plays the sound and moves nothing.
  const int last = static_cast<int>(comments.size()) - 1;
  switch (k.androidKeyCode) {
    case vireo::tvkeys::kRight:
      if (focusColumn == -1) focusColumn = 0;
      else account::playSound();
      break;
    case vireo::tvkeys::kLeft:
      // The button's column can be entered only when the content accepts comments, as otherwise no
      // button exists.
      if (focusColumn == 0 && widget<Comments>().comment) focusColumn = -1;
      else account::playSound();
      break;
    case vireo::tvkeys::kDown:
      if (focusColumn == 0 && focusRow < last) ++focusRow;
      else account::playSound();
      break;
    case vireo::tvkeys::kUp:
      if (focusColumn == 0 && focusRow > 0) --focusRow;
      else account::playSound();
      break;
    case vireo::tvkeys::kCentre:
      if (!k.isRepeat) goToComment();
      break;
    default:
      break;
  }
  setState();
  vireo::print(QStringLiteral("here is  = ") + QString::number(focusColumn) + QStringLiteral(" . ") +
               QString::number(focusRow));
  // Runs after the rebuild and also when the row did not change, so coming back from the button
  // scrolls to the selected row again. With the list hidden there is nothing to scroll.
  if (focusColumn == 0 && list()->isVisible())
    scrollController->scrollTo(focusRow, 500, vireo::curves::easeInOutQuart, 0.34);
  return true;
}
