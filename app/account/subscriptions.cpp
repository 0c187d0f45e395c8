/*
 * Loads the user's subscriptions and shows them as a list that the remote's Up and Down move
 * through. After the first frame _getList() fetches and decodes the list, then _showData() or
 * _showTryAgain() sets the data and error flags, from which build() picks the panel to show: rows,
 * empty or error. The rows come from a delegate that reads subscriptions and cursor when it binds
 * them, so a change to either must be followed by setState(), whose build() refreshes the list.
 */
#include "account/subscriptions.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <vireo/frames.h>
#include <vireo/item_scroll.h>
#include <vireo/label.h>
#include <vireo/paint.h>
#include <vireo/print.h>

#include "api/api_rest.h"
#include "model/json_reader.h"
#include "account/account_page.h"
#include "account/user_session.h"
#include "community/comment_panels.h"

using namespace account;

namespace {
// Given to the list as the fixed extent of its items; paintRow() places its lines for this height.
constexpr int kRowHeight = 64;
constexpr char32_t kStar = 0xe838;
}  // namespace

vireo::State* Subscriptions::createState() const { return new SubscriptionsState(); }

SubscriptionItemWidget::SubscriptionItemWidget(QWidget* parent) : QWidget(parent) {}

void SubscriptionItemWidget::set(bool selected, const Subscription& s) {
  // Worked out before the fields are overwritten. bound_ makes the first call paint even when the
  // data equals a default Subscription.
  const bool same = selected == selected_ && s == s_ && bound_;
  selected_ = selected;
  s_ = s;
  bound_ = true;
  // A cursor move repaints the two rows it changes, not every row in view.
  if (!same) update();
}

// paintRow() picks these by position: 0 price, 1 pack, 2 date, 3 expired, 4 state. Missing values
// become empty texts, so there are always five.
QStringList SubscriptionItemWidget::texts() const {
  return {s_.price.value_or(QString()), s_.pack.value_or(QString()), s_.date.value_or(QString()),
          s_.expired.value_or(QString()), s_.state.value_or(QString())};
}

// The key given to layer_ joins the mark and the five texts; anything else that paintRow() comes
// to depend on must be added to it.
void SubscriptionItemWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The row moves as the list scrolls: drawn once per look, then copied.
  layer_.paint(p, this, QString::number(selected_) + texts().join(QLatin1Char('\n')), [this](QPainter& lp) { paintRow(lp); });
}

void SubscriptionItemWidget::paintRow(QPainter& p) {
  // Texts are drawn, never read as markup; a missing one leaves its place empty.
  p.setRenderHint(QPainter::Antialiasing);
  if (selected_) p.fillRect(rect(), QColor(0, 0, 0, 128));
  const QStringList t = texts();
  // In a 64 px row this is 50: chips span 30 to 50, the pack's name 16 to 32, the dates 34 to 48.
  const qreal bottom = height() - 14;
  QFont bold = font();
  bold.setPixelSize(11);
  bold.setBold(true);
  auto chip = [&](qreal x, const QString& text) {
    const QFontMetricsF fm(bold);
    // 6 px of padding on each side of the text. An empty text draws no chip and returns 0, so what
    // follows moves left.
    const qreal w = text.isEmpty() ? 0 : fm.horizontalAdvance(text) + 12;
    if (w > 0) {
      const QRectF r(x, bottom - 20, w, 20);
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::white);
      p.drawRoundedRect(r, 4, 4);
      p.setFont(bold);
      p.setPen(Qt::black);
      p.drawText(r, Qt::AlignCenter, text);
    }
    return w;
  };
  qreal x = 12;
  x += chip(x, t[0]) + 10;
  const qreal stateW = QFontMetricsF(bold).horizontalAdvance(t[4]) + 12;
  // What is left between the two chips. With a width of 400, a 40 px price and a 30 px state, x is
  // 12 + 52 + 10 = 74, stateW is 42 and middle is 400 - 74 - 42 - 24 = 260. The pack and date take
  // 156 px of it and the expired text 104, ending at 334, 12 px before the state chip at 346. In a
  // narrow row it stops at 0.
  const qreal middle = std::max<qreal>(0, width() - x - stateW - 24);
  QFont f = font();
  f.setPixelSize(11);
  f.setWeight(QFont::Black);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRectF(x, bottom - 34, middle * 0.6, 16), Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetrics(f).elidedText(t[1], Qt::ElideRight, static_cast<int>(middle * 0.6)));
  f.setPixelSize(9);
  f.setWeight(QFont::Normal);
  p.setFont(f);
  p.setPen(QColor(255, 255, 255, 160));
  p.drawText(QRectF(x, bottom - 16, middle * 0.6, 14), Qt::AlignLeft | Qt::AlignVCenter, t[2]);
  p.drawText(QRectF(x + middle * 0.6, bottom - 16, middle * 0.4, 14), Qt::AlignLeft | Qt::AlignVCenter, t[3]);
  if (!t[4].isEmpty()) chip(width() - stateW - 12, t[4]);
}

SubscriptionsState::SubscriptionsState()
    : keyListenerFocusNode(new vireo::FocusNode(this, QStringLiteral("subscriptions"))),
      scrollController(new vireo::ItemScrollController(this)) {}

