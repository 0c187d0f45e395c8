#pragma once
// Rating a movie or a channel from one to five whole stars, with an optional text; the
// form closes 3 s after the server accepted it.
//
//   navigator->push(vireo::make<ReviewAdd>(type, id, image));
//     type  "channel" for a live channel, anything else ("movie") for a poster
//     id    the poster's or channel's id
//     image the picture shown blurred behind the form (http or https address)
// Open it for a logged-in user (Login otherwise); it reads the user's id and token itself.
#include <QString>
#include <qcoro/qcorotask.h>

#include <vireo/screen.h>
#include <vireo/step.h>

#include "community/community_form.h"

namespace vireo {
class StarBar;
}

class ReviewAdd : public vireo::Screen {
 public:
  ReviewAdd() = default;
  ReviewAdd(QString type, int id, QString image) : type(std::move(type)), id(id), image(std::move(image)) {}
  QString type;
  int id = 0;
  QString image;
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("ReviewAdd"); }
};

class ReviewAddState : public community::CommunityFormState {
  Q_OBJECT
 public:
  ReviewAddState();

  int focusColumn = 0;  // on the rating row: 0 the decrease arrow, 1 the increase arrow
  int focusRow = 0;     // 0 the rating row, 1 the text field, 2 the send button
  double rating = 1.0;

  // On the rating row: one star less (column 0) or more (column 1), within 1..5.
  void _setRating();
  vireo::Step<> _addReview();

  vireo::StarBar* stars() const { return stars_; }
  QWidget* decreaseArrow() const { return decrease_; }
  QWidget* increaseArrow() const { return increase_; }
  // True while the arrow is drawn bright.
  bool arrowLit(int column) const;

 protected:
  void initState() override;
  void build() override;

 private:
  bool handleKey(const vireo::KeyEvent& k);
  void tapArrow(int column);
  // The caret sits in the field only while its row is focused.
  void placeCaret();
  vireo::StarBar* stars_ = nullptr;
  QWidget* decrease_ = nullptr;
  QWidget* increase_ = nullptr;
};
