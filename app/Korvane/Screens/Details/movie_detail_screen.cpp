/*
 * Shows one Korvane movie as a scrolling page: a banner with the play button, a summary, and three
 * detail boxes whose cast is fetched after the widgets exist. initState() creates the tree once;
 * build() then only refreshes the logo, the banner's height and the cast's spinner and text.
 * Loaded actors and the expanded flag are changed through setState(), and build() reads them from
 * there. Keys arrive at _handleKeyEvent() through listener_ and either scroll or call
 * _playMovie(), which a tap on the button calls too. dispose() stops a running scroll and clears
 * the pointers that later calls would test.
 */
#include "Korvane/Screens/Details/movie_detail_screen.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <vireo/curves.h>
#include <vireo/label.h>
#include <vireo/navigator.h>
#include <vireo/network_image.h>
#include <vireo/platform.h>
#include <vireo/print.h>

#include "Components/action_button.h"
#include "Components/icons.h"
#include "Components/loading_indicator.h"
#include "api/api_rest.h"
#include "model/json_reader.h"
#include "player/play_rule.h"
#include "player/video_player.h"

namespace Korvane {

vireo::State* MovieDetailScreen::createState() const { return new MovieDetailScreenState(); }

namespace {

// The same red as the #E50914 of the logo's text fallback in build().
const QColor kRed(229, 9, 20);

// The banner's backdrop: the cover, a grey box while it loads, an error icon if it fails.
class Backdrop : public vireo::NetworkImage {
 public:
  using vireo::NetworkImage::NetworkImage;

 protected:
  // The base class paints first, so the error icon lies on top of whatever it drew.
  void paintEvent(QPaintEvent* e) override {
    vireo::NetworkImage::paintEvent(e);
    if (!hasFailed()) return;
    QPainter p(this);
    p.setPen(QColor(255, 255, 255, 150));
    p.setFont(icons::font(48));
    p.drawText(rect(), Qt::AlignCenter, icons::glyph(icons::kError));
  }
};

// Darkens the banner towards its bottom so that the title stays readable.
class BannerShade : public QWidget {
 public:
  // The shade covers the whole backdrop, so it lets the mouse through. The overlay with the play
  // button lies above it and gets its taps directly.
  explicit BannerShade(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

 protected:
  // Two gradients add up here. The first runs down to full black, so the banner meets the black
  // page without an edge. The second darkens the left, where the title stands, and is gone at 60 %
  // of the width. In the top left corner the alphas 40 and 150 leave 215/255 * 105/255, about 35 %
  // of the picture.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0.0, QColor(0, 0, 0, 40));
    g.setColorAt(0.55, QColor(0, 0, 0, 90));
    g.setColorAt(1.0, QColor(0, 0, 0, 255));
    p.fillRect(rect(), g);
    QLinearGradient side(0, 0, width(), 0);
    side.setColorAt(0.0, QColor(0, 0, 0, 150));
    side.setColorAt(0.6, QColor(0, 0, 0, 0));
    p.fillRect(rect(), side);
  }
};

// "Play Movie": an outlined button, red-edged while it holds the focus.
class PlayMovieButton : public vireo::Focus {
 public:
  // The node belongs to the page, not to the button. Passing this as the connection's context
  // drops the connection when the button goes, and update() is needed because the outline's colour
  // is only read from the node while painting.
  PlayMovieButton(QWidget* parent, vireo::FocusNode* node) : vireo::Focus(parent, node) {
    setFixedSize(196, 52);
    setCursor(Qt::PointingHandCursor);
    connect(node, &vireo::FocusNode::focusChanged, this, [this](bool) { update(); });
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool focused = node() && node()->hasFocus();
    // The inset is half of the 3 px focus pen, so the thick outline is not cut at the widget's
    // edge. The 2 px pen uses the same box, which keeps the shape still when the focus changes.
    const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    p.setPen(QPen(focused ? kRed : QColor(Qt::white), focused ? 3 : 2));
    p.setBrush(focused ? QColor(229, 9, 20, 40) : QColor(0, 0, 0, 70));
    p.drawRoundedRect(box, 8, 8);
    QFont text = font();
    text.setPixelSize(17);
    text.setWeight(QFont::DemiBold);
    const QString label = QStringLiteral("Play Movie");
    const int textWidth = QFontMetrics(text).horizontalAdvance(label);
    const int iconSize = 28;
    // Icon, gap and text are centred as one block. A text 90 px wide gives 28 + 8 + 90 = 126, so
    // the icon starts at (196 - 126) / 2 = 35 and the text at 71.
    const int total = iconSize + 8 + textWidth;
    const int x = (width() - total) / 2;
    p.setPen(Qt::white);
    p.setFont(icons::font(iconSize));
    p.drawText(QRect(x, 0, iconSize, height()), Qt::AlignCenter, icons::glyph(icons::kPlayArrow));
    p.setFont(text);
    p.drawText(QRect(x + iconSize + 8, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, label);
  }
};

// A rounded dark box of the page.
class InfoBox : public QWidget {
 public:
  explicit InfoBox(QWidget* parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 22), 1));
    p.setBrush(QColor(22, 22, 24));
    // Half a pixel of inset puts the 1 px outline on whole pixels, inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
  }
};

