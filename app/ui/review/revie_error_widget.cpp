/*
 * Fills a panel with a fixed connection error through the shared `fillCommunityPanel`, under the
 * object name `errorPanel`.
 */
#include "ui/review/revie_error_widget.h"

#include "ui/comment/comment_panels.h"

ReviewErrorWidget::ReviewErrorWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("errorPanel"));
  fillCommunityPanel(this, QStringLiteral("Something wrong !"),
                     QStringLiteral("Please check your internet connexion and try again  !"));
}
