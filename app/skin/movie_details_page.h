#pragma once
// The movie page that two skins share: the cover behind the whole page, the title, the meta
// line, the description and the cast line (one expand flag for both), the fixed subtitle and
// audio lines, and "Watch Movie" in a D-pad container. A first "youtube" or "embed" source
// opens in the browser; anything else plays in the player. A skin binds it by naming it:
//   namespace Ostrel { class MovieDetailsScreen : public skin::MovieDetailsPage { ... }; }
#include <QList>
#include <qcoro/qcorotask.h>

#include <vireo/screen.h>
#include <vireo/step.h>

#include "model/actor.h"
#include "model/poster.h"
#include "skin/skin_params.h"

class QWidget;

namespace vireo {
class FocusNode;
class ExpandableText;
}  // namespace vireo

namespace skin {

class CoverBackdrop;
class DetailsColumn;
class DpadContainer;

class MovieDetailsPage : public vireo::Screen {
 public:
  MovieDetailsPage(Poster poster, MoviePageLook look) : poster(std::move(poster)), look(look) {}
  const Poster poster;
  const MoviePageLook look;
  vireo::State* createState() const override;
  // The skin's class name.
  QString typeName() const override = 0;
};

class MovieDetailsPageState : public vireo::State {
  Q_OBJECT
 public:
  MovieDetailsPageState();

  // The cast request's outcome once it is there.
  struct CastFuture {
    bool done = false;
    QList<Actor> actors;
  };

  // One flag for the description and the cast line: a " More" under either shows both whole.
  bool _descriptionExpanded = false;
  CastFuture _castFuture;
  vireo::FocusNode* _watchFocusNode;

  const Poster& poster() const { return widget<MovieDetailsPage>().poster; }
  // The cast from the server; a failure of any kind is an empty list.
  QCoro::Task<QList<Actor>> _loadCast();
  // Plays the poster (browser or player), unless a play of this page is pending or a player
  // is open.
  void helllo();
  // A player of this page was pushed and the page has not been shown again since.
  bool playPending() const { return playPending_; }
  void onUncovered() override { playPending_ = false; }
  void toggleExpanded();
  // The cast names joined with ", ".
  QString castText() const;

  DetailsColumn* column() const { return column_; }
  DpadContainer* watch() const;
  QWidget* backButton() const { return back_; }

 protected:
  void initState() override;
  void build() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  vireo::Step<> startCast();
  bool playPending_ = false;
  QWidget* appBar_ = nullptr;
  QWidget* back_ = nullptr;
  QWidget* body_ = nullptr;
  CoverBackdrop* backdrop_ = nullptr;
  DetailsColumn* column_ = nullptr;
};

}  // namespace skin
