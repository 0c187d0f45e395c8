#include "Ostrel/Screens/channel_details_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <vireo/focus.h>
#include <vireo/frames.h>
#include <vireo/label.h>
#include <vireo/navigator.h>
#include <vireo/paint.h>
#include <vireo/print.h>

#include "skin/dpad_container.h"
#include "skin/style.h"
#include "ui/player/play_rule.h"
#include "ui/player/video_player.h"

namespace Ostrel {

namespace {
constexpr int kCut = 100;
const QColor kGrey400(0xbd, 0xbd, 0xbd);

bool isWide(const QWidget* w) { return w->width() > 800; }

// A small icon button that does nothing when tapped.
class IconButton : public QWidget {
 public:
  IconButton(char32_t glyph, QWidget* parent) : QWidget(parent), glyph_(glyph) {
    setFixedSize(36, 36);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    vireo::paintIcon(p, QRectF(rect()).adjusted(6, 6, -6, -6), glyph_, Qt::white);
  }
  void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }

 private:
  char32_t glyph_;
};
}  // namespace

// The picture over the whole page, darkened towards the lower left.
class Backdrop : public QWidget {
 public:
  explicit Backdrop(QWidget* parent) : QWidget(parent) {}
  void setImage(const QString& url) {
    image_.setSource(url);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    image_.paint(p, rect(), vireo::ImageFit::Fill, this);
    QLinearGradient g(0, height(), width() / 2.0, height() / 2.0);
    g.setColorAt(0, skin::black(90));
    g.setColorAt(1, skin::black(30));
    p.fillRect(rect(), g);
  }

 private:
  vireo::ImagePainter image_;
};

// The box inside the "Watch TV" container: a red-rimmed gradient around a white button.
class WatchTvBox : public QWidget {
 public:
  explicit WatchTvBox(QWidget* parent) : QWidget(parent) { setFixedSize(230, 62); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5);
    QLinearGradient g(outer.topLeft(), outer.topRight());
    g.setColorAt(0, QColor(0x21, 0x96, 0xf3));
    g.setColorAt(1, QColor(0xe9, 0x1e, 0x63));
    QPainterPath path;
    path.addRoundedRect(outer, 10, 10);
    p.fillPath(path, g);
    p.setPen(QPen(QColor(0xf4, 0x43, 0x36), 5));
    p.drawPath(path);
    const QRectF button = outer.adjusted(9, 9, -9, -9);
    vireo::paintShadow(p, button.translated(0, 1), 8, skin::black(35), 3);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(button, 8, 8);
    const QFont f = skin::textFont(16, QFont::Bold);
    const qreal textW = QFontMetricsF(f).horizontalAdvance(QStringLiteral("Watch TV"));
    const qreal x = button.center().x() - (24 + 6 + textW) / 2;
    vireo::paintIcon(p, QRectF(x, button.center().y() - 12, 24, 24), vireo::icons::playArrow, Qt::black);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRectF(x + 30, button.top(), textW + 2, button.height()), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Watch TV"));
  }
};

vireo::State* ChannelDetailsScreen::createState() const { return new ChannelDetailsScreenState(); }

ChannelDetailsScreenState::ChannelDetailsScreenState()
    : _watchFocusNode(new vireo::FocusNode(this, QStringLiteral("watchTv"))) {}

QString ChannelDetailsScreenState::ratingText(double rating) {
  if (rating == std::floor(rating)) return QString::number(rating, 'f', 1);
  return QString::number(rating, 'g', 15);
}

void ChannelDetailsScreenState::toggleDescription() {
  setState([this] { _descriptionExpanded = !_descriptionExpanded; });
}

void ChannelDetailsScreenState::play() {
  if (playStep.busy()) return;
  const Channel& channel = widget<ChannelDetailsScreen>().channel;
  // Every source in server order, source 0 whatever its type: the player reports what it
  // cannot play.
  playStep.push(navigator(), vireo::make<VideoPlayer2>(0, channel.sources, channel.title.value_or(QString())));
}

