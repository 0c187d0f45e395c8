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

#include <vireo/resumable.h>
#include <vireo/screen.h>

#include "model/comment.h"

class QLabel;
namespace community {
class Avatar;
class CommunityPage;
}  // namespace community
namespace vireo {
class FocusNode;
class ItemList;
class ItemScrollController;
}  // namespace vireo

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
class CommentWidget : public QWidget {
  Q_OBJECT
 public:
  explicit CommentWidget(QWidget* parent = nullptr);
  void set(bool selected, const Comment& comment);
  bool selected() const { return selected_; }
  QString user() const;
  QString created() const;
  // The text shown under the header.
  QString text() const;
  // Height of the row for `comment` at `width`.
  static int heightFor(const Comment& comment, int width);

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void elideUser();
  bool selected_ = false;
  QString fullUser_;
  community::Avatar* avatar_;
  QLabel* user_;
  QLabel* created_;
  QLabel* text_;
};

class CommentsState : public vireo::ResumableState {
  Q_OBJECT
 public:
  CommentsState();

  vireo::FocusNode* focusNode;
  QList<Comment> comments;
  int focusColumn = 0;  // -1 "Add Comment", 0 the list
  int focusRow = 0;
  bool tryAgain = false;
  bool loaded = false;
  vireo::ItemScrollController* scrollController;

  QCoro::Task<void> _getList();
  void _showData();
  void _showTryAgain();
  QCoro::Task<void> goToComment();

  QString countText() const;
  QWidget* addButton() const { return addButton_; }
  vireo::ItemList* list() const { return list_; }
  QWidget* emptyPanel() const { return empty_; }
  QWidget* errorPanel() const { return errorPanel_; }
  community::CommunityPage* page() const { return page_; }

 protected:
  void initState() override;
  void build() override;
  void onResume() override;

 private:
  bool handleKey(const vireo::KeyEvent& k);
  void layoutButton();
  int generation_ = 0;
  community::CommunityPage* page_ = nullptr;
  QWidget* addButton_ = nullptr;
  QLabel* count_ = nullptr;
  vireo::ItemList* list_ = nullptr;
  QWidget* empty_ = nullptr;
  QWidget* errorPanel_ = nullptr;
};
