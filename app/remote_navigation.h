#pragma once
// The process-wide registry of the focus nodes of each named page.
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <vireo/focus.h>

class RemoteNavigation {
 public:
  static RemoteNavigation& instance();
  static bool exists();

  // Stores `nodes` under `routeName`, then focuses the first when none of them has it.
  void registerPageFocusNodes(const QString& routeName, const QList<vireo::FocusNode*>& nodes);
  QList<vireo::FocusNode*> nodesFor(const QString& routeName) const;

 private:
  RemoteNavigation() = default;
  QHash<QString, QList<QPointer<vireo::FocusNode>>> pages_;
};
