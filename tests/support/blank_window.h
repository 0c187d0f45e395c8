#pragma once
// A shown navigator over a blank home: pages pushed by a test sit on top of it, and a page
// that closes or replaces itself shows up as "Blank" again.
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include <vireo/navigator.h>
#include <vireo/screen.h>

namespace testenv {

class Blank : public vireo::Screen {
 public:
  vireo::State* createState() const override { return new vireo::State(); }
  QString typeName() const override { return QStringLiteral("Blank"); }
};

struct BlankWindow {
  QWidget view;
  vireo::Navigator* nav;
  explicit BlankWindow(QSize size = {1280, 720}) {
    view.resize(size);
    auto* layout = new QVBoxLayout(&view);
    layout->setContentsMargins(0, 0, 0, 0);
    nav = new vireo::Navigator(&view);
    layout->addWidget(nav);
    view.show();
    // The window takes the foreground before any page is pushed: a page made before would
    // see the application come to the foreground and load a second time.
    (void)QTest::qWaitForWindowActive(&view);
    nav->setHome(std::make_shared<Blank>());
  }
  QString topName() const { return nav->topRoute() ? nav->topRoute()->screen->typeName() : QString(); }
};

}  // namespace testenv
