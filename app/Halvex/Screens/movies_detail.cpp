/*
 * Builds a film's detail page in two stages: initState() creates the widgets once, and build()
 * sizes them from the window and applies the current flags. Changes of focus, expansion or window
 * size go through setState() so that build() can follow them. Keys arrive at one handler above the
 * whole page, which moves between two focus nodes and keeps _isWatchFocused in step with them. The
 * Watch button and the keys both start the film through _playMovie().
 */
#include "Halvex/Screens/movies_detail.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <vireo/label.h>
#include <vireo/navigator.h>
#include <vireo/network_image.h>
#include <vireo/paint.h>
#include <vireo/platform.h>

#include "Components/action_button.h"
#include "Components/icons.h"
#include "skin/rating_text.h"
#include "skin/style.h"
#include "details/detail_parts.h"
#include "player/video_player.h"
#include "Components/glyph.h"

namespace Halvex {

namespace {

const QColor kBlue(0x21, 0x96, 0xF3);
const QColor kCircle(0xFF424242);
const QColor kGrey(0xFFBDBDBD);
// The information column starts at this fixed pixel height, whereas the gaps inside it scale with
// the window.
constexpr int kColumnTop = 240;
constexpr int kSide = 20;

// The cover's shade: black at 90 % in the bottom-left corner to black at 30 % at the centre.
class Shade : public QWidget {
 public:
  // The shade lies over the cover, so without this it would catch the mouse there.
  explicit Shade(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The gradient's default padding carries the last colour on, so everything beyond the centre
    // towards the top right stays at 30 %.
    QLinearGradient g(rect().bottomLeft(), rect().center());
    g.setColorAt(0, skin::black(90));
    g.setColorAt(1, skin::black(30));
    p.fillRect(rect(), g);
  }
};

// A picture of the app at a given height, its width following the picture.
class AssetPicture : public QWidget {
 public:
  AssetPicture(const QString& asset, QWidget* parent) : QWidget(parent), image_(vireo::assetImage(asset)) {}
  void setPictureHeight(int h) {
    // A picture of 300 x 100 at height 54 becomes 162 wide. One that failed to load keeps an empty
    // square of that height, so the layout still has its row.
    const int w = image_.isNull() ? h : image_.width() * h / std::max(1, image_.height());
    setFixedSize(w, h);
  }
  bool loaded() const { return !image_.isNull(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (image_.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect(), image_);
  }

 private:
  QImage image_;
};

// A 50 x 50 dark-grey circle with a white icon; it takes taps.
class Circle : public QWidget {
 public:
  Circle(char32_t glyph, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), glyph_(glyph), onTap_(std::move(onTap)) {
    setFixedSize(50, 50);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kCircle);
    p.drawEllipse(rect());
    vireo::paintIcon(p, QRectF(10, 10, 30, 30), glyph_, Qt::white);
  }
  // Accepting the press stops it from going on to the parent widgets; the action itself waits for
  // the release.
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    e->accept();
    // Dragging off the circle before letting go cancels the tap.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
  }

 private:
  char32_t glyph_;
  std::function<void()> onTap_;
};

// The page's scroll view leaves every key to the page.
class PageScroll : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;

 protected:
  // An ignored key goes on to the parent, and so towards listener_. QScrollArea's own handler
  // would use the arrows for scrolling.
  void keyPressEvent(QKeyEvent* e) override { e->ignore(); }
};

// A gap is a widget rather than layout spacing so that build() can change its size later through a
// stored pointer.
QWidget* fixedGap(QWidget* parent, int w, int h) {
  auto* g = new QWidget(parent);
  g->setFixedSize(w, h);
  g->setAttribute(Qt::WA_TransparentForMouseEvents);
  return g;
}

}  // namespace

// The two derived members read `poster` and not `p`, which has been moved from by then. This
// relies on `poster` being declared before them in the class.
HalvexMovieDetailsScreen::HalvexMovieDetailsScreen(Poster p)
    : poster(std::move(p)), genresText(detail::genresText(poster)), genresIds(detail::genresIds(poster)) {}

vireo::State* HalvexMovieDetailsScreen::createState() const { return new MovieDetailsScreenState(); }

WatchMovieButton::WatchMovieButton(QWidget* parent, vireo::FocusNode* node) : vireo::Focus(parent, node) {
  setObjectName(QStringLiteral("watchMovie"));
  setCursor(Qt::PointingHandCursor);
}

void WatchMovieButton::setHighlighted(bool on) {
  // build() calls this every time, so an unchanged state must not cost a repaint.
  if (on == highlighted_) return;
  highlighted_ = on;
  update();
}

