/*
 * Shows one live channel and starts its player. initState() builds the widgets once and wires the
 * watch control; build() then refreshes what depends on the width and on whether the description
 * is expanded. Clicks, focus changes and resizes go through setState(), and play() uses playStep
 * to keep a second player from being opened.
 */
#include "Ostrel/Screens/channel_details_screen.h"

#include <QLabel>
#include <QVBoxLayout>

#include <vireo/focus.h>
#include <vireo/frames.h>
#include <vireo/label.h>
#include <vireo/navigator.h>
#include <vireo/print.h>

#include "skin/details_parts.h"
#include "skin/dpad_container.h"
#include "player/play_rule.h"
#include "player/video_player.h"

namespace Ostrel {

vireo::State* ChannelDetailsScreen::createState() const { return new ChannelDetailsScreenState(); }

ChannelDetailsScreenState::ChannelDetailsScreenState()
    : _watchFocusNode(new vireo::FocusNode(this, QStringLiteral("watchTv"))) {}

vireo::ExpandableText* ChannelDetailsScreenState::description() const { return column_->description(); }

void ChannelDetailsScreenState::toggleDescription() {
  setState([this] { _descriptionExpanded = !_descriptionExpanded; });
}

void ChannelDetailsScreenState::play() {
  // A second click while a play is pending or a player is open does nothing; onUncovered() tells
  // playStep when this page is on top again.
  if (playStep.busy()) return;
  const Channel& channel = widget<ChannelDetailsScreen>().channel;
  // Every source in server order, source 0 whatever its type: the player reports what it
  // cannot play.
  playStep.push(navigator(), vireo::make<VideoPlayer2>(0, channel.sources, channel.title.value_or(QString())));
}

void ChannelDetailsScreenState::initState() {
  const Channel& channel = widget<ChannelDetailsScreen>().channel;
  backdrop_ = new skin::CoverBackdrop(this);
  backdrop_->setImage(channel.image.value_or(QString()));

  column_ = new skin::DetailsColumn(this, _watchFocusNode,
                                    {QStringLiteral("Watch TV"), skin::WatchBox::Fill::BlueToPink, {230, 62}, false});
  column_->title()->setText(channel.title.value_or(QString()));
  // A missing classification or category list becomes an empty string, so the bullet and the
  // rating text are still shown.
  column_->meta()->setText(channel.classification.value_or(QString()) + QStringLiteral("  •  ") +
                           skin::ratingText(channel.rating) + QStringLiteral(" ") +
                           channel.getCategoriesList().value_or(QString()));
  column_->description()->setOnToggle([this] { toggleDescription(); });
  watch_ = column_->watch();
  watch_->setObjectName(QStringLiteral("watchTv"));
  watch_->setOnClick([this] {
    setState();
    play();
  });
  watch_->setOnFocusChange([this](bool) { setState(); });

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(column_);

  // The watch control takes the focus once the page has been drawn.
  afterFrame([this] {
    _watchFocusNode->requestFocus();
});
  setState();
}

void ChannelDetailsScreenState::build() {
  // The wide form starts at 801 px; exactly 800 still gets the narrow one.
  column_->setWide(width() > 800);
  column_->description()->setContent(widget<ChannelDetailsScreen>().channel.description, _descriptionExpanded);
}

void ChannelDetailsScreenState::resizeEvent(QResizeEvent* e) {
  vireo::State::resizeEvent(e);
  if (backdrop_) {
    // The backdrop is not in the layout, so it has to follow the page's size by hand, and lower()
    // keeps it behind the column.
    backdrop_->setGeometry(rect());
    backdrop_->lower();
  }
  // The new width may cross the limit that build() checks.
  setState();
}

}  // namespace Ostrel
