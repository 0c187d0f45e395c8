/*
 * Holds each page's focus nodes through guarded pointers, so a lookup by route name skips nodes
 * destroyed since they were registered.
 */
#include "remote_navigation.h"

namespace {
RemoteNavigation* gInstance = nullptr;
}

RemoteNavigation& RemoteNavigation::instance() {
  if (!gInstance) gInstance = new RemoteNavigation();  // lives for the whole process
  return *gInstance;
}

bool RemoteNavigation::exists() { return gInstance != nullptr; }

void RemoteNavigation::registerPageFocusNodes(const QString& routeName,
                                              const QList<vireo::FocusNode*>& nodes) {
  QList<QPointer<vireo::FocusNode>> kept;
  for (auto* n : nodes) kept.append(n);
  pages_.insert(routeName, kept);
  // An empty list still replaces the page's earlier entry; returning here only keeps first() from
  // being called on it.
  if (nodes.isEmpty()) return;
  for (auto* n : nodes)
    if (n && n->hasFocus()) return;
  nodes.first()->requestFocus();
}

QList<vireo::FocusNode*> RemoteNavigation::nodesFor(const QString& routeName) const {
  QList<vireo::FocusNode*> out;
  for (const auto& p : pages_.value(routeName))
    if (p) out.append(p.data());
  return out;
}
