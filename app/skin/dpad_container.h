#pragma once
// A focusable box around one piece of content (a painted Watch button, say) that the remote
// "clicks": Enter/Return, keypad Enter and Select each print "Clicked" and run the action, and
// a tap runs it too. A key held down clicks once; its repeats are swallowed. Arrows and every
// other key go on to the enclosing focus elements, so the page's traversal still moves away.
#include <functional>

#include <vireo/focus.h>

namespace skin {

class DpadContainer : public vireo::Focus {
  Q_OBJECT
 public:
  // `node` given: the page's node for the container (it stays the page's).
  explicit DpadContainer(QWidget* parent, vireo::FocusNode* node = nullptr);

  // Takes `content` as the one child, sized to it. The content gets no pointer events: a tap
  // anywhere on the box is the container's.
  void setContent(QWidget* content);
  QWidget* content() const { return content_; }

  void setOnClick(std::function<void()> action) { onClick_ = std::move(action); }
  // Told when the focus enters or leaves (a page rebuilds its look from it).
  void setOnFocusChange(std::function<void(bool)> fn) { onFocusChange_ = std::move(fn); }

  // What an activation key does: the line, then the action.
  void click();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QWidget* content_ = nullptr;
  std::function<void()> onClick_;
  std::function<void(bool)> onFocusChange_;
};

}  // namespace skin