void ChannelDetailsScreenState::initState() {
  const Channel& channel = widget<ChannelDetailsScreen>().channel;
  backdrop_ = new Backdrop(this);
  backdrop_->setImage(channel.image.value_or(QString()));

  auto* column = new QWidget(this);
  column->setObjectName(QStringLiteral("details"));
  auto* v = new QVBoxLayout(column);
  v->setContentsMargins(20, 140, 20, 20);
  v->setSpacing(0);

  auto* titleRow = new QHBoxLayout();
  titleRow->setSpacing(6);
  title_ = vireo::plainLabel(channel.title.value_or(QString()), column);
  title_->setObjectName(QStringLiteral("title"));
  auto* check = vireo::plainLabel(column);
  check->setText(QString::fromUcs4(&vireo::icons::checkCircle, 1));
  check->setFont(vireo::iconFont(vireo::IconSet::Material, 20));
  check->setStyleSheet(QStringLiteral("color: #2196f3;"));
  titleRow->addWidget(title_);
  titleRow->addWidget(check);
  titleRow->addStretch();
  v->addLayout(titleRow);
  v->addSpacing(8);

  meta_ = vireo::plainLabel(column);
  meta_->setObjectName(QStringLiteral("meta"));
  meta_->setText(channel.classification.value_or(QString()) + QStringLiteral("  •  ") + ratingText(channel.rating) +
                 QStringLiteral(" ") + channel.getCategoriesList().value_or(QString()));
  v->addWidget(meta_);
  v->addSpacing(12);

  description_ = new vireo::ExpandableText(column);
  description_->setObjectName(QStringLiteral("description"));
  description_->setLimit(kCut);
  description_->setMaximumWidth(900);
  description_->setOnToggle([this] { toggleDescription(); });
  v->addWidget(description_);
  v->addSpacing(16);

  subtitles_ = vireo::plainLabel(QStringLiteral("Subtitles: None"), column);
  audio_ = vireo::plainLabel(QStringLiteral("Audio Languages: None"), column);
  v->addWidget(subtitles_);
  v->addWidget(audio_);
  v->addSpacing(20);

  watch_ = new skin::DpadContainer(column, _watchFocusNode);
  watch_->setObjectName(QStringLiteral("watchTv"));
  watch_->setContent(new WatchTvBox(watch_));
  watch_->setOnClick([this] {
    setState();
    play();
  });
  watch_->setOnFocusChange([this](bool) { setState(); });
  v->addWidget(watch_);
  v->addSpacing(12);

  auto* actions = new QHBoxLayout();
  actions->setSpacing(8);
  auto* add = new IconButton(vireo::icons::add, column);
  add->setObjectName(QStringLiteral("myListButton"));
  auto* myList = vireo::plainLabel(QStringLiteral("My List"), column);
  auto* share = new IconButton(vireo::icons::share, column);
  share->setObjectName(QStringLiteral("shareButton"));
  auto* shareText = vireo::plainLabel(QStringLiteral("Share"), column);
  for (QLabel* l : {myList, shareText}) l->setStyleSheet(QStringLiteral("color: white; font-size: 15px;"));
  actions->addWidget(add);
  actions->addWidget(myList);
  actions->addSpacing(20);
  actions->addWidget(share);
  actions->addWidget(shareText);
  actions->addStretch();
  v->addLayout(actions);
  v->addStretch();

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(column);

  // The watch control takes the focus once the page has been drawn.
  QPointer<ChannelDetailsScreenState> self(this);
  vireo::Frames::addPostFrameCallback([self] {
    if (self) self->_watchFocusNode->requestFocus();
  }, this);
  setState();
}

void ChannelDetailsScreenState::build() {
  const Channel& channel = widget<ChannelDetailsScreen>().channel;
  const bool wide = isWide(this);
  title_->setFont(skin::textFont(wide ? 32 : 24, QFont::Bold));
  title_->setStyleSheet(QStringLiteral("color: white;"));
  meta_->setFont(skin::textFont(wide ? 18 : 14));
  meta_->setStyleSheet(QStringLiteral("color: %1;").arg(kGrey400.name()));
  for (QLabel* l : {subtitles_, audio_}) {
    l->setFont(skin::textFont(wide ? 16 : 12));
    l->setStyleSheet(QStringLiteral("color: %1;").arg(kGrey400.name()));
  }
  description_->setTextFont(skin::textFont(14));
  description_->setColors(Qt::white, QColor(0xff, 0xeb, 0x3b));
  description_->setContent(channel.description, _descriptionExpanded);
}

void ChannelDetailsScreenState::resizeEvent(QResizeEvent* e) {
  vireo::State::resizeEvent(e);
  if (backdrop_) {
    backdrop_->setGeometry(rect());
    backdrop_->lower();
  }
  setState();
}

}  // namespace Ostrel
