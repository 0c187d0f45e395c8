#pragma once
// The classic search: the shared search with the classic values (every edit asks, the
// empty text included), over the cover of one poster, whose summary stands above the
// results: the last poster of an answer until the focus picks another. Pushed by the
// classic home, its bar and the grids; Back pops it.
#include <QColor>
#include <optional>

#include "skin/search_screen.h"

class FocusBackground;
class MovieShortDetailWidget;
class MoviesWidget;

class Search : public skin::SearchScreen {
 public:
  explicit Search(QColor color);
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Search"); }
};

class SearchState : public skin::SearchState {
  Q_OBJECT
 public:
  SearchState();
  ~SearchState() override;

  // The screen's key focus, under its classic name.
  vireo::FocusNode* const keyFocusNode;
  std::optional<Poster> selectedPoster;

  void onTextChanged(const QString& text) override;
  void _goToMovieDetail() override;

  FocusBackground* background() const { return background_; }
  MovieShortDetailWidget* summary() const { return summary_; }
  skin::EmptyPanel* _emptyWidget() const;
  MoviesWidget* resultRowAt(int row) const;

 protected:
  void takeFirstFocus() override;
  void focusFieldForEnter() override { focusFieldSoon(); }
  void makeSlots(QWidget* layer) override;
  void buildSlots() override;
  void layoutSlots(double down) override;
  void resultsArrived() override;
  void keyHandled() override;

 private:
  FocusBackground* background_ = nullptr;
  MovieShortDetailWidget* summary_ = nullptr;
};
