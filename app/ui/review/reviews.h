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

#include "model/comment.h"

class QLabel;
namespace community {
class CommunityPage;
}
namespace vireo {
class FocusNode;
class ItemList;
class ItemScrollController;
}  // namespace vireo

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

class ReviewsState : public vireo::State {
  Q_OBJECT
 public:
  ReviewsState();

  vireo::FocusNode* focusNode;
  QList<Review> reviews;
  int focusRow = 0;
  vireo::ItemScrollController* scrollController;
  bool tryAgain = false;
  bool loaded = false;

  QCoro::Task<void> _getList();
  void _showData();
  void _showTryAgain();

  QString countText() const;
  vireo::ItemList* list() const { return list_; }
  QWidget* emptyPanel() const { return empty_; }
  QWidget* errorPanel() const { return errorPanel_; }
  community::CommunityPage* page() const { return page_; }

 protected:
  void initState() override;
  void build() override;

 private:
  bool handleKey(const vireo::KeyEvent& k);
  community::CommunityPage* page_ = nullptr;
  QLabel* count_ = nullptr;
  vireo::ItemList* list_ = nullptr;
  QWidget* empty_ = nullptr;
  QWidget* errorPanel_ = nullptr;
};
