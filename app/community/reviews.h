#pragma once
// The rated reviews of one movie or channel, newest first, loaded once when the screen
// opens. Reviews are written in ReviewAdd, which the detail pages open themselves.
//
//   navigator->push(vireo::make<Reviews>(id, title, image, type));
//     id    the poster's or channel's id
//     title shown at the left
//     image the picture shown blurred behind the list (http or https address)
//     type  "channel" for a live channel, anything else ("movie") for a poster
#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

#include <vireo/screen.h>
#include <vireo/step.h>

#include "model/comment.h"
#include "community/community_list.h"


class Reviews : public vireo::Screen {
 public:
  Reviews() = default;
  Reviews(int id, QString title, QString image, QString type)
      : id(id), title(std::move(title)), image(std::move(image)), type(std::move(type)) {}
  int id = 0;
  QString title;
  QString image;
  QString type;
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Reviews"); }
};

// Loaded once: it does not read the list again when it is back in front.
class ReviewsState : public community::CommunityListState {
  Q_OBJECT
 public:
  ReviewsState();

  QList<Review> reviews;

  vireo::Step<> _getList();
  QString countText() const override;

 protected:
  void initState() override;
  int rowCount() const override { return static_cast<int>(reviews.size()); }

 private:
  bool handleKey(const vireo::KeyEvent& k);
};
