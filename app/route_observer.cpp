/*
 * Puts off the search for focus nodes to a post-frame callback after the push, then files them
 * under the route's name.
 */
#include "route_observer.h"

#include <vireo/frames.h>

#include "remote_navigation.h"

void RemoteRouteObserver::didPush(vireo::Route* route, vireo::Route*) {
  // Creates the registry on the first push, even of a route skipped below, so exists() is true
  // from then on.
  RemoteNavigation::instance();
  _autoRegisterFocusNodes(route);
}

void RemoteRouteObserver::_autoRegisterFocusNodes(vireo::Route* route) {
  if (!route || !route->isPageRoute || route->name.isEmpty()) return;
  const QString name = route->name;
  QPointer<vireo::Navigator> nav(navigator);
  QPointer<vireo::State> page(route->state);
  // The callback keeps the serial instead of the route pointer, which could dangle if the route is
  // gone by then.
  const int serial = route->serial;
  vireo::Frames::addPostFrameCallback(
      [nav, page, name, serial] {
        // The route must still be on a live navigator.
        if (!nav || !page) return;
        bool onNavigator = false;
        for (auto* r : nav->routes())
          if (r->serial == serial) onNavigator = true;
        if (!onNavigator) return;
        RemoteNavigation::instance().registerPageFocusNodes(name, _findAllFocusNodes(nav));
      },
      nav);
}

QList<vireo::FocusNode*> _findAllFocusNodes(QWidget* element) { return vireo::findAllFocusNodes(element); }
