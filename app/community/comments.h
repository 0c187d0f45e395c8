#pragma once
// The comments of one movie or channel, newest first, with "Add Comment" for content
// that accepts comments. The list is read again each time the screen is back in front
// (after the entry form or the log-in closes).
//
//   navigator->push(vireo::make<Comments>(id, comment, title, image, type));
//     id      the poster's or channel's id
//     comment the content's comment flag: whether "Add Comment" is offered
//     title   shown at the left
//     image   the picture shown blurred behind the list (http or https address)
//     type    "channel" for a live channel, anything else ("movie") for a poster
#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

#include <vireo/newest.h>
#include <vireo/step.h>

#include "model/comment.h"
#include "community/community_list.h"
#include "community/community_page.h"

class QLabel;

class Comments : public vireo::Screen {
 public:
  Comments() = default;
  Comments(int id, bool comment, QString title, QString image, QString type)
      : id(id), comment(comment), title(std::move(title)), image(std::move(image)), type(std::move(type)) {}
  int id = 0;
  bool comment = false;
  QString title;
  QString image;
  QString type;
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Comments"); }
};

// One comment: avatar, author, date, and the text (or the admin's notice when hidden).
class CommentWidget : public community::CommunityRow {
  Q_OBJECT
 public:
  explicit CommentWidget(QWidget* parent = nullptr);
  void set(bool selected, const Comment& comment);
  // The text shown under the header.
  QString text() const;
  // Height of the row for `comment` at `width`.
  static int heightFor(const Comment& comment, int width);

 private:
  QLabel* text_;
};

class CommentsState : public community::CommunityListState {
  Q_OBJECT
 public:
  CommentsState();

  QList<Comment> comments;
  int focusColumn = 0;  // -1 "Add Comment", 0 the list

  vireo::Step<> _getList();
  QCoro::Task<void> goToComment();

  QString countText() const override;
  QWidget* addButton() const { return addButton_; }

 protected:
  void initState() override;
  void build() override;
  void onResume() override;
  int rowCount() const override { return static_cast<int>(comments.size()); }

 private:
  bool handleKey(const vireo::KeyEvent& k);
  void layoutButton();
  vireo::NewestAnswer loads_;
  QWidget* addButton_ = nullptr;
};
