#pragma once
// Ostrel search: the shared search with the Ostrel values.
#include "Ostrel/Screens/skin.h"
#include "skin/search_screen.h"

namespace Ostrel {

class Search : public skin::SearchScreen {
 public:
  explicit Search(QColor color) : skin::SearchScreen(skinParams(), color) {}
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Ostrel::Search"); }
};

class SearchState : public skin::SearchState {
  Q_OBJECT
};

}  // namespace Ostrel
