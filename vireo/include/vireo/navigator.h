#pragma once
// The stack of pages of the application: a named route table, unnamed page routes,
// push / replace / replace-all / pop, back interception and observers.
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "vireo/screen.h"

class QKeyEvent;
class QWindow;

namespace vireo {

enum class Transition {
  Default,     // the platform's page transition (a short fade in)
  ZeroLength,  // none: the page is there in the next frame
};

struct Route {
  QString name;  // empty for unnamed page routes; "/" for the initial page
  std::shared_ptr<const Screen> screen;
  Transition transition = Transition::Default;
  QPointer<State> state;
  bool isPageRoute = true;
  QPointer<QWidget> lastFocus;
  int serial = 0;
};

class Navigator;

class NavigatorObserver {
 public:
  virtual ~NavigatorObserver() = default;
  virtual void didPush(Route* route, Route* previousRoute) { (void)route; (void)previousRoute; }
  virtual void didPop(Route* route, Route* previousRoute) { (void)route; (void)previousRoute; }
  virtual void didReplace(Route* newRoute, Route* oldRoute) { (void)newRoute; (void)oldRoute; }
  virtual void didRemove(Route* route, Route* previousRoute) { (void)route; (void)previousRoute; }
  Navigator* navigator = nullptr;
};

class Navigator : public QWidget {
  Q_OBJECT
 public:
  using RouteBuilder = std::function<std::shared_ptr<const Screen>()>;

  explicit Navigator(QWidget* parent = nullptr);
  ~Navigator() override;

  // The navigator of the running application (the last one made).
  static Navigator* current();

  void setRoutes(QHash<QString, RouteBuilder> routes) { routes_ = std::move(routes); }
  void addObserver(NavigatorObserver* o);
  // Shows `home` as the only page, under the name "/".
  void setHome(std::shared_ptr<const Screen> home);

  void push(std::shared_ptr<const Screen> screen, Transition t = Transition::ZeroLength);
  bool pushNamed(const QString& name);
  void pushReplacement(std::shared_ptr<const Screen> screen, Transition t = Transition::ZeroLength);
  bool pushReplacementNamed(const QString& name);
  // Removes every route, then shows `screen`.
  void pushAndRemoveAll(std::shared_ptr<const Screen> screen, Transition t = Transition::ZeroLength);
  // Pops the top route unconditionally (when there is one below it).
  bool pop();
  // The system back action: asks the top state first; pops when it agrees.
  bool maybePop();
  // Escape, the Back key and the mouse Back button: closes an open pop-up menu or dialog
  // of the top page, else asks the top page to go (maybePop).
  void back();
  bool canPop() const { return routes_stack_.size() > 1; }

  int depth() const { return static_cast<int>(routes_stack_.size()); }
  Route* topRoute() const { return routes_stack_.empty() ? nullptr : routes_stack_.back().get(); }
  State* topState() const;
  QList<Route*> routes() const;

  // Tests can ask that default transitions finish at once.
  static void setAnimationsEnabled(bool enabled);
  // How far `page` has faded in after its push: 0 at the push, 1 once its fade is over or
  // when it had none.
  qreal fadedIn(const State* page) const;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool focusNextPrevChild(bool next) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  std::unique_ptr<Route> makeRoute(std::shared_ptr<const Screen> screen, QString name, Transition t);
  // A route for `screen` over the top one, or in its place.
  void pushRoute(std::shared_ptr<const Screen> screen, const QString& name, Transition t);
  void replaceTop(std::shared_ptr<const Screen> screen, const QString& name, Transition t);
  void mountRoute(Route* r);
  void show(Route* r, bool animate);
  void dispose(std::unique_ptr<Route> r);
  // Ends the fade under way (the page shows as it is).
  void endFade();
  std::shared_ptr<const Screen> build(const QString& name) const;
  // True when key event `e` sent to `receiver` belongs to a covered page (or to no
  // page at all); it is then given to the top page instead.
  bool redirectKey(QWidget* receiver, QKeyEvent* e);
  // True when key event `e`, as it reaches the window `w`, must go no further: a repeat
  // of a key pressed before the top route changed, or a repeat of an activation key.
  bool holdKey(QWindow* w, QKeyEvent* e);

  // A key pressed: the route on top when it went down, and when it was last let go (under
  // X11 a repeat is a release and a press with one time stamp, often unflagged).
  struct HeldKey {
    int route = 0;
    quint64 releasedAt = 0;
  };
  QHash<quint64, HeldKey> held_;

  QHash<QString, RouteBuilder> routes_;
  std::vector<std::unique_ptr<Route>> routes_stack_;
  std::vector<NavigatorObserver*> observers_;
  int serial_ = 0;
  bool redirecting_ = false;
  // The black laid over a page fading in, and that page.
  QPointer<QWidget> fadeCover_;
  QPointer<State> fading_;
};

}  // namespace vireo
