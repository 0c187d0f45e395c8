/*
 * Loads the comments of a channel or poster and shows them in a list driven by remote keys, with
 * an optional button for adding one. initState builds the page and the list, and the first load
 * starts after the first frame. Key presses and finished loads change the focus and load fields
 * and then call setState; build passes those fields on to the button, the row heights and the
 * panels. focusColumn is -1 on the button and 0 on the list, and focusRow is the selected comment.
 */
#include "ui/comment/comments.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

#include <vireo/frames.h>
#include <vireo/item_scroll.h>
#include <vireo/label.h>
#include <vireo/navigator.h>
#include <vireo/print.h>

#include "api/api_rest.h"
#include "model/json_reader.h"
#include "ui/auth/account_page.h"
#include "ui/auth/login.h"
#include "ui/auth/user_session.h"
#include "ui/comment/comment_add.h"
#include "ui/comment/comment_panels.h"
#include "ui/comment/community_page.h"

namespace {

constexpr double kPanelShare = 3.0;
constexpr char32_t kCommentsGlyph = 0xe0b9;  // comment
constexpr char32_t kClockGlyph = 0xe192;     // access time
constexpr char32_t kPlusGlyph = 0xe145;
constexpr int kTextPx = 12;
constexpr int kPad = 10;
constexpr int kHeader = 28;
const QString kHidden = QStringLiteral("Comment as been hided by admin !");

// A comment whose enabled flag is absent counts as hidden. Both the row's label and heightFor take
// their text from here, so the height fits what is shown.
QString shownText(const Comment& c) { return c.enabled.value_or(false) ? c.content : kHidden; }

// "Add Comment": a plus and the words in a pill; a white border while it has the focus.
class AddCommentButton : public QWidget {
 public:
  explicit AddCommentButton(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("addComment"));
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setPixelSize(14);
    f.setBold(true);
    setFont(f);
    // The 60 px cover the icon and margins: for words 90 px wide the button is 150, and the text
    // box from x 42 is 100 wide, 10 more than it needs.
    resize(QFontMetrics(f).horizontalAdvance(QStringLiteral("Add Comment")) + 60, 40);
  }
  void setFocusedLook(bool on) {
    if (on == focused_) return;
    focused_ = on;
    update();
  }
  bool focusedLook() const { return focused_; }
  std::function<void()> onTap;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(focused_ ? QPen(Qt::white, 2.0) : QPen(Qt::NoPen));
    p.setBrush(QColor(0x26, 0x32, 0x38, 235));
    // The 1 px inset leaves room for the outer half of the 2 px focus border, which the widget's
    // edge would otherwise cut off.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 19, 19);
    vireo::paintIcon(p, QRectF(14, 9, 22, 22), kPlusGlyph, Qt::white);
    p.setPen(Qt::white);
    p.drawText(QRectF(42, 0, width() - 50, height()), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Add Comment"));
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap) {
      e->accept();
      onTap();
      return;
    }
    QWidget::mouseReleaseEvent(e);
  }

 private:
  bool focused_ = false;
};

}  // namespace

vireo::State* Comments::createState() const { return new CommentsState(); }

CommentWidget::CommentWidget(QWidget* parent)
    : QWidget(parent),
      avatar_(new community::Avatar(25, this)),
      user_(vireo::plainLabel(this)),
      created_(vireo::plainLabel(this)),
      text_(vireo::plainLabel(this)) {
  user_->setObjectName(QStringLiteral("user"));
  user_->setStyleSheet(QStringLiteral("color: white; font-size: 13px; font-weight: 700;"));
  // With the Ignored policy the name's length has no say in the layout: a long name gets the space
  // left over and is elided, where it would otherwise squeeze the date.
  user_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  created_->setObjectName(QStringLiteral("created"));
  created_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,170); font-size: 11px;"));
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
  head->addWidget(community::makeGlyph(kClockGlyph, 12, QColor(255, 255, 255, 170), this));
  head->addWidget(created_);
  l->addLayout(head);
  l->addWidget(text_, 1);
}

void CommentWidget::set(bool selected, const Comment& comment) {
  selected_ = selected;
  avatar_->setSource(comment.image.value_or(QString()));
  // The full name is kept apart from the label, which holds only the shortened text; eliding again
  // from that could never bring letters back when the row widens.
  fullUser_ = comment.user.value_or(QString());
  elideUser();
  created_->setText(comment.created.value_or(QString()));
  text_->setText(shownText(comment));
  text_->setStyleSheet(comment.enabled.value_or(false)
                           ? QStringLiteral("color: rgba(255,255,255,230); font-size: %1px;").arg(kTextPx)
                           : QStringLiteral("color: rgba(255,255,255,120); font-size: %1px;").arg(kTextPx));
  update();
}

