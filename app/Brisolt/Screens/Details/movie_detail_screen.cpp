/*
 * Builds the movie page once in initState and refreshes it in build. The bar, the scroll view, the
 * stack and the Watch container are made first, then the closing setState has build fill in what
 * depends on the window size and on _isExpanded. A resize or a tap on the description's toggle
 * goes through setState to the same build. Watch hands the poster's sources to playStep, which is
 * given a function that makes the player.
 */
#include "Brisolt/Screens/Details/movie_detail_screen.h"

#include <QBoxLayout>
#include <QScrollArea>

#include <vireo/focus.h>
#include <vireo/frames.h>
#include <vireo/label.h>
#include <vireo/navigator.h>

#include "Brisolt/Screens/Details/details_parts.h"
#include "Components/action_button.h"
#include "Components/icons.h"
#include "skin/details_parts.h"
#include "skin/dpad_container.h"
#include "player/video_player.h"

namespace Brisolt {

vireo::State* MovieDetailScreen::createState() const { return new MovieDetailScreenState(); }

// The node exists before initState, which hands it to the Watch container; as a child of this
// state it is freed with it.
MovieDetailScreenState::MovieDetailScreenState()
    : _watchFocusNode(new vireo::FocusNode(this, QStringLiteral("watch"))) {}

void MovieDetailScreenState::helllo() {
  // The copy is captured by the function below, so the player's title and poster do not depend on
  // this page when it is called.
  const Poster p = poster();
  playStep.play(
      navigator(), p.sources,
      [p](QList<Source> list) { return vireo::make<VideoPlayer2>(0, std::move(list), p.title.value_or(QString()), p); },
      {QString(), true});
}

void MovieDetailScreenState::toggleExpanded() {
  setState([this] { _isExpanded = !_isExpanded; });
}

void MovieDetailScreenState::initState() {
  const Poster& p = poster();
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* appBar = new QWidget(this);
  appBar->setObjectName(QStringLiteral("appBar"));
  appBar->setFixedHeight(56);
  // The layout is set on the bar itself, so the button and the stretch after it keep to the left
  // edge.
  auto* bar = new QHBoxLayout(appBar);
  bar->setContentsMargins(8, 0, 8, 0);
  auto* back = new ActionButton(icons::kArrowBack, 24, appBar);
  back->setObjectName(QStringLiteral("backButton"));
  // For taps: the keys' one target is the Watch box, and Escape goes back.
  back->setFocusPolicy(Qt::NoFocus);
  back->setOnPressed([this] {
    if (navigator()) navigator()->maybePop();
  });
  back_ = back;
  bar->addWidget(back);
  bar->addStretch();
  outer->addWidget(appBar);

  // Below the bar, a scroll view over a stack as tall as the window: its last 56 px and
  // an expanded description's overflow are reached by scrolling.
  stack_ = new DetailsStack(this);
  scroll_ = pageScroll(this, stack_);
  scroll_->setObjectName(QStringLiteral("page"));
  outer->addWidget(scroll_, 1);
  stack_->setImage(p.cover.value_or(QString()));
  // A missing year or duration reads "null", as the skin's other pages write it.
  const QString null = QStringLiteral("null");
  // With a duration of "2h" and no year, the meta line starts " 2h  •  null •  " and ends with the
  // rating.
  stack_->setTexts(p.title.value_or(QString()),
                   QStringLiteral(" ") + p.duration.value_or(null) + QStringLiteral("  •  ") +
                       (p.year ? QString::number(*p.year) : null) + QStringLiteral(" •  ") + skin::ratingText(p.rating),
                   p.getGenresList().value_or(QString()));
  stack_->description()->setOnToggle([this] { toggleExpanded(); });

  watch_ = new skin::DpadContainer(this, _watchFocusNode);
  watch_->setObjectName(QStringLiteral("watchMovie"));
  watch_->setContent(new GradientWatchBox(QStringLiteral("Watch Movie"), true, watch_));
  watch_->setOnClick([this] {
    helllo();
    setState();
  });
  watch_->setOnFocusChange([this](bool) { setState(); });
  stack_->setWatch(watch_);

  // The focus is asked for after the frame, not while the page is still being put together.
  afterFrame([this] {
    _watchFocusNode->requestFocus();
});
  setState();
}

// The order matters: fonts and spacers first, then the text, then the height. setWindowSize
// returns early when the size is unchanged, so after a toggle only the last call makes the stack
// grow or shrink with the description.
void MovieDetailScreenState::build() {
  if (!stack_) return;
  stack_->setWindowSize(width(), height());
  stack_->description()->setContent(poster().description, _isExpanded);
  stack_->fitHeight();
}

void MovieDetailScreenState::resizeEvent(QResizeEvent* e) {
  vireo::State::resizeEvent(e);
  setState();
}

}  // namespace Brisolt