// The page's scroll view leaves every key to the page's own handler.
class PageScroll : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;

 protected:
  // An ignored key event goes on to the parent widget. The base class would take the arrows itself
  // and move the bar by its own step, past scrollBy() and its animation.
  void keyPressEvent(QKeyEvent* e) override { e->ignore(); }
};

// Word wrap matters because the page's horizontal scroll bar is off: a line wider than the view
// could not be reached.
QLabel* label(const QString& text, const QString& style, QWidget* parent) {
  auto* l = vireo::plainLabel(text, parent);
  l->setStyleSheet(style);
  l->setWordWrap(true);
  l->setTextInteractionFlags(Qt::NoTextInteraction);
  return l;
}

}  // namespace

// Keeps the order of the loaded list; an empty list gives an empty text.
QString MovieDetailScreenState::castText() const {
  QStringList names;
  for (const Actor& a : _castFuture.actors) names.append(a.name.value_or(QString()));
  return names.join(QStringLiteral(", "));
}

// Each way to fail ends in an empty list: a poster without an id, no response, a status other than
// 200, or a body that does not decode. The caller therefore cannot tell a failed request from a
// movie without a cast.
QCoro::Task<QList<Actor>> MovieDetailScreenState::_loadCast() {
  const std::optional<qint64> id = poster().id;
  if (!id) co_return QList<Actor>{};
  const ApiResponse response = co_await apiRest::geCastByPoster(*id, this);
  if (!response || response->statusCode != 200) co_return QList<Actor>{};
  co_return model::decodeListBody<Actor>(response->body).value_or(QList<Actor>{});
}

// Marks the cast as done for an empty list too, otherwise the spinner would stay after a failed
// request. Flag and list change in one setState(), so build() does not meet one without the other.
vireo::Step<> MovieDetailScreenState::startCast() {
  QList<Actor> actors = co_await _loadCast();
  setState([&] {
    _castFuture.done = true;
    _castFuture.actors = std::move(actors);
  });
}

// The player's builder holds the poster by reference, so the poster has to live for as long as
// playStep may still call it.
void MovieDetailScreenState::_playMovie() {
  const Poster& p = poster();
  // This page stays silent where the classic pages print: no line for a refused link or no source.
  playStep.play(
      navigator(), p.sources,
      [&p](QList<Source> list) { return vireo::make<VideoPlayer2>(0, std::move(list), p.title.value_or(QString()), p); },
      {QString(), false});
}

void MovieDetailScreenState::onUncovered() { playStep.uncovered(); }

// Null while no scroll has been started, and again once a finished animation has deleted itself.
const QPropertyAnimation* MovieDetailScreenState::pageScroll() const { return scrollAnimation_.data(); }