QColor WatchMovieButton::background() const { return highlighted_ ? kBlue : QColor(Qt::white); }
QColor WatchMovieButton::foreground() const { return highlighted_ ? QColor(Qt::white) : QColor(Qt::black); }

QSize WatchMovieButton::sizeHint() const {
  const QFontMetricsF fm(skin::textFont(16, QFont::Bold));
  // Margin, icon, gap, text and margin, plus 1 because the cast drops the fraction: a text 100.6
  // wide needs 172.6 and gets 173. The paint uses the same 20, 24 and 8, so change them together.
  return QSize(static_cast<int>(20 + 24 + 8 + fm.horizontalAdvance(QStringLiteral("Watch Movie")) + 20 + 1), 48);
}

void WatchMovieButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(background());
  p.drawRoundedRect(QRectF(rect()), 8, 8);
  vireo::paintIcon(p, QRectF(20, (height() - 24) / 2.0, 24, 24), vireo::icons::playArrow, foreground());
  p.setFont(skin::textFont(16, QFont::Bold));
  p.setPen(foreground());
  p.drawText(QRectF(20 + 24 + 8, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Watch Movie"));
}

void WatchMovieButton::mousePressEvent(QMouseEvent* e) { e->accept(); }

void WatchMovieButton::mouseReleaseEvent(QMouseEvent* e) {
  e->accept();
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onPress_) onPress_();
}

// The rating opens and closes the line. With rating text R, duration "120 min" and year 2020 the
// result is "R  •  120 min  •  2020 •  R"; without a year it is "R  •  120 min •  R".
QString MovieDetailsScreenState::metaLine() const {
  const Poster& p = poster();
  const QString rating = skin::ratingText(p.rating);
  // The duration keeps its place even when empty; a year the poster lacks goes with its bullet.
  QString line = rating + QStringLiteral("  •  ") + p.duration.value_or(QString());
  if (p.year) line += QStringLiteral("  •  ") + QString::number(*p.year);
  return line + QStringLiteral(" •  ") + rating;
}

void MovieDetailsScreenState::_playMovie() {
  const Poster& p = poster();
  playStep.play(
      navigator(), p.sources,
      [&p](QList<Source> list) { return vireo::make<VideoPlayer2>(0, std::move(list), p.title.value_or(QString()), p); },
      {QString(), true});
}

void MovieDetailsScreenState::moveWatchFocus(bool toWatch) {
  (toWatch ? _watchMovieFocusNode : _detailsTabFocusNode)->requestFocus();
  // The flag changes together with the focus request, because the key handler and the highlight
  // read the flag and never ask the nodes.
  setState([&] { _isWatchFocused = toWatch; });
}

// Returns true for a key that is used up and false for one left to others. There are two
// positions, the Watch button and the details tab: right or down leaves the button, left or up
// returns to it.
bool MovieDetailsScreenState::_handleKeyEvent(const vireo::KeyEvent& event) {
  if (!event.isDown) return false;
  switch (event.key) {
    case vireo::LogicalKey::Escape:
      // Only while this page is on top: a late repeat never closes the page below.
      if (navigator() && navigator()->topState() == this) navigator()->pop();
      // Escape is used up even when this page is not on top and nothing was popped.
      return true;
    case vireo::LogicalKey::ArrowRight:
    case vireo::LogicalKey::ArrowDown:
      // Already on the details tab, so the key is not used here.
      if (!_isWatchFocused) return false;
      moveWatchFocus(false);
      return true;
    case vireo::LogicalKey::ArrowLeft:
    case vireo::LogicalKey::ArrowUp:
      if (_isWatchFocused) return false;
      moveWatchFocus(true);
      return true;
    case vireo::LogicalKey::Select:
    case vireo::LogicalKey::Enter:
    case vireo::LogicalKey::Accept:
      // The confirm keys act only for the Watch button; on the details tab they are passed on.
      if (!_isWatchFocused) return false;
      // A held key plays once.
      if (play_rule::keyMayPlay(event)) _playMovie();
      // True even when play was refused, so the repeats of a held key go no further either.
      return true;
    default:
      return false;
  }
}

QWidget* MovieDetailsScreenState::_circularIcon(std::function<void()> onTap, char32_t icon, QWidget* parent) {
  return new Circle(icon, std::move(onTap), parent);
}

