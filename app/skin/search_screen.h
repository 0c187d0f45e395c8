#pragma once
// The skin search: a text field whose every edit of three characters or more asks the
// content server, and one row "Films and TV series" of what it found, reached with the
// remote from the field. One design for every skin; a skin's Search binds its SkinParams.
#include <QColor>
#include <QList>
#include <qcoro/qcorotask.h>

#include <vireo/focus.h>
#include <vireo/item_scroll.h>
#include <vireo/screen.h>

#include "skin/search_logic.h"
#include "skin/skin_params.h"
#include "skin/try_again_panel.h"

namespace vireo {
class TextField;
}

namespace skin {

class UpArrow;
class GenreRow;

class SearchScreen : public vireo::Screen {
 public:
  SearchScreen(const SkinParams& params, QColor color) : params(params), color(color) {}
  const SkinParams& params;
  const QColor color;
  vireo::State* createState() const override;
};

class SearchState : public vireo::State, public SearchModel {
  Q_OBJECT
 public:
  static constexpr int kKeyboardDelayMs = 500;
  static constexpr int kKeyboardRetryMs = 1000;
  static constexpr int kTryAgainTapMs = 100;

  SearchState();
  ~SearchState() override;

  const SkinParams& params() const { return widget<SearchScreen>().params; }
  QColor color() const { return widget<SearchScreen>().color; }
  static TryAgainTexts tryAgainTexts();

  QList<vireo::ItemScrollController*> rowControllers;
  vireo::ItemScrollController* listController;
  vireo::FocusNode* fieldFocusNode;
  vireo::FocusNode* focusNode;

  // The field's text changed (typed, deleted, pasted).
  void onTextChanged(const QString& text);
  QCoro::Task<void> _getList();
  void _showKeyboardWithRetry();
  void _handleFocusChange(bool hasFocus);
  void _showData();
  void _showTryAgain();
  void _tryAgain();
  void _goToMovieDetail();
  void _scrollToIndexXY(int column, int row);

  bool handleKey(const vireo::KeyEvent& key);
  void tapTryAgain();
  void tapUpArrow();
  void tapBack();

  vireo::TextField* field() const { return field_; }
  TryAgainPanel* tryAgainPanel() const { return tryAgain_; }
  QWidget* emptyPanel() const { return empty_; }
  vireo::ItemList* resultList() const { return list_; }
  UpArrow* upArrow() const { return upArrow_; }
  QWidget* backButton() const { return back_; }
  GenreRow* resultRowAt(int row) const;
  // Answers that came back, applied or dropped as stale; queries sent.
  int answers() const { return answers_; }
  int queries() const { return queries_; }

 protected:
  void initState() override;
  void build() override;
  void dispose() override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void makeViews();
  void layoutViews();
  vireo::Navigator* nav() const;

  vireo::Focus* listener_ = nullptr;
  QWidget* back_ = nullptr;
  vireo::TextField* field_ = nullptr;
  TryAgainPanel* tryAgain_ = nullptr;
  QWidget* empty_ = nullptr;
  vireo::ItemList* list_ = nullptr;
  UpArrow* upArrow_ = nullptr;
  int generation_ = 0;
  int contentVersion_ = 0;
  int boundVersion_ = -1;
  int answers_ = 0;
  int queries_ = 0;
};

}  // namespace skin
