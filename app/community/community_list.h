#pragma once
// What the comment and review lists share: the page with its right-hand panel, the
// header with the count, the error and empty panels, the list of rows, the first load
// after the first frame and the newest-first reading of an answer.
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include <vireo/print.h>
#include <vireo/resumable.h>

#include "api/api_rest.h"
#include "model/json_reader.h"
#include "community/community_page.h"

namespace vireo {
class FocusNode;
class ItemList;
class ItemScrollController;
}  // namespace vireo

namespace community {

// The list in an answer of status 200, newest (the server's last) first; none, with a
// console line, for any other answer.
template <class T>
std::optional<QList<T>> newestFirst(const ApiResponse& response) {
  if (!response || response->statusCode != 200) return std::nullopt;
  QString why;
  std::optional<QList<T>> list = model::decodeListBody<T>(response->body, &why);
  if (!list) {
    vireo::print(QStringLiteral("Error: ") + why);
    return std::nullopt;
  }
  std::reverse(list->begin(), list->end());
  return list;
}

class CommunityListState : public vireo::ResumableState {
  Q_OBJECT
 public:
  vireo::FocusNode* focusNode;
  int focusRow = 0;
  bool tryAgain = false;
  bool loaded = false;
  vireo::ItemScrollController* scrollController;

  // In one rebuild: the list (or the empty panel) shows, the selected row clamped to it.
  void _showData();
  // In one rebuild: the error panel shows.
  void _showTryAgain();

  virtual QString countText() const = 0;
  vireo::ItemList* list() const { return panel_.list; }
  QWidget* emptyPanel() const { return panel_.empty; }
  QWidget* errorPanel() const { return panel_.error; }
  CommunityPage* page() const { return page_; }

 protected:
  explicit CommunityListState(const QString& label);
  virtual int rowCount() const = 0;

  struct Rows {
    std::function<QWidget*(QWidget* parent)> make;  // one row widget
    std::function<void(QWidget* row, int index)> bind;
    std::function<int(int index, int width)> height;
  };
  // The page with its panel and list; then, after the first frame, the key focus and `load`.
  void makeList(const QString& image, const QString& title, const QString& subtitle, char32_t headerGlyph,
                QWidget* error, QWidget* empty, Rows rows, vireo::Focus::KeyHandler keys,
                std::function<void()> load);
  void build() override;

 private:
  CommunityPage* page_ = nullptr;
  ListPanel panel_;
  Rows rows_;
};

}  // namespace community