void SubscriptionsState::initState() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  page_ = new AccountPage(this, keyListenerFocusNode);
  page_->setOnKey([this](const vireo::KeyEvent& k) { return handleKey(k); });
  layout->addWidget(page_);
  QVBoxLayout* column = page_->panelLayout();
  column->setContentsMargins(0, 24, 0, 0);
  auto* header = new QWidget(page_->panel());
  auto* hl = new QHBoxLayout(header);
  hl->setContentsMargins(16, 0, 16, 0);
  struct StarIcon : QWidget {
    using QWidget::QWidget;
    void paintEvent(QPaintEvent*) override {
      QPainter p(this);
      vireo::paintIcon(p, QRectF(rect()), kStar, QColor(255, 255, 255, 170));
    }
  };
  auto* star = new StarIcon(header);
  star->setFixedSize(35, 35);
  hl->addWidget(star);
  QLabel* title = vireo::plainLabel(QStringLiteral("My subscriptions"), header);
  title->setObjectName(QStringLiteral("title"));
  title->setStyleSheet(QStringLiteral("color: rgba(255,255,255,170); font-size: 18px;"));
  hl->addWidget(title, 1);
  column->addWidget(header);

  errorPanel_ = new CommentErrorWidget(page_->panel());
  empty_ = new CommentEmptyWidget(page_->panel());
  list_ = new vireo::ItemList(vireo::Axis::Vertical, page_->panel());
  list_->setObjectName(QStringLiteral("subscriptionList"));
  list_->setBehavior(std::make_shared<const vireo::ScrollBehavior>());  // plain default scrolling
  list_->setItemExtent(kRowHeight);
  // A list that fits stays whole as the cursor moves down it.
  list_->setClampsToContent(true);
  list_->setController(scrollController);
  list_->setDelegate([](QWidget* parent) { return new SubscriptionItemWidget(parent); },
                     [this](QWidget* item, int index) {
                       // _getList() empties the data before build() gives the list its new count,
                       // so a row can be asked for that is no longer there.
                       if (index >= subscriptions.size()) return;
                       static_cast<SubscriptionItemWidget*>(item)->set(index == cursor, subscriptions[index]);
                     });
  // All three share the place below the header and stay hidden until build() shows the one that
  // applies.
  for (QWidget* w : {static_cast<QWidget*>(errorPanel_), empty_, static_cast<QWidget*>(list_)}) {
    w->hide();
    column->addWidget(w, 1);
  }
  // Takes the free height while all three are hidden, which keeps the header at the top.
  column->addStretch(0);

  afterFrame([this] {        keyListenerFocusNode->requestFocus();
        _getList();
});
}

void SubscriptionsState::build() {
  if (!list_) return;
  errorPanel_->setVisible(error);
  empty_->setVisible(data && subscriptions.isEmpty());
  list_->setVisible(data && !subscriptions.isEmpty());
  // The count comes first, so that refresh() works with the rows that exist now.
  list_->setItemCount(static_cast<int>(subscriptions.size()));
  list_->refresh();
}

// Three things lead to the error panel: no response, a status other than 200, and a body that does
// not decode. Just the last is printed with its reason. An empty list counts as success and gets
// its own panel.
vireo::Step<> SubscriptionsState::_getList() {
  subscriptions.clear();
  const QString id = QString::number(userId());
  const QString token = co_await readToken();
  vireo::FormFields fields;
  fields.append(qMakePair(QString::fromLatin1("id"), id));
  fields.append(qMakePair(QString::fromLatin1("key"), token));
  const ApiResponse response = co_await apiRest::getSubscriptions(std::move(fields), this);
  std::optional<QList<Subscription>> list;
  if (response && response->statusCode == 200) {
    QString why;
    list = model::decodeListBody<Subscription>(response->body, &why);
    if (!list) vireo::print(QString::fromLatin1("Error: ") + why);
  }
  if (list) {
    subscriptions = std::move(*list);
    _showData();
  } else {
    _showTryAgain();
  }
  setState();
}

// With 3 rows a cursor at 5 goes to 2. With none, the inner max turns -1 into 0, as std::clamp
// needs an upper bound that is not below the lower one.
void SubscriptionsState::_showData() {
  setState([this] {
    error = false;
    data = true;
    // The cursor stays on a row that exists.
    cursor = std::clamp(cursor, 0, std::max(0, static_cast<int>(subscriptions.size()) - 1));
  });
}

void SubscriptionsState::_showTryAgain() {
  // Both flags change together, here and in _showData(), so the error panel does not appear next
  // to the list.
  setState([this] {
    error = true;
    data = false;
  });
}

bool SubscriptionsState::handleKey(const vireo::KeyEvent& k) {
  if (!takeRemoteKey(k)) return false;
  // With no rows this is 0, so Down cannot move the cursor to a row that does not exist.
  const int last = std::max(0, static_cast<int>(subscriptions.size()) - 1);
  if (k.androidKeyCode == vireo::tvkeys::kDown && cursor < last) ++cursor;
  if (k.androidKeyCode == vireo::tvkeys::kUp && cursor > 0) --cursor;
  // Scrolls only a list that is on screen. The setState() below refreshes the rows, so the mark
  // follows the cursor.
  if (list_->isVisible()) scrollController->scrollTo(cursor, 500, vireo::curves::easeInOutQuart, 0.43);
  setState();
  return true;
}