// The target counts from the bar's present value, not from the end of a running scroll: a second
// press at 40 on the way to 100 aims for 140, not 200. It is also held inside the bar's range, so
// with a maximum of 640 a press at 600 goes to 640.
void MovieDetailScreenState::scrollBy(int delta) {
  if (!pageScrollController) return;
  // From where the page is now, also in the middle of a scroll.
  const int from = pageScrollController->value();
  const int to = std::clamp(from + delta, pageScrollController->minimum(), pageScrollController->maximum());
  // Two animations must not drive the same bar. Stopping the old one also deletes it, since it was
  // started with DeleteWhenStopped.
  if (scrollAnimation_) scrollAnimation_->stop();
  auto* a = new QPropertyAnimation(pageScrollController, "value", this);
  a->setDuration(kScrollMs);
  a->setEasingCurve(vireo::curves::easeOut.toEasing());
  a->setStartValue(pageScrollController->value());
  a->setEndValue(to);
  scrollAnimation_ = a;
  a->start(QAbstractAnimation::DeleteWhenStopped);
}

// Returns whether the key was used. Releases and keys without a case here are left for others.
bool MovieDetailScreenState::_handleKeyEvent(const vireo::KeyEvent& event) {
  if (!event.isDown) return false;
  switch (event.key) {
    case vireo::LogicalKey::ArrowDown:
      scrollBy(100);
      return true;
    case vireo::LogicalKey::ArrowUp:
      scrollBy(-100);
      return true;
    case vireo::LogicalKey::Select:
    case vireo::LogicalKey::Enter:
    case vireo::LogicalKey::Accept:
      // The key counts as used even when keyMayPlay() refuses it, so a refused Enter does not
      // travel on to another handler.
      if (play_rule::keyMayPlay(event)) _playMovie();
      return true;
    default:
      return false;
  }
}

// Returns a label above its value as one widget owned by the parent, so a box can space whole
// pairs apart by more than the 4 px inside a pair.
QWidget* MovieDetailScreenState::_textLS1(const QString& labelText, const QString& value, QWidget* parent) {
  auto* pair = new QWidget(parent);
  auto* l = new QVBoxLayout(pair);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(4);
  l->addWidget(label(labelText, QStringLiteral("color: white; font-size: 15px; font-weight: 600;"), pair));
  l->addWidget(label(value, QStringLiteral("color: rgba(255,255,255,150); font-size: 14px;"), pair));
  return pair;
}

// Spinner and text share this section, and build() shows one of them at a time.
QWidget* MovieDetailScreenState::_buildDesktopCastSection(QWidget* parent) {
  auto* section = new QWidget(parent);
  auto* l = new QVBoxLayout(section);
  l->setContentsMargins(0, 0, 0, 0);
  castSpinner_ = new LoadingIndicator(section, 24, 2, Qt::white);
  castSpinner_->setObjectName(QStringLiteral("castSpinner"));
  l->addWidget(castSpinner_, 0, Qt::AlignCenter);
  castLabel_ = new vireo::ExpandableText(section);
  castLabel_->setObjectName(QStringLiteral("castText"));
  castLabel_->setLimit(kCastCollapsedLength);
  QFont castFont = castLabel_->font();
  castFont.setPixelSize(14);
  castLabel_->setTextFont(castFont);
  castLabel_->setColors(Qt::white, QColor(0xFF, 0xEB, 0x3B));
  // The toggle only flips the page's flag; build() passes it back to the label through
  // setContent(), so the page holds the expanded state.
  castLabel_->setOnToggle([this] { setState([&] { castExpanded = !castExpanded; }); });
  l->addWidget(castLabel_);
  return section;
}

