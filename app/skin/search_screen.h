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
#include "skin/search_state_base.h"
#include "skin/skin_params.h"
#include "skin/try_again_panel.h"

namespace vireo {
class AnimatedValue;
class TextField;
}  // namespace vireo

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

class SearchState : public SearchStateBase {
  Q_OBJECT
 public:
  static constexpr int kKeyboardDelayMs = 500;
  static constexpr int kKeyboardRetryMs = 1000;
  static constexpr int kMoveMs = 200;

  SearchState();
  ~SearchState() override;

  const SkinParams& params() const { return widget<SearchScreen>().params; }
  const SkinParams& searchParams() const override { return params(); }
  QColor color() const { return widget<SearchScreen>().color; }

  vireo::FocusNode* focusNode;

  // The field's text changed (typed, deleted, pasted).
  void onTextChanged(const QString& text) override;
  void _showKeyboardWithRetry();
  void _handleFocusChange(bool hasFocus);
  void _goToMovieDetail() override;

  void tapBack();

  TryAgainPanel* _tryAgainWidget() const { return tryAgain_; }
  QWidget* _emptyWidget() const { return empty_; }
  vireo::ItemList* resultList() const { return list_; }
  UpArrow* upArrow() const { return upArrow_; }
  QWidget* backButton() const { return back_; }
  GenreRow* resultRowAt(int row) const;
  // The field's place in the main column (the field's box stands at its top) and the
  // results' height.
  QRect fieldSlot() const;
  int resultsHeight() const;

 protected:
  SearchState(SearchStateOptions options, const QString& keysFocusName);
  void initState() override;
  void build() override;
  void dispose() override;
  void resizeEvent(QResizeEvent* e) override;
  void focusFieldForEnter() override;
  // How the field first takes the keys: at once, its keyboard as soon as it has them.
  virtual void takeFirstFocus();
  // Slots for the parts only some skins' searches draw: made first, under the shared
  // views, on `layer`; refreshed at every rebuild; placed with the views, `down` going
  // from 0 (the focus on the field) to 1 (below it).
  virtual void makeSlots(QWidget* layer) { Q_UNUSED(layer); }
  virtual void buildSlots() {}
  virtual void layoutSlots(double down) { Q_UNUSED(down); }

 private:
  void makeViews();
  void layoutViews();

  vireo::Focus* listener_ = nullptr;
  QWidget* back_ = nullptr;
  TryAgainPanel* tryAgain_ = nullptr;
  QWidget* empty_ = nullptr;
  vireo::ItemList* list_ = nullptr;
  UpArrow* upArrow_ = nullptr;
  vireo::AnimatedValue* down_ = nullptr;  // 0 the focus on the field, 1 below it
};

}  // namespace skin
