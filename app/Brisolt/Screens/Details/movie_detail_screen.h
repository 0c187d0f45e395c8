#pragma once
// The Brisolt movie page: the cover as tall as the window, the title, the meta line, the
// description (cut at 100 characters), the genres, and "Watch Movie" in a D-pad container
// that has the focus from the first frame, so OK plays at once.
#include <vireo/screen.h>

#include "model/poster.h"
#include "player/play_rule.h"

class QScrollArea;
class QWidget;

namespace vireo {
class FocusNode;
}
namespace skin {
class DpadContainer;
}

namespace Brisolt {

class DetailsStack;

class MovieDetailScreen : public vireo::Screen {
 public:
  explicit MovieDetailScreen(Poster poster) : poster(std::move(poster)) {}
  const Poster poster;
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Brisolt::MovieDetailScreen"); }
};

class MovieDetailScreenState : public vireo::State {
  Q_OBJECT
 public:
  MovieDetailScreenState();

  bool _isExpanded = false;
  vireo::FocusNode* _watchFocusNode;
  play_rule::PlayStep playStep;

  const Poster& poster() const { return widget<MovieDetailScreen>().poster; }
  // Plays the movie: a first "youtube" or "embed" source in the browser, else the player with
  // every source but the "youtube" ones; nothing while a play of this page is under way.
  void helllo();
  void toggleExpanded();
  void onUncovered() override { playStep.uncovered(); }

  DetailsStack* stack() const { return stack_; }
  // The scroll view the stack lies in, under the bar.
  QScrollArea* scrollView() const { return scroll_; }
  skin::DpadContainer* watch() const { return watch_; }
  QWidget* backButton() const { return back_; }

 protected:
  void initState() override;
  void build() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  QWidget* back_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  DetailsStack* stack_ = nullptr;
  skin::DpadContainer* watch_ = nullptr;
};

}  // namespace Brisolt