// Runs once, from initState(), and needs _playButtonFocus to exist already, because the play
// button connects to it when constructed.
void MovieDetailScreenState::_buildSeriesDesktop(QWidget* page) {
  const Poster& p = poster();
  const QString title = p.title.value_or(QStringLiteral("Untitled"));
  const QString genres = p.getGenresList().value_or(QString());
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // 1. Banner.
  banner_ = new QWidget(page);
  banner_->setObjectName(QStringLiteral("banner"));
  auto* backdrop = new Backdrop(banner_);
  backdrop->setObjectName(QStringLiteral("bannerImage"));
  backdrop->setFit(vireo::ImageFit::Cover);
  backdrop->setPlaceholderColor(QColor(60, 60, 60));
  backdrop->setFadeMs(250);
  // The cover is preferred, then the poster's image; with neither, the source is an empty text.
  backdrop->setSource(p.cover ? *p.cover : p.image.value_or(QString()));
  // Siblings stack in the order they are created: backdrop, shade, overlay. Made in another order,
  // the picture or the shade would cover the title and button.
  auto* shade = new BannerShade(banner_);
  auto* overlay = new QWidget(banner_);
  auto* ol = new QVBoxLayout(overlay);
  ol->setContentsMargins(48, 0, 48, 36);
  ol->setSpacing(18);
  // Pushes title and button to the bottom of the banner, where the shade is darkest.
  ol->addStretch(1);
  auto* bannerTitle = label(title.toUpper(),
                            QStringLiteral("color: white; font-size: 40px; font-weight: 800; letter-spacing: 1px;"),
                            overlay);
  bannerTitle->setObjectName(QStringLiteral("bannerTitle"));
  ol->addWidget(bannerTitle);
  auto* button = new PlayMovieButton(overlay, _playButtonFocus);
  button->setObjectName(QStringLiteral("playMovieButton"));
  button->setOnTap([this] { _playMovie(); });
  playButton_ = button;
  ol->addWidget(button, 0, Qt::AlignLeft);
  // The three layers fill the banner whatever its size.
  class Filler : public QObject {
   public:
    // Being a child of the host, the filter is deleted together with it and needs no other owner.
    Filler(QWidget* host, QList<QWidget*> layers) : QObject(host), host_(host), layers_(std::move(layers)) {
      host->installEventFilter(this);
    }
    // Returns false so that the banner still handles its own resize.
    bool eventFilter(QObject* o, QEvent* e) override {
      if (o == host_ && e->type() == QEvent::Resize)
        for (QWidget* w : layers_) w->setGeometry(host_->rect());
      return false;
    }

   private:
    QWidget* host_;
    QList<QWidget*> layers_;
  };
  // The banner has no layout, so this filter is what sizes its layers. It is installed before
  // build() first sets the banner's height and so sees that resize.
  new Filler(banner_, {backdrop, shade, overlay});
  column->addWidget(banner_);

  auto* body = new QWidget(page);
  auto* bl = new QVBoxLayout(body);
  bl->setContentsMargins(48, 28, 48, 48);
  bl->setSpacing(24);

  // 2. Summary box.
  auto* summary = new InfoBox(body);
  summary->setObjectName(QStringLiteral("summaryBox"));
  auto* sl = new QVBoxLayout(summary);
  sl->setContentsMargins(24, 20, 24, 22);
  sl->setSpacing(8);
  auto* summaryTitle = label(title, QStringLiteral("color: white; font-size: 24px; font-weight: 700;"), summary);
  summaryTitle->setObjectName(QStringLiteral("summaryTitle"));
  sl->addWidget(summaryTitle);
  const QString year = p.year ? QString::number(*p.year) : QString();
  // The year 2019 with the genre text "Drama" reads "2019 Drama".
  auto* meta = label(year + QStringLiteral(" ") + genres,
                     QStringLiteral("color: rgba(255,255,255,200); font-size: 14px;"), summary);
  meta->setObjectName(QStringLiteral("summaryMeta"));
  sl->addWidget(meta);
  auto* description =
      label(p.description, QStringLiteral("color: rgba(255,255,255,150); font-size: 15px; line-height: 140%;"), summary);
  description->setObjectName(QStringLiteral("summaryDescription"));
  sl->addWidget(description);
  bl->addWidget(summary);

  // 3. Heading.
  auto* heading = label(QStringLiteral("More Details"),
                        QStringLiteral("color: white; font-size: 22px; font-weight: 700;"), body);
  heading->setObjectName(QStringLiteral("moreDetails"));
  bl->addWidget(heading);

  // 4. Three boxes.
  auto* row = new QHBoxLayout();
  row->setSpacing(20);
  auto* first = new InfoBox(body);
  first->setObjectName(QStringLiteral("detailsBox1"));
  auto* fl = new QVBoxLayout(first);
  fl->setContentsMargins(22, 20, 22, 20);
  fl->setSpacing(16);
  fl->addWidget(_textLS1(QStringLiteral("Watch Offline"), QStringLiteral("Not Available to download"), first));
  fl->addWidget(_textLS1(QStringLiteral("Genre"), genres, first));
  // The boxes in the row share the height of the tallest; the stretch takes the spare room so that
  // the pairs stay at the top.
  fl->addStretch(1);
  auto* second = new InfoBox(body);
  second->setObjectName(QStringLiteral("detailsBox2"));
  auto* s2 = new QVBoxLayout(second);
  s2->setContentsMargins(22, 20, 22, 20);
  s2->setSpacing(16);
  s2->addWidget(_textLS1(QStringLiteral("Audio"), QStringLiteral("Dual"), second));
  s2->addWidget(_textLS1(QStringLiteral("Subtitle"), QStringLiteral("Single"), second));
  s2->addStretch(1);
  auto* third = new InfoBox(body);
  third->setObjectName(QStringLiteral("detailsBox3"));
  auto* tl = new QVBoxLayout(third);
  tl->setContentsMargins(22, 20, 22, 20);
  tl->setSpacing(10);
  tl->addWidget(label(QStringLiteral("Cast"), QStringLiteral("color: white; font-size: 15px; font-weight: 600;"), third));
  tl->addWidget(_buildDesktopCastSection(third));
  tl->addStretch(1);
  // The stretch factors share the width 1:1:2 where the contents allow it. In a row of 1040 px the
  // two gaps take 40, leaving 250, 250 and 500, the widest for the cast.
  row->addWidget(first, 1);
  row->addWidget(second, 1);
  row->addWidget(third, 2);
  bl->addLayout(row);

  // 5. Room below.
  bl->addSpacing(80);
  // On a window taller than the content the scroll area stretches the page; this takes up the
  // extra height instead of the boxes.
  bl->addStretch(1);
  column->addWidget(body);
}

