/*
 * Turns remote keys and taps into a position on three rows (stars, text field, send button) and
 * sends the rating and text as a review. focusRow and focusColumn record that position: the
 * handlers change them, build() copies them and the rating into the widgets, and placeCaret()
 * moves the keyboard focus to match. _addReview() checks the same position, so it has to be up to
 * date before a send is tried.
 */
#include "community/review_add.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <vireo/frames.h>
#include <vireo/paint.h>
#include <vireo/star_bar.h>
#include <vireo/text_field.h>

#include "account/account_page.h"

namespace {

constexpr char32_t kAngleLeft = 0xf104;
constexpr char32_t kAngleRight = 0xf105;

class RatingArrow : public TapArea {
 public:
  // The 30 px icon is painted from y 5, which centres it in the height of 40.
  RatingArrow(char32_t glyph, QWidget* parent) : TapArea(parent), glyph_(glyph) { setFixedSize(30, 40); }
  void setLit(bool lit) {
    if (lit == lit_) return;
    lit_ = lit;
    update();
  }
  bool lit() const { return lit_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    vireo::paintIcon(p, QRectF(0, 5, 30, 30), glyph_, lit_ ? QColor(Qt::white) : QColor(255, 255, 255, 80),
                     vireo::IconSet::FontAwesome);
  }

 private:
  char32_t glyph_;
  bool lit_ = false;
};

}  // namespace

vireo::State* ReviewAdd::createState() const { return new ReviewAddState(); }

ReviewAddState::ReviewAddState()
    : CommunityFormState(QStringLiteral("Please check your internet connexion and try again  !")) {}

void ReviewAddState::initState() {
  const auto& w = widget<ReviewAdd>();
  QVBoxLayout* column = makePage(w.image, QStringLiteral("Review this movie"));
  page()->setOnKey([this](const vireo::KeyEvent& k) { return handleKey(k); });
  column->addSpacing(80);
  auto* row = new QWidget(page()->panel());
  row->setObjectName(QStringLiteral("ratingRow"));
  auto* rl = new QHBoxLayout(row);
  rl->setContentsMargins(0, 0, 0, 0);
  rl->setSpacing(6);
  auto* dec = new RatingArrow(kAngleLeft, row);
  auto* inc = new RatingArrow(kAngleRight, row);
  decrease_ = dec;
  increase_ = inc;
  stars_ = new vireo::StarBar(row);
  stars_->setStep(vireo::StarBar::Step::Whole);
  stars_->setStarSize(35);
  stars_->setStarPadding(4);
  stars_->setItemBuilder(vireo::amberStarBuilder);
  stars_->setUnratedColor(QColor(255, 255, 255, 128));
  stars_->setGlow(true);
  stars_->setMinValue(1);
  stars_->setReadOnly(false);
  rl->addStretch(1);
  rl->addWidget(dec);
  rl->addWidget(stars_);
  rl->addWidget(inc);
  rl->addStretch(1);
  column->addWidget(row);
  column->addSpacing(10);
  addField(QStringLiteral("Write your review here"), [this] { focusRow = 1; });
  column->addSpacing(10);
  dec->onTap = [this] { tapArrow(0); };
  inc->onTap = [this] { tapArrow(1); };
  // A tap on the stars sets the rating directly, rounded to whole stars and kept in range: 3.4
  // gives 3, and 0.2 rounds to 0 and is raised to 1.
  stars_->setOnChanged([this](double v) { setState([&] { rating = std::clamp(std::round(v), 1.0, 5.0); }); });
  addButton(
      QStringLiteral("Send Review"),
      [this] {
        // _addReview() does nothing unless focusRow is 2, so this has to have happened before the
        // second callback can send.
        setState([&] { focusRow = 2; });
        placeCaret();
      },
      [this] { _addReview(); });
  build();
  // Asked for after the frame, as the page is still being put together here.
  afterFrame([this] {
        focusNode->requestFocus();
});
}

bool ReviewAddState::arrowLit(int column) const { return focusRow == 0 && focusColumn == column; }

void ReviewAddState::build() {
  buildForm(focusRow == 2);
  // stars_ is null until initState() has made the rating row; a build before that updates only the
  // base form. Both arrows are assigned before stars_, so this check covers them too.
  if (!stars_) return;
  stars_->setValue(rating);
  static_cast<RatingArrow*>(decrease_)->setLit(arrowLit(0));
  static_cast<RatingArrow*>(increase_)->setLit(arrowLit(1));
}

// Steps the rating by the arrow in focus. At the limits it stays as it is: 4 becomes 5 with the
// increase arrow, and a further press leaves 5.
void ReviewAddState::_setRating() {
  if (focusRow != 0) return;
  setState([this] {
    if (focusColumn == 0 && rating > 1) rating -= 1;
    if (focusColumn == 1 && rating < 5) rating += 1;
  });
}

// Moves the position to the tapped arrow first, because _setRating() reads the column from there
// and returns on any row but 0.
void ReviewAddState::tapArrow(int column) {
  setState([&] {
    focusColumn = column;
    focusRow = 0;
  });
  placeCaret();
  _setRating();
}

void ReviewAddState::placeCaret() {
  if (focusRow == 1) fieldFocusNode->requestFocus();
  else focusNode->requestFocus();
}

// Returns false for a key that takeRemoteKey() declines, and true for the others, even those
// without a case here. The cases change the position directly, and the single setState() at the
// end covers them all.
bool ReviewAddState::handleKey(const vireo::KeyEvent& k) {
  if (!account::takeRemoteKey(k)) return false;
  switch (k.androidKeyCode) {
    case vireo::tvkeys::kRight:
      if (focusRow == 0) {
        if (focusColumn == 0) focusColumn = 1;
        else account::playSound();
      }
      break;
    case vireo::tvkeys::kLeft:
      if (focusRow == 0) {
        if (focusColumn == 1) focusColumn = 0;
        else account::playSound();
      }
      break;
    case vireo::tvkeys::kDown:
      if (focusRow < 2) ++focusRow;
      else account::playSound();
      // Comes after the row has changed, since placeCaret() picks the focus node by focusRow.
      placeCaret();
      break;
    case vireo::tvkeys::kUp:
      if (focusRow > 0) --focusRow;
      else account::playSound();
      placeCaret();
      break;
    case vireo::tvkeys::kCentre:
      // Both calls check focusRow, so at most one acts: row 0 changes the rating, row 2 sends, row
      // 1 does neither. Holding the key keeps changing the rating but does not send again.
      _setRating();
      if (!k.isRepeat) _addReview();
      break;
    default:
      break;
  }
  setState();
  return true;
}

// A second call while busy is set ends here, so one review is not sent twice at the same time.
vireo::Step<> ReviewAddState::_addReview() {
  if (focusRow != 2 || busy) co_return;
  const auto& w = widget<ReviewAdd>();
  // Picks both the name of the id field and the request below, which must agree.
  const bool channel = w.type == QStringLiteral("channel");
  vireo::FormFields fields;
  fields.append(qMakePair(channel ? QStringLiteral("channel") : QStringLiteral("poster"), QString::number(w.id)));
  fields.append(qMakePair(QStringLiteral("review"), textController()->text()));
  // Sent with one decimal place: a rating of 4 becomes "4.0".
  fields.append(qMakePair(QStringLiteral("value"), QString::number(rating, 'f', 1)));
  co_await sendAsUser(channel ? &apiRest::addReviewChannel : &apiRest::addReviewPoster, std::move(fields), true);
}