// Creates every widget once, with contents taken from the poster. Sizes that depend on the window
// are left to build(), which relies on the pointers and lists filled here.
void MovieDetailsScreenState::initState() {
  setObjectName(QStringLiteral("Halvex::HalvexMovieDetailsScreen"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);
  // The nodes come first because the Watch button takes one of them in its constructor.
  _watchMovieFocusNode = new vireo::FocusNode(this, QStringLiteral("watchMovie"));
  _detailsTabFocusNode = new vireo::FocusNode(this, QStringLiteral("detailsTab"));
  const Poster& p = poster();

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  listener_ = new vireo::Focus(this);
  listener_->setObjectName(QStringLiteral("movieDetailKeys"));
  // This wrapper is there for its key handler; it must not take the focus itself through a click
  // or Tab.
  listener_->setFocusPolicy(Qt::NoFocus);
  listener_->setOnKey([this](const vireo::KeyEvent& e) { return _handleKeyEvent(e); });
  outer->addWidget(listener_);
  auto* page = new QVBoxLayout(listener_);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);

  // The app bar: black, the back arrow in white.
  auto* bar = new QWidget(listener_);
  bar->setObjectName(QStringLiteral("appBar"));
  bar->setFixedHeight(56);
  auto* bl = new QHBoxLayout(bar);
  bl->setContentsMargins(8, 0, 8, 0);
  auto* back = new ActionButton(icons::kArrowBack, 24, bar);
  back->setObjectName(QStringLiteral("backButton"));
  // A click on the arrow leaves the keyboard focus where it was.
  back->setFocusPolicy(Qt::NoFocus);
  back->setOnPressed([this] {
    // The same guard as for Escape: only the page on top may pop.
    if (navigator() && navigator()->topState() == this) navigator()->pop();
  });
  bl->addWidget(back);
  bl->addStretch(1);
  page->addWidget(bar);

  scroll_ = new PageScroll(listener_);
  scroll_->setObjectName(QStringLiteral("page"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setFocusPolicy(Qt::NoFocus);
  scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: black; }"));
  page->addWidget(scroll_, 1);

  // Created without a parent; scroll_ takes ownership in setWidget() at the end.
  stack_ = new QWidget();
  stack_->setObjectName(QStringLiteral("stack"));
  // The selector limits the black background to this widget. Without it the rule would also reach
  // the children and paint over the cover.
  stack_->setStyleSheet(QStringLiteral("#stack { background: black; }"));
  // Siblings created later lie on top, so the order cover, shade, column is also the drawing
  // order.
  cover_ = new vireo::NetworkImage(stack_);
  cover_->setObjectName(QStringLiteral("cover"));
  cover_->setFit(vireo::ImageFit::Fill);
  cover_->setPlaceholderColor(Qt::black);
  cover_->setSource(p.cover.value_or(QString()));
  shade_ = new Shade(stack_);

  column_ = new QWidget(stack_);
  column_->setObjectName(QStringLiteral("information"));
  columnLayout_ = new QVBoxLayout(column_);
  columnLayout_->setContentsMargins(0, 0, 0, 0);
  columnLayout_->setSpacing(0);
  auto* logo = new AssetPicture(QStringLiteral("assets/images/halvexlogo.png"), column_);
  logo->setObjectName(QStringLiteral("halvexLogo"));
  logo_ = logo;
  columnLayout_->addWidget(logo_, 0, Qt::AlignLeft);
  // build() addresses the gaps by position: 0 below the logo, 1 below the description, 2 below the
  // meta line. A gap added in between shifts those indexes.
  gaps_.append(fixedGap(column_, 1, 0));  // 0.03 H
  columnLayout_->addWidget(gaps_.last());

  auto* titleRow = new QHBoxLayout();
  titleRow->setSpacing(6);
  title_ = vireo::plainLabel(p.title.value_or(QString()), column_);
  title_->setObjectName(QStringLiteral("title"));
  title_->setStyleSheet(QStringLiteral("color: white;"));
  titleRow->addWidget(title_, 0, Qt::AlignVCenter);
  // The glyph's 20 px and the row's spacing of 6 make up the 26 that build() subtracts from the
  // title's maximum width.
  check_ = makeGlyph(vireo::icons::checkCircle, 20, kBlue, column_);
  titleRow->addWidget(check_, 0, Qt::AlignVCenter);
  // The stretch takes the spare width, which keeps the check right behind the title.
  titleRow->addStretch(1);
  columnLayout_->addLayout(titleRow);
  columnLayout_->addSpacing(8);

  description_ = new vireo::ExpandableText(column_);
  description_->setObjectName(QStringLiteral("description"));
  description_->setLimit(100);
  description_->setColors(Qt::white, QColor(0xFF, 0xEB, 0x3B));
  // The toggle only flips the flag; build() then passes it to the text through setContent().
  description_->setOnToggle([this] { setState([&] { _isExpanded = !_isExpanded; }); });
  columnLayout_->addWidget(description_);
  gaps_.append(fixedGap(column_, 1, 0));  // 0.01 H
  columnLayout_->addWidget(gaps_.last());

  meta_ = vireo::plainLabel(metaLine(), column_);
  meta_->setObjectName(QStringLiteral("meta"));
  meta_->setFont(skin::textFont(14));
  meta_->setStyleSheet(QStringLiteral("color: #BDBDBD;"));
  columnLayout_->addWidget(meta_);
  gaps_.append(fixedGap(column_, 1, 0));  // 0.01 H
  columnLayout_->addWidget(gaps_.last());

  genre_ = vireo::plainLabel(p.getGenresList().value_or(QString()), column_);
  genre_->setObjectName(QStringLiteral("genres"));
  genre_->setFont(skin::textFont(14));
  genre_->setStyleSheet(QStringLiteral("color: white;"));
  columnLayout_->addWidget(genre_);
  columnLayout_->addSpacing(16);

  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(0);
  watch_ = new WatchMovieButton(column_, _watchMovieFocusNode);
  watch_->setFixedSize(watch_->sizeHint());
  watch_->setOnPress([this] { _playMovie(); });
  buttons->addWidget(watch_);
  const char32_t kMovie = 0xe02c, kThumbUp = 0xe8dc, kThumbDown = 0xe8db;
  int n = 0;
  // A gap goes before each circle, so the first also stands clear of the Watch button. The names
  // run from circle0 to circle4, left to right.
  for (char32_t icon : {kMovie, vireo::icons::add, kThumbUp, kThumbDown, vireo::icons::share}) {
    rowGaps_.append(fixedGap(column_, 0, 1));  // 0.02 W
    buttons->addWidget(rowGaps_.last());
    QWidget* c = _circularIcon([] {}, icon, column_);
    c->setObjectName(QStringLiteral("circle%1").arg(n++));
    circles_.append(c);
    buttons->addWidget(c);
  }
  buttons->addStretch(1);
  columnLayout_->addLayout(buttons);
  columnLayout_->addStretch(1);

  scroll_->setWidget(stack_);
  // Asked for last, when the button that carries the node exists.
  _watchMovieFocusNode->requestFocus();
}

// Applies the window size and the flags to the widgets of initState(), and can run any number of
// times. A window of 1920 x 1080 gives a logo 54 high, gaps of 32, 10 and 10, circle gaps of 38
// and a title size of 64.8; the casts to int round down.
void MovieDetailsScreenState::build() {
  const Poster& p = poster();
  // At least 1, so that no font or widget gets a zero size from an empty window.
  const int H = std::max(1, height());
  const int W = std::max(1, width());
  // The cast holds because initState() stores an AssetPicture in logo_.
  static_cast<AssetPicture*>(logo_)->setPictureHeight(std::max(1, static_cast<int>(0.05 * H)));
  gaps_[0]->setFixedHeight(static_cast<int>(0.03 * H));
  gaps_[1]->setFixedHeight(static_cast<int>(0.01 * H));
  gaps_[2]->setFixedHeight(static_cast<int>(0.01 * H));
  for (QWidget* g : rowGaps_) g->setFixedWidth(static_cast<int>(0.02 * W));
  title_->setFont(skin::textFont(0.06 * H, QFont::Bold));
  description_->setTextFont(skin::textFont(0.032 * H));
  description_->setContent(p.description, _isExpanded);
  watch_->setHighlighted(_isWatchFocused);

  // A stack as tall as the window: the cover stretched across it, its shade, the column.
  const int viewW = scroll_->viewport()->width();
  // H is the height of the whole page, while the viewport lies below the 56 px app bar. At 1080
  // the viewport shows 1024, so the stack can scroll by 56.
  stack_->setFixedSize(std::max(1, viewW), H);
  cover_->setGeometry(0, 0, stack_->width(), H);
  shade_->setGeometry(cover_->geometry());
  // A long title runs on past the right margin and is cut at the page's edge.
  column_->setGeometry(kSide, kColumnTop, std::max(1, stack_->width() - 2 * kSide), std::max(1, H - kColumnTop));
  // On a stack 1280 wide the title may take 1234 px. Starting at 20 it ends at 1254, and the check
  // with its spacing fills the last 26.
  title_->setMaximumWidth(std::max(1, stack_->width() - kSide - 26));
}

void MovieDetailsScreenState::resizeEvent(QResizeEvent* e) {
  vireo::State::resizeEvent(e);
  // The measures in build() are shares of the window, so each resize has to go through it again.
  setState();
}

// Clearing the pointers makes a second call do nothing. moveWatchFocus() uses the nodes unchecked,
// so it may run only between initState() and this call.
void MovieDetailsScreenState::dispose() {
  if (_watchMovieFocusNode) _watchMovieFocusNode->deleteLater();
  if (_detailsTabFocusNode) _detailsTabFocusNode->deleteLater();
  _watchMovieFocusNode = nullptr;
  _detailsTabFocusNode = nullptr;
}

}  // namespace Halvex
