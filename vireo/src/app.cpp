/*
 * Builds the window on first use, or strips the one already there of its navigator and layout,
 * then puts a new navigator into it and hands that back.
 */
#include "vireo/app.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "vireo/frames.h"

namespace vireo {
namespace {
QPointer<QWidget> gView;

// Holds the observers for as long as the navigator lives.
class Shell : public QObject {
 public:
  explicit Shell(QObject* parent, std::vector<NavigatorObserver*> obs)
      : QObject(parent), observers(std::move(obs)) {}
  ~Shell() override {
    for (auto* o : observers) delete o;
  }
  std::vector<NavigatorObserver*> observers;
};
}  // namespace

QWidget* engineView() { return gView; }
void setEngineView(QWidget* view) { gView = view; }

Navigator* runApp(AppConfig config) {
  QWidget* view = gView;
  if (!view) {
    view = new QWidget();
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->resize(1280, 720);
    gView = view;
  }
  if (auto* old = view->findChild<Navigator*>(QString(), Qt::FindDirectChildrenOnly)) delete old;
  // A widget holds one layout at a time, so the old one must go before the new one is made for the
  // same view.
  delete view->layout();
  auto* layout = new QVBoxLayout(view);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* nav = new Navigator(view);
  layout->addWidget(nav);
  // As a child of the navigator, the shell deletes the observers only after the body of the
  // navigator's own destructor has run.
  new Shell(nav, config.observers);
  for (auto* o : config.observers) nav->addObserver(o);
  nav->setRoutes(std::move(config.routes));
  nav->resize(view->size());
  nav->setHome(std::move(config.home));
  Frames::schedule();
  return nav;
}

}  // namespace vireo
