#pragma once
// After each push of a named page, registers the focus nodes on the navigator with
// RemoteNavigation so that a remote can act on the page at once.
#include <vireo/focus.h>
#include <vireo/navigator.h>

class RemoteRouteObserver : public vireo::NavigatorObserver {
 public:
  void didPush(vireo::Route* route, vireo::Route* previousRoute) override;

 private:
  void _autoRegisterFocusNodes(vireo::Route* route);
};

QList<vireo::FocusNode*> _findAllFocusNodes(QWidget* element);
