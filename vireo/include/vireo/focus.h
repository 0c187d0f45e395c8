#pragma once
// Focus nodes and focus elements. A `Focus` is a widget that can hold the keyboard
// focus and hears the key events of everything inside it that does not handle them.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "vireo/keys.h"

namespace vireo {

class Focus;

// A handle on one place that can hold the focus. Its creator owns it; it can be
// asked for focus before it is attached to a `Focus`, and gets it once attached.
class FocusNode : public QObject {
  Q_OBJECT
 public:
  explicit FocusNode(QObject* parent = nullptr, QString debugLabel = {});
  ~FocusNode() override;

  void requestFocus();
  // True when this node or anything inside it holds the focus.
  bool hasFocus() const;
  // True when this node itself holds the focus.
  bool hasPrimaryFocus() const;
  void unfocus();

  Focus* element() const { return element_; }
  QString debugLabel() const { return label_; }

 signals:
  void focusChanged(bool hasFocus);

 private:
  friend class Focus;
  void attach(Focus* f);
  void detach(Focus* f);
  QPointer<Focus> element_;
  bool pending_ = false;
  QString label_;
};

class Focus : public QWidget {
  Q_OBJECT
 public:
  // Returns true when the event was handled; unhandled events go to the enclosing Focus.
  using KeyHandler = std::function<bool(const KeyEvent&)>;

  // `node` given: the creator's node (it stays the creator's). None: a node of its own.
  explicit Focus(QWidget* parent = nullptr, FocusNode* node = nullptr, bool autofocus = false);
  ~Focus() override;

  FocusNode* node() const { return node_; }
  // Whether the node was handed in by the creator (as opposed to made here).
  bool hasExternalNode() const { return external_; }
  // A focus scope groups nodes; it is a focus element too.
  void setScope(bool scope) { scope_ = scope; }
  bool isScope() const { return scope_; }

  void setOnKey(KeyHandler h) { onKey_ = std::move(h); }
  // Key-ups are delivered too when asked for (most screens only read key-downs).
  void setWantsKeyUp(bool w) { wantsKeyUp_ = w; }
  // Text typed while this element holds the focus, and left by its key handler, goes to
  // `field` (a text field's node): the field takes the caret and the key is typed there.
  // A form whose key listener holds the keyboard while its field looks ready loses no
  // text so. `beforeTyping` runs first (the form lights the field's row).
  void setTypingTarget(FocusNode* field, std::function<void()> beforeTyping = {});
  // Called when the pointer taps the element.
  void setOnTap(std::function<void()> tap) { onTap_ = std::move(tap); }
  bool hasOnTap() const { return static_cast<bool>(onTap_); }
  // Runs the tap action (the activation keys press a focused element as a tap would).
  void tap() {
    if (onTap_) onTap_();
  }
  // Whether a change of focus repaints the element (and all it covers). A plain element
  // draws nothing of its focus and does not; kinds of their own do unless they say their
  // look never shows it (a page that only lays out its parts, say).
  void setRepaintsOnFocus(bool repaints) { repaintsOnFocus_ = repaints; }
  bool repaintsOnFocus() const;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  bool typeIntoTarget(const QKeyEvent& e);
  FocusNode* node_;
  bool external_;
  bool scope_ = false;
  bool autofocus_ = false;
  bool wantsKeyUp_ = false;
  KeyHandler onKey_;
  std::function<void()> onTap_;
  QPointer<FocusNode> typingTarget_;
  std::function<void()> beforeTyping_;
  std::optional<bool> repaintsOnFocus_;
  friend class FocusNode;
};

// Every focus element under `root` whose node was handed in by its creator, depth
// first, a parent before its children.
QList<FocusNode*> findAllFocusNodes(QWidget* root);

}  // namespace vireo