// The order matters: the focus node comes before the page that uses it, the page before its scroll
// bar is taken, and the cast's widgets before startCast().
void MovieDetailScreenState::initState() {
  setObjectName(QStringLiteral("Korvane::MovieDetailScreen"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);

  _playButtonFocus = new vireo::FocusNode(this, QStringLiteral("playMovie"));

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  listener_ = new vireo::Focus(this);
  listener_->setObjectName(QStringLiteral("movieDetailKeys"));
  // The listener takes no focus of its own, which leaves it with the play button inside it.
  listener_->setFocusPolicy(Qt::NoFocus);
  listener_->setOnKey([this](const vireo::KeyEvent& e) { return _handleKeyEvent(e); });
  outer->addWidget(listener_);
  auto* column = new QVBoxLayout(listener_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  topBar_ = new QWidget(listener_);
  topBar_->setObjectName(QStringLiteral("topBar"));
  auto* bar = new QHBoxLayout(topBar_);
  bar->setContentsMargins(8, 6, 16, 6);
  bar->setSpacing(12);
  auto* back = new ActionButton(icons::kArrowBack, 24, topBar_);
  back->setObjectName(QStringLiteral("backButton"));
  // The page's keys scroll and play (Enter plays wherever the focus is), so the arrows
  // must not rest on the back arrow: it is for taps, and Escape goes back.
  back->setFocusPolicy(Qt::NoFocus);
  back->setOnPressed([this] {
    if (navigator()) navigator()->maybePop();
  });
  bar->addWidget(back);
  logo_ = vireo::plainLabel(topBar_);
  logo_->setObjectName(QStringLiteral("logo"));
  bar->addWidget(logo_, 0, Qt::AlignVCenter);
  bar->addStretch(1);
  column->addWidget(topBar_);

  scroll_ = new PageScroll(listener_);
  scroll_->setObjectName(QStringLiteral("page"));
  scroll_->setFrameShape(QFrame::NoFrame);
  // The page takes the view's width, which is what makes its labels wrap.
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setFocusPolicy(Qt::NoFocus);
  scroll_->setStyleSheet(QStringLiteral(
      "QScrollArea { background: black; } QScrollBar:vertical { background: transparent; width: 8px; }"
      " QScrollBar::handle:vertical { background: rgba(255,255,255,60); border-radius: 4px; min-height: 40px; }"
      " QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"));
  // Created without a parent because setWidget() takes ownership. It is filled before that call,
  // as QScrollArea expects the widget's layout to be in place by then.
  auto* page = new QWidget();
  page->setObjectName(QStringLiteral("pageContent"));
  // The selector names this one widget, so the black background is not inherited by the boxes and
  // labels inside it.
  page->setStyleSheet(QStringLiteral("#pageContent { background: black; }"));
  _buildSeriesDesktop(page);
  scroll_->setWidget(page);
  pageScrollController = scroll_->verticalScrollBar();
  column->addWidget(scroll_, 1);

  // Without a poster id there is no request to wait for, so the cast may be done at once; the
  // spinner and the label must already exist here.
  startCast();
  _playButtonFocus->requestFocus();
}

// Needs the widgets from initState(). At 1280 x 720 the logo is 64 px high (720 * 0.09 = 64.8,
// cut) and the banner 446. At a height of 600 the banner's share would be 372, so the minimum of
// 380 holds.
void MovieDetailScreenState::build() {
  // The logo follows the screen's height.
  const int logoHeight = static_cast<int>(height() * (width() > 800 ? 0.09 : 0.06));
  const QImage logo = vireo::assetImage(QStringLiteral("assets/images/KorvaneLogo1.png"));
  // The name in text stands in when the image is missing or the height comes to 0. A QLabel shows
  // either a pixmap or a text, so a later call with a usable height replaces the name with the
  // image.
  if (!logo.isNull() && logoHeight > 0) {
    logo_->setPixmap(QPixmap::fromImage(logo.scaledToHeight(logoHeight, Qt::SmoothTransformation)));
  } else {
    logo_->setText(QStringLiteral("KORVANE"));
    logo_->setStyleSheet(QStringLiteral("color: #E50914; font-size: 26px; font-weight: 900; letter-spacing: 3px;"));
  }
  if (banner_) banner_->setFixedHeight(std::max(380, static_cast<int>(height() * 0.62)));
  castSpinner_->setVisible(!_castFuture.done);
  castLabel_->setVisible(_castFuture.done);
  // The label gets an empty text until the cast is done.
  castLabel_->setContent(_castFuture.done ? castText() : QString(), castExpanded);
}

// Logo and banner are sized in build() from the screen's own size, so each resize has to ask for a
// new build.
void MovieDetailScreenState::resizeEvent(QResizeEvent* e) {
  vireo::State::resizeEvent(e);
  setState();
}

// The animation is stopped first because it writes to the scroll bar. deleteLater() keeps the node
// alive until control is back in the event loop, as the button may still refer to it. With
// pageScrollController null, a late scrollBy() returns at once.
void MovieDetailScreenState::dispose() {
  if (scrollAnimation_) scrollAnimation_->stop();
  if (_playButtonFocus) _playButtonFocus->deleteLater();
  _playButtonFocus = nullptr;
  pageScrollController = nullptr;
}

}  // namespace Korvane
