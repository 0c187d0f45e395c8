#pragma once
// The activation keys on a page's Watch box: each of Return, keypad Enter and Select (also as
// X11 delivers it, an unknown key with the keysym) prints "Clicked" once and opens one player,
// and a key held down does the same, whatever its repeats.
#include <gtest/gtest.h>

#include <QWidget>
#include <functional>

#include <vireo/navigator.h>
#include <vireo/print.h>

#include "key_hold.h"
#include "test_env.h"

namespace skintest {

inline int playersOn(const vireo::Navigator& nav) {
  int n = 0;
  for (vireo::Route* r : nav.routes())
    if (r->screen->typeName() == QLatin1String("VideoPlayer2")) ++n;
  return n;
}

// `open` puts a fresh page on `nav` and returns once its Watch box holds the focus.
inline void expectEachActivationKeyPlaysOnce(vireo::Navigator& nav, const std::function<bool()>& open) {
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    quint32 keysym;
    bool held;
  };
  const std::vector<Case> cases = {
      {"Return", Qt::Key_Return, {}, 0, false},
      {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, 0, false},
      {"Select", Qt::Key_Select, {}, 0, false},
      {"Select under X11", Qt::Key_unknown, {}, 0xff60, false},
      {"Return held", Qt::Key_Return, {}, 0, true},
      {"Select held", Qt::Key_Select, {}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(open());
    vireo::PrintCapture printed;
    if (c.held)
      testenv::holdKey(c.key, 400, [&] { return static_cast<QWidget*>(&nav); });
    else
      testenv::pressKey(&nav, c.key, c.mods, false, c.keysym);
    EXPECT_EQ(playersOn(nav), 1);
    EXPECT_EQ(printed.lines().count(QStringLiteral("Clicked")), 1);
    EXPECT_EQ(nav.topRoute()->screen->typeName(), QStringLiteral("VideoPlayer2"));
  }
}

}  // namespace skintest
