#pragma once
// A screen is a pair: the Screen holds the arguments it was opened with, the State
// holds everything that changes and refreshes its view from its fields ("build").
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "vireo/keys.h"

namespace vireo {

class Navigator;
class State;
struct Route;

class Screen {
 public:
  virtual ~Screen() = default;
  virtual State* createState() const = 0;
  // Class name for traces and tests ("Korvane::Home").
  virtual QString typeName() const = 0;
};

class State : public QWidget {
  Q_OBJECT
 public:
  State();
  ~State() override;

  bool mounted() const { return mounted_; }
  // It was mounted and has been unmounted: its timers no longer start.
  bool closed() const { return closed_; }
  const Screen& screen() const { return *screen_; }
  template <class S>
  const S& widget() const {
    return static_cast<const S&>(*screen_);
  }
  Navigator* navigator() const;
  Route* route() const { return route_; }

  // Runs `change` and rebuilds the view once the current event has been handled;
  // several calls in a row rebuild once. Does nothing after dispose.
  void setState(const std::function<void()>& change = {});
  // Rebuilds at once if a rebuild is pending (tests, and before reading the view).
  void flushBuild();
  // Runs `fn` once after the next frame, if the screen is still mounted then.
  void afterFrame(std::function<void()> fn);
  int buildCount() const { return builds_; }

  // Resume hooks: another route covered or uncovered this one; the app went to or
  // came back from the background.
  virtual void onCovered() {}
  virtual void onUncovered() {}
  virtual void onAppPaused() {}
  virtual void onAppResumed() {}
  // Back interception: return false to keep the route (the state then acts itself).
  virtual bool onWillPop() { return true; }

 protected:
  // Start-up step, once, after the state was placed on the navigator.
  virtual void initState() {}
  // Refreshes the view from the fields.
  virtual void build() {}
  // Releases controllers, nodes and players; runs once, before the widget goes.
  virtual void dispose() {}

 private:
  friend class Navigator;
  void mount(Navigator* nav, Route* route, std::shared_ptr<const Screen> screen);
  void unmount();
  std::shared_ptr<const Screen> screen_;
  QPointer<Navigator> navigator_;
  Route* route_ = nullptr;
  bool mounted_ = false;
  bool closed_ = false;
  bool buildPending_ = false;
  int builds_ = 0;
};

// Builds a screen from its constructor arguments: make<Korvane::Home>(color).
template <class S, class... A>
std::shared_ptr<const Screen> make(A&&... args) {
  return std::make_shared<const S>(std::forward<A>(args)...);
}

}  // namespace vireo
