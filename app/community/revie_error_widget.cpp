/*
 * The constructor does all the work: it names the widget and has fillCommunityPanel add both
 * texts.
 */
#include "community/revie_error_widget.h"

#include "community/comment_panels.h"

ReviewErrorWidget::ReviewErrorWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("errorPanel"));
  fillCommunityPanel(this, QStringLiteral("Something wrong !"),
                     QStringLiteral("Please check your internet connexion and try again  !"));
}
