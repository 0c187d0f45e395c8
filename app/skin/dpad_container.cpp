/*
 * Turns activation keys and taps on a focusable box into one stored action. A key press goes
 * through click, which prints a line first, while a tap runs the action directly; both do nothing
 * more when no action is set. Focus changes repaint the box and are then passed to the page's
 * callback.
 */
#include "skin/dpad_container.h"

#include <QKeyEvent>
#include <QVBoxLayout>

#include <vireo/keys.h>
#include <vireo/print.h>

namespace skin {

DpadContainer::DpadContainer(QWidget* parent, vireo::FocusNode* node) : vireo::Focus(parent, node) {
  setCursor(Qt::PointingHandCursor);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Ties the box to its content's size hint, so the content alone decides how large it is.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  setOnTap([this] {
    if (onClick_) onClick_();
  });
  connect(this->node(), &vireo::FocusNode::focusChanged, this, [this](bool in) {
    update();
    if (onFocusChange_) onFocusChange_(in);
  });
}

void DpadContainer::setContent(QWidget* content) {
  if (content_) {
    layout()->removeWidget(content_);
    // Deferred deletion lets the content be replaced even while one of its own events is running.
    content_->deleteLater();
  }
  content_ = content;
  if (!content_) return;
  content_->setParent(this);
  content_->setAttribute(Qt::WA_TransparentForMouseEvents);
  content_->setFocusPolicy(Qt::NoFocus);
  layout()->addWidget(content_);
  content_->show();
}

void DpadContainer::click() {
  vireo::print(QStringLiteral("Clicked"));
  if (onClick_) onClick_();
}

void DpadContainer::keyPressEvent(QKeyEvent* e) {
  const vireo::KeyEvent k = vireo::KeyEvent::fromQt(*e, true);
  if (k.isActivate()) {
    // A held key clicks once: the repeats are the container's and do nothing.
    if (!k.isRepeat) click();
    e->accept();
    return;
  }
  vireo::Focus::keyPressEvent(e);
}

}  // namespace skin
