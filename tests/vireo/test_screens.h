#pragma once
// Small screens for engine tests: each state reports what happened to it.
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include <vireo/focus.h>
#include <vireo/navigator.h>
#include <vireo/screen.h>

namespace vtest {

// Shared record of what the states of one test did.
struct Journal {
  QStringList events;  // "init A", "dispose A", "willPop A", ...
  int count(const QString& e) const { return static_cast<int>(events.count(e)); }
};

class ProbeState;

class ProbeScreen : public vireo::Screen {
 public:
  ProbeScreen(QString name, std::shared_ptr<Journal> journal) : name(std::move(name)), journal(std::move(journal)) {}
  QString name;
  std::shared_ptr<Journal> journal;
  bool allowPop = true;
  bool withFocus = true;  // one Focus with a node of the state's own, holding the focus
  std::function<void(ProbeState*)> onInit;
  vireo::State* createState() const override;
  QString typeName() const override { return name; }
};

class ProbeState : public vireo::State {
 public:
  const ProbeScreen& probe() const { return widget<ProbeScreen>(); }
  vireo::Focus* focus = nullptr;
  vireo::FocusNode* node = nullptr;
  int value = 0;
  bool onWillPop() override {
    probe().journal->events.append(QStringLiteral("willPop ") + probe().name);
    return probe().allowPop;
  }

 protected:
  void initState() override {
    probe().journal->events.append(QStringLiteral("init ") + probe().name);
    auto* layout = new QVBoxLayout(this);
    if (probe().withFocus) {
      node = new vireo::FocusNode(this, probe().name);
      focus = new vireo::Focus(this, node);
      layout->addWidget(focus);
      node->requestFocus();
    }
    if (probe().onInit) probe().onInit(this);
  }
  void dispose() override { probe().journal->events.append(QStringLiteral("dispose ") + probe().name); }
};

inline vireo::State* ProbeScreen::createState() const { return new ProbeState(); }

inline std::shared_ptr<ProbeScreen> probe(const QString& name, std::shared_ptr<Journal> journal) {
  return std::make_shared<ProbeScreen>(name, std::move(journal));
}

// A shown window with a navigator filling it.
struct Window {
  QWidget view;
  vireo::Navigator* nav;
  Window() {
    view.resize(640, 360);
    auto* layout = new QVBoxLayout(&view);
    layout->setContentsMargins(0, 0, 0, 0);
    nav = new vireo::Navigator(&view);
    layout->addWidget(nav);
    view.show();
  }
  ProbeState* top() const { return static_cast<ProbeState*>(nav->topState()); }
  QString topName() const { return nav->topRoute() ? nav->topRoute()->screen->typeName() : QString(); }
  QStringList names() const {
    QStringList out;
    for (auto* r : nav->routes()) out.append(r->screen->typeName());
    return out;
  }
};

}  // namespace vtest
