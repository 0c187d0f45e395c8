#pragma once
// One actor's page: a blurred picture behind, the header with picture, name, kind, birth,
// height and biography, and the filmography, whose titles open their classic pages.
#include <QColor>
#include <QList>
#include <qcoro/qcorotask.h>

#include <vireo/focus.h>
#include <vireo/item_scroll.h>
#include <vireo/screen.h>
#include <vireo/step.h>

#include "model/actor.h"
#include "model/poster.h"

class QLabel;
class MoviesWidget;
class RelatedLoadingWidget;
namespace vireo {
class AnimatedValue;
class NetworkImage;
class BlurredImage;
}  // namespace vireo
namespace detail {
class DetailRows;
}

class ActorDetail : public vireo::Screen {
 public:
  ActorDetail(Actor actor, QColor color) : actor(std::move(actor)), color(color) {}
  const Actor actor;
  const QColor color;
  // The address of the large picture: the thumbnail folder taken out.
  static QString largeImage(const QString& image);
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("ActorDetail"); }
};

class ActorDetailState : public vireo::State {
  Q_OBJECT
 public:
  int focusedColumn = 0;
  int focusedRow = 1;
  vireo::FocusNode* focusNode = nullptr;
  vireo::AnimatedValue* scrollControllerY = nullptr;
  vireo::ItemScrollController* filmographyScrollController = nullptr;
  bool loading = true;
  QList<Poster> posters;

  bool handleKey(const vireo::KeyEvent& key);
  void _goToMovieDetail();
  // Row `index` of the page to the top; poster `index` to 4 % of the filmography row.
  void _scrollToIndexY(int index);
  void _scrollToIndexMovie(int index);

  vireo::BlurredImage* backdrop() const { return backdrop_; }
  vireo::NetworkImage* picture() const { return picture_; }
  MoviesWidget* filmography() const { return filmography_; }
  RelatedLoadingWidget* placeholder() const { return placeholder_; }
  QLabel* nameLabel() const { return name_; }
  QLabel* lineLabel() const { return line_; }

 protected:
  void initState() override;
  void build() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  vireo::Step<> _getMoviesList();

  vireo::Focus* listener_ = nullptr;
  vireo::BlurredImage* backdrop_ = nullptr;
  detail::DetailRows* rows_ = nullptr;
  QWidget* header_ = nullptr;
  vireo::NetworkImage* picture_ = nullptr;
  QLabel* name_ = nullptr;
  QLabel* line_ = nullptr;
  MoviesWidget* filmography_ = nullptr;
  RelatedLoadingWidget* placeholder_ = nullptr;
};
