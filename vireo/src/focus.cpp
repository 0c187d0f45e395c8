#include "vireo/focus.h"

#include <typeinfo>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <memory>

#include "vireo/traversal.h"

namespace vireo {

FocusNode::FocusNode(QObject* parent, QString debugLabel)
    : QObject(parent), label_(std::move(debugLabel)) {}

FocusNode::~FocusNode() {
  if (element_ && element_->node_ == this) element_->node_ = nullptr;
}

void FocusNode::attach(Focus* f) {
  element_ = f;
  if (pending_) {
    pending_ = false;
    requestFocus();
  }
}

void FocusNode::detach(Focus* f) {
  if (element_ == f) element_ = nullptr;
}

void FocusNode::requestFocus() {
  if (!element_) {
    pending_ = true;
    return;
  }
  // A hidden element cannot hold the focus yet; it takes it when shown.
  if (!element_->isVisible()) {
    pending_ = true;
    return;
  }
  element_->setFocus(Qt::OtherFocusReason);
}

bool FocusNode::hasFocus() const {
  if (!element_) return false;
  QWidget* f = currentFocusWidget(element_);
  return f && (f == element_ || element_->isAncestorOf(f));
}

bool FocusNode::hasPrimaryFocus() const {
  if (!element_) return false;
  QWidget* f = currentFocusWidget(element_);
  // An element that hands its focus to a proxy (a text field's editor) holds it there.
  return f && (f == element_ || f == element_->focusProxy());
}

void FocusNode::unfocus() {
  pending_ = false;
  if (element_ && hasFocus()) element_->clearFocus();
}

Focus::Focus(QWidget* parent, FocusNode* node, bool autofocus)
    : QWidget(parent), node_(node), external_(node != nullptr), autofocus_(autofocus) {
  if (!node_) node_ = new FocusNode(this);
  setFocusPolicy(Qt::StrongFocus);
  node_->attach(this);
}

Focus::~Focus() {
  if (node_) node_->detach(this);
}

void Focus::keyPressEvent(QKeyEvent* e) {
  const KeyEvent k = KeyEvent::fromQt(*e, true);
  if ((onKey_ && onKey_(k)) || typeIntoTarget(*e)) {
    e->accept();
    return;
  }
  e->ignore();  // on to the enclosing element
}

void Focus::setTypingTarget(FocusNode* field, std::function<void()> beforeTyping) {
  typingTarget_ = field;
  beforeTyping_ = std::move(beforeTyping);
}

namespace {
// Characters to type, not a shortcut or a control key (Enter, Backspace, Escape, Tab).
bool typesText(const QKeyEvent& e) {
  if (e.text().isEmpty() || (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
    return false;
  for (const QChar c : e.text())
    if (!c.isPrint() && !c.isSurrogate()) return false;
  return true;
}
}  // namespace

bool Focus::typeIntoTarget(const QKeyEvent& e) {
  FocusNode* field = typingTarget_;
  Focus* element = field ? field->element() : nullptr;
  // Already there: the field left the key, and it stops here.
  if (!element || field->hasFocus() || !element->isVisible() || !element->isEnabled() || !typesText(e))
    return false;
  if (beforeTyping_) beforeTyping_();
  field->requestFocus();
  QWidget* now = currentFocusWidget(element);
  if (!field->hasFocus() || !now) return false;
  std::unique_ptr<QKeyEvent> copy(e.clone());
  QCoreApplication::sendEvent(now, copy.get());
  return true;
}

void Focus::keyReleaseEvent(QKeyEvent* e) {
  if (wantsKeyUp_ && onKey_ && onKey_(KeyEvent::fromQt(*e, false))) {
    e->accept();
    return;
  }
  e->ignore();
}

// A plain focus element draws nothing of its own, so its focus changes no pixel; the
// repaint QWidget asks for on each change would repaint all it covers, often the whole
// screen (the start screen's first frame was painted twice for it).
bool Focus::repaintsOnFocus() const { return repaintsOnFocus_.value_or(typeid(*this) != typeid(Focus)); }

void Focus::focusInEvent(QFocusEvent* e) {
  if (repaintsOnFocus()) QWidget::focusInEvent(e);
  if (node_) emit node_->focusChanged(true);
}

void Focus::focusOutEvent(QFocusEvent* e) {
  if (repaintsOnFocus()) QWidget::focusOutEvent(e);
  if (node_) emit node_->focusChanged(false);
}

void Focus::mouseReleaseEvent(QMouseEvent* e) {
  if (onTap_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
    onTap_();
    e->accept();
    return;
  }
  QWidget::mouseReleaseEvent(e);
}

void Focus::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (node_ && (node_->pending_ || autofocus_)) {
    node_->pending_ = false;
    autofocus_ = false;
    setFocus(Qt::OtherFocusReason);
  }
}

static void collect(QWidget* w, QList<FocusNode*>& out) {
  for (QObject* child : w->children()) {
    auto* cw = qobject_cast<QWidget*>(child);
    if (!cw) continue;
    if (auto* f = qobject_cast<Focus*>(cw)) {
      if (f->hasExternalNode() && f->node()) out.append(f->node());
    }
    collect(cw, out);
  }
}

QList<FocusNode*> findAllFocusNodes(QWidget* root) {
  QList<FocusNode*> out;
  if (root) collect(root, out);
  return out;
}

}  // namespace vireo
