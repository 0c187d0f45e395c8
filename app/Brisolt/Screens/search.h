#pragma once
// Brisolt search: the shared search with the Brisolt values.
#include "Brisolt/Screens/skin.h"
#include "skin/search_screen.h"

namespace Brisolt {

class Search : public skin::SearchScreen {
 public:
  explicit Search(QColor color) : skin::SearchScreen(skinParams(), color) {}
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Brisolt::Search"); }
};

class SearchState : public skin::SearchState {
  Q_OBJECT
};

}  // namespace Brisolt
