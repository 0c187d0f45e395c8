/*
 * Builds the placeholder panels out of one shared layout, so the empty and error versions differ
 * only in their words and object name. The stretches above and below keep the content vertically
 * centred.
 */
#include "community/comment_panels.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <vireo/label.h>
#include <vireo/paint.h>

namespace {

constexpr char32_t kSpeakerNotesOff = 0xe92a;

class PanelIcon : public QWidget {
 public:
  explicit PanelIcon(QWidget* parent) : QWidget(parent) { setFixedSize(90, 90); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    vireo::paintIcon(p, QRectF(rect()), kSpeakerNotesOff, QColor(255, 255, 255, 200));
  }
};

}  // namespace

// The panel must not have a layout yet, since a Qt widget takes only one. The icon and labels
// become its children and are deleted with it.
void fillCommunityPanel(QWidget* panel, const QString& title, const QString& line) {
  auto* l = new QVBoxLayout(panel);
  l->addStretch(1);
  l->addWidget(new PanelIcon(panel), 0, Qt::AlignHCenter);
  QLabel* t = vireo::plainLabel(title, panel);
  t->setObjectName(QStringLiteral("panelTitle"));
  t->setStyleSheet(QStringLiteral("color: white; font-size: 18px; font-weight: 800;"));
  l->addWidget(t, 0, Qt::AlignHCenter);
  QLabel* s = vireo::plainLabel(line, panel);
  s->setObjectName(QStringLiteral("panelLine"));
  s->setWordWrap(true);
  s->setAlignment(Qt::AlignHCenter);
  s->setStyleSheet(QStringLiteral("color: rgba(255,255,255,170); font-size: 12px;"));
  // Added without a layout alignment so that the label gets the panel's full width to wrap in; its
  // own alignment centres the text.
  l->addWidget(s);
  l->addStretch(1);
}

CommentEmptyWidget::CommentEmptyWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("emptyPanel"));
  fillCommunityPanel(this, QStringLiteral("Empty list!!"), QStringLiteral("There are no content yet here ..."));
}

CommentErrorWidget::CommentErrorWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("errorPanel"));
  fillCommunityPanel(this, QStringLiteral("Something wrong !"), QStringLiteral("Please check your internet connexion and try again  !"));
}