QString CommentWidget::user() const { return fullUser_; }

void CommentWidget::elideUser() {
  // The floor of 20 px covers a label that has little or no width yet; resizeEvent elides again
  // once the real width is known.
  user_->setText(QFontMetrics(user_->font()).elidedText(fullUser_, Qt::ElideRight, std::max(20, user_->width())));
}

void CommentWidget::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  elideUser();
}
QString CommentWidget::created() const { return created_->text(); }
QString CommentWidget::text() const { return text_->text(); }

// Computes a row's height from the comment alone, since the list asks for heights apart from the
// row widgets. The sums follow the constructor's layout and have to change with it. At width 400
// the text wraps at 364; a text 14 px high gives 10 + 28 + 6 + 14 + 10 + 12 = 80.
int CommentWidget::heightFor(const Comment& comment, int width) {
  QFont f;
  f.setPixelSize(kTextPx);
  const QRect r = QFontMetrics(f).boundingRect(QRect(0, 0, std::max(40, width - 2 * kPad - 16), 100000),
                                               Qt::TextWordWrap, shownText(comment));
  return kPad + kHeader + 6 + std::max(r.height(), 14) + kPad + 12;
}

void CommentWidget::paintEvent(QPaintEvent*) { community::paintRowFrame(this, selected_); }

CommentsState::CommentsState()
    : focusNode(new vireo::FocusNode(this, QStringLiteral("comments"))),
      scrollController(new vireo::ItemScrollController(this)) {}

void CommentsState::initState() {
  const auto& w = widget<Comments>();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  page_ = new community::CommunityPage(this, focusNode, w.image, w.title, QStringLiteral("Comments List"), kPanelShare);
  page_->setOnKey([this](const vireo::KeyEvent& k) { return handleKey(k); });
  layout->addWidget(page_);
  const community::ListPanel lp = community::makeListPanel(
      page_, kCommentsGlyph, new CommentErrorWidget(page_->panel()), new CommentEmptyWidget(page_->panel()),
      scrollController);
  count_ = lp.count;
  errorPanel_ = lp.error;
  empty_ = lp.empty;
  list_ = lp.list;
  QPointer<CommentsState> self(this);
  list_->setDelegate(
      [](QWidget* parent) {
        // Rows sit in a frame that leaves a gap around each.
        auto* frame = new QWidget(parent);
        auto* l = new QVBoxLayout(frame);
        l->setContentsMargins(12, 4, 12, 4);
        l->addWidget(new CommentWidget(frame));
        return frame;
      },
      [self](QWidget* item, int index) {
        // _getList empties comments before the list is given its new count, so the list may still
        // ask for an index that is gone.
        if (!self || index >= self->comments.size()) return;
        item->findChild<CommentWidget*>()->set(index == self->focusRow && self->focusColumn == 0,
                                               self->comments[index]);
      });
  // handleKey tests the same flag before it moves the focus left, so focusColumn does not become
  // -1 without a button to show it.
  if (w.comment) {
    auto* button = new AddCommentButton(page_);
    button->onTap = [self] {
      if (!self) return;
      // The column has to be set before the call, because goToComment returns at once unless it is
      // -1.
      self->setState([&] { self->focusColumn = -1; });
      self->goToComment();
    };
    addButton_ = button;
  }
  // Row heights depend on the list's width through text wrapping, so a resize needs a rebuild as
  // well as a new place for the button.
  page_->setOnResized([self] {
    if (!self) return;
    self->layoutButton();
    self->setState();
  });
  build();
  // The page may be closed before this frame callback runs, hence the checks before focus is taken
  // and the load starts.
  vireo::Frames::addPostFrameCallback(
      [self] {
        if (!self || !self->mounted()) return;
        self->focusNode->requestFocus();
        self->_getList();
      },
      this);
}

void CommentsState::layoutButton() {
  if (!addButton_) return;
  // The button sits 20 px left of the panel and 20 px above the page's bottom: with the panel at
  // 600, a page 720 high and a button of 150 x 40, it lands at 430, 660.
  addButton_->move(page_->panelLeft() - 20 - addButton_->width(), page_->height() - 20 - addButton_->height());
  addButton_->raise();
}

