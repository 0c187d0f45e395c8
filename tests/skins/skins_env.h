#pragma once
// What the skin tests share: a fixture server with the demo catalogue on 127.0.0.1, a
// fresh preferences store pointing at it, and a navigator in a 1280 x 720 window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>

#include <vireo/curves.h>
#include <vireo/navigator.h>
#include <vireo/preferences.h>

#include "fixture_server.h"
#include "test_env.h"

namespace skintest {

fixture::Server& server();

// A home screen opened on a navigator of its own; the server's answers are reset.
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Sends a key to whatever holds the keyboard focus in the window.
  void press(int qtKey);
  // The state of the top route as T, or nullptr.
  template <class T>
  T* top() const {
    return nav && nav->topState() ? dynamic_cast<T*>(nav->topState()) : nullptr;
  }
  QString topType() const;
  vireo::Transition topTransition() const;

  std::unique_ptr<vireo::Navigator> nav;
};

// The stored continue-watching list as text.
void storeContinueWatching(const QString& key, const QString& json);

}  // namespace skintest
