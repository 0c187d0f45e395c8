#pragma once
// The classic search: a field whose every edit asks the content server, one row "Films
// and TV series" of what came back, and a summary of one poster above it over that
// poster's cover. Pushed by the classic home, its bar and the grids; Back pops it.
#include <QColor>
#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

#include <vireo/focus.h>
#include <vireo/item_scroll.h>
#include <vireo/screen.h>

#include "skin/search_logic.h"
#include "skin/search_state_base.h"

class FocusBackground;
class MovieShortDetailWidget;
class MoviesWidget;
namespace vireo {
class TextField;
class AnimatedValue;
}  // namespace vireo
namespace skin {
class EmptyPanel;
class TryAgainPanel;
class UpArrow;
}  // namespace skin

class Search : public vireo::Screen {
 public:
  explicit Search(QColor color) : color(color) {}
  const QColor color;
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Search"); }
};

class SearchState : public skin::SearchStateBase {
  Q_OBJECT
 public:
  static constexpr int kMoveMs = 200;

  SearchState();
  ~SearchState() override;

  const skin::SkinParams& searchParams() const override;
  QColor color() const { return widget<Search>().color; }

  vireo::FocusNode* keyFocusNode;
  std::optional<Poster> selectedPoster;

  void onTextChanged(const QString& text) override;
  void _goToMovieDetail() override;

  FocusBackground* background() const { return background_; }
  MovieShortDetailWidget* summary() const { return summary_; }
  skin::TryAgainPanel* _tryAgainWidget() const { return tryAgain_; }
  skin::EmptyPanel* _emptyWidget() const { return empty_; }
  skin::UpArrow* upArrow() const { return upArrow_; }
  MoviesWidget* resultRowAt(int row) const;

 protected:
  void initState() override;
  void build() override;
  void resizeEvent(QResizeEvent* e) override;
  void resultsArrived() override;
  void keyHandled() override;

 private:
  void makeViews();
  void layoutViews();

  vireo::Focus* listener_ = nullptr;
  FocusBackground* background_ = nullptr;
  skin::UpArrow* upArrow_ = nullptr;
  skin::EmptyPanel* empty_ = nullptr;
  MovieShortDetailWidget* summary_ = nullptr;
  skin::TryAgainPanel* tryAgain_ = nullptr;
  QWidget* rowsPanel_ = nullptr;
  vireo::ItemList* list_ = nullptr;
  vireo::AnimatedValue* down_ = nullptr;  // 0 the field shown, 1 the focus below it
};
