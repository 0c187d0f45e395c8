#pragma once
// Korvane search: the shared search with the Korvane values.
#include "Korvane/Screens/skin.h"
#include "skin/search_screen.h"

namespace Korvane {

class Search : public skin::SearchScreen {
 public:
  explicit Search(QColor color) : skin::SearchScreen(skinParams(), color) {}
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Korvane::Search"); }
};

class SearchState : public skin::SearchState {
  Q_OBJECT
};

}  // namespace Korvane
