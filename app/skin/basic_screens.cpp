/*
 * Keeps the picture, title and lines from the constructor until initState creates a PlainPage
 * without margins and fills it; page() is null before that.
 */
#include "skin/basic_screens.h"

#include <QVBoxLayout>

#include <vireo/navigator.h>

#include "skin/plain_page.h"

namespace skin {

BasicPageState::BasicPageState(QString image, QString title, QStringList lines)
    : image_(std::move(image)), title_(std::move(title)), lines_(std::move(lines)) {}

void BasicPageState::initState() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  page_ = new PlainPage(this);
  page_->setContent(image_, title_, lines_);
  layout->addWidget(page_);
}

}  // namespace skin
