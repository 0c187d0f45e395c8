/*
 * Opens a page for one channel, using only the data it was given. The screen object holds the
 * channel and its joined category ids, and the state reads the channel from there once, in
 * initState.
 */
#include "ui/channel/channel_detail.h"

#include <QVBoxLayout>

#include <vireo/print.h>

#include "skin/plain_page.h"

QString ChannelDetail::categoriesIdsOf(const Channel& channel) {
  QStringList ids;
  // A category without an id keeps its place as the word null: ids 3, none and 7 give "3,null,7".
  // No categories give an empty string.
  for (const Category& c : channel.categories) ids.append(c.id ? QString::number(*c.id) : QStringLiteral("null"));
  return ids.join(QLatin1Char(','));
}

// channel is declared before categoriesIds, so the ids are built from the member already filled; c
// has been moved from by then.
ChannelDetail::ChannelDetail(Channel c) : channel(std::move(c)), categoriesIds(categoriesIdsOf(channel)) {
  vireo::print(categoriesIds);
}

vireo::State* ChannelDetail::createState() const { return new ChannelDetailState(); }

void ChannelDetailState::initState() {
  const Channel& channel = widget<ChannelDetail>().channel;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* page = new skin::PlainPage(this);
  QStringList lines;
  if (channel.classification) lines.append(*channel.classification);
  if (!channel.description.isEmpty()) lines.append(channel.description);
  page->setContent(channel.image.value_or(QString()), channel.title.value_or(QString()), lines);
  layout->addWidget(page);
}