QString CommentsState::countText() const { return QString::number(comments.size()) + QStringLiteral(" Comments"); }

void CommentsState::build() {
  if (!list_) return;
  // The cast holds because initState stores an AddCommentButton in this member.
  if (addButton_) static_cast<AddCommentButton*>(addButton_)->setFocusedLook(focusColumn == -1);
  QPointer<CommentsState> self(this);
  list_->setItemExtents([self](int i) {
    if (!self || i >= self->comments.size()) return 80.0;
    // 24 and 8 are the row frame's margins, 12 on each side and 4 above and below. A list 424 wide
    // measures the comment at 400, and a height of 80 becomes 88.
    return double(CommentWidget::heightFor(self->comments[i], self->list_->width() - 24) + 8);
  });
  community::ListPanel{count_, errorPanel_, empty_, list_}.show(tryAgain, loaded, static_cast<int>(comments.size()),
                                                                countText());
}

QCoro::Task<void> CommentsState::_getList() {
  QPointer<CommentsState> self(this);
  // Only the newest load shows; one that was overtaken changes nothing.
  const int generation = ++generation_;
  comments.clear();
  const auto& w = widget<Comments>();
  ApiResponse response;
  // Any type other than "channel" is loaded as a poster.
  if (w.type == QStringLiteral("channel")) response = co_await apiRest::getCommentsByChannel(w.id);
  else response = co_await apiRest::getCommentsByPoster(w.id);
  // The state may have been destroyed during the wait, so self is tested before any member is
  // read. A load numbered 1 that answers after load 2 has started stops here.
  if (!self || !self->mounted() || generation != self->generation_) co_return;
  std::optional<QList<Comment>> list;
  // A missing response, a status other than 200 and a body that does not decode all leave list
  // empty and end in the error panel.
  if (response && response->statusCode == 200) {
    QString why;
    list = model::decodeListBody<Comment>(response->body, &why);
    if (!list) vireo::print(QStringLiteral("Error: ") + why);
  }
  if (list) {
    // The received order is turned round, so the last comment in the response becomes row 0.
    std::reverse(list->begin(), list->end());
    // The comments go in before _showData, which limits focusRow to their number: row 7 with 5
    // comments becomes 4, and with none it becomes 0.
    self->comments = std::move(*list);
    self->_showData();
  } else {
    self->comments.clear();
    self->_showTryAgain();
  }
  self->setState();
}

void CommentsState::_showData() {
  setState([this] {
    tryAgain = false;
    loaded = true;
    // The selected row stays on a comment that exists.
    focusRow = std::clamp(focusRow, 0, std::max(0, static_cast<int>(comments.size()) - 1));
  });
}

void CommentsState::_showTryAgain() {
  setState([this] {
    tryAgain = true;
    loaded = false;
  });
}

QCoro::Task<void> CommentsState::goToComment() {
  // The centre key calls this from the list too, where it has to do nothing.
  if (focusColumn != -1) co_return;
  vireo::Navigator* nav = navigator();
  // One page per press: nothing opens while another page covers this one.
  if (!nav || nav->topState() != this || isPaused()) co_return;
  const auto& w = widget<Comments>();
  if (account::isLoggedIn()) pushResumable(vireo::make<CommentAdd>(w.type, w.id, w.image));
  else pushResumable(vireo::make<Login>());
}

// Each resume starts a newer load, so one still waiting from before is dropped when it answers.
void CommentsState::onResume() { _getList(); }

bool CommentsState::handleKey(const vireo::KeyEvent& k) {
  if (!account::takeRemoteKey(k)) return false;
  // With no comments last is -1, so Down from row 0 moves nothing and plays the sound.
  const int last = static_cast<int>(comments.size()) - 1;
  switch (k.androidKeyCode) {
    case vireo::tvkeys::kRight:
      if (focusColumn == -1) focusColumn = 0;
      else account::playSound();
      break;
    case vireo::tvkeys::kLeft:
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
      // A held key sends repeats; only the first press may open a page.
      if (!k.isRepeat) goToComment();
      break;
    default:
      break;
  }
  setState();
  vireo::print(QStringLiteral("here is  = ") + QString::number(focusColumn) + QStringLiteral(" . ") +
               QString::number(focusRow));
  // The list is scrolled only while the focus is in it and it is on screen. This comes after
  // setState, so the row heights are up to date when the scroll starts.
  if (focusColumn == 0 && list_->isVisible())
    scrollController->scrollTo(focusRow, 500, vireo::curves::easeInOutQuart, 0.34);
  return true;
}
