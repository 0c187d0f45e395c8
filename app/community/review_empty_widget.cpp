/*
 * Names the widget and has fillCommunityPanel add a heading and an invitation to write.
 */
#include "community/review_empty_widget.h"

#include "community/comment_panels.h"

ReviewEmptyWidget::ReviewEmptyWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("emptyPanel"));
  fillCommunityPanel(this, QStringLiteral("Empty list!!"), QStringLiteral("There are no comments yet, Be the first"));
}
