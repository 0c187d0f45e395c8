#pragma once
// The application shell: a navigator with a home page, named routes and observers,
// shown in the engine's view.
#include <QHash>
#include <memory>
#include <vector>

#include "vireo/navigator.h"

namespace vireo {

struct AppConfig {
  std::shared_ptr<const Screen> home;
  QHash<QString, Navigator::RouteBuilder> routes;
  std::vector<NavigatorObserver*> observers;  // kept for the life of the navigator
  bool debugBanner = false;
};

// Places the shell in the engine's view (a new 1280x720 window when the engine was not
// started by a host, as in tests) and shows the home page. Returns the navigator.
Navigator* runApp(AppConfig config);

// The window the engine draws into, if any.
QWidget* engineView();
void setEngineView(QWidget* view);

}  // namespace vireo
