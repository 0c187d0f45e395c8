#pragma once
// What every search state does, the skins' and the classic one alike: the query sent
// with only the newest answer applied, the result row, the try-again panel's taps, the
// keys the field lets through, and the dispatch of the key table. Views, the field's
// look and what a poster opens stay with each search.
#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

#include <vireo/focus.h>
#include <vireo/item_scroll.h>
#include <vireo/newest.h>
#include <vireo/step.h>

#include "skin/search_logic.h"
#include "skin/skin_params.h"
#include "skin/try_again_panel.h"

namespace vireo {
class TextField;
}

namespace skin {

// Where the searches differ on purpose.
struct SearchStateOptions {
  QString fieldFocusName;              // the field's focus node's name
  bool keysNeedRemoteCode = false;     // keys without a D-pad code are not the search's
  bool onlyArrowsAndActivate = false;  // keys other than arrows and Enter are not the search's
  bool scrollNeedsRows = false;        // no scrolling while there is no result row
  bool rebuildOnEveryKey = false;      // rebuild after every key, even one that moved nothing
};

class SearchStateBase : public vireo::State, public SearchModel {
  Q_OBJECT
 public:
  static constexpr int kTryAgainTapMs = 100;

  explicit SearchStateBase(SearchStateOptions options);
  ~SearchStateBase() override;

  virtual const SkinParams& searchParams() const = 0;
  static TryAgainTexts tryAgainTexts();

  vireo::ItemScrollController* listController;
  QList<vireo::ItemScrollController*> rowScrollControllers;
  vireo::FocusNode* fieldFocusNode;

  vireo::Step<> _getList();
  void _showData();
  void _showTryAgain();
  void _tryAgain();
  virtual void _goToMovieDetail() = 0;
  void _scrollToIndexXY(int column, int row);

  bool handleKey(const vireo::KeyEvent& key);
  void tapTryAgain();
  void tapUpArrow();

  vireo::TextField* queryController() const { return field_; }
  // Answers that came back, applied or dropped as stale; queries sent.
  int answers() const { return answers_; }
  int queries() const { return queries_; }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  // The query field with the look of the search's parameters; every edit goes to
  // onTextChanged().
  void makeField(QWidget* parent);
  virtual void onTextChanged(const QString& text) = 0;
  // Asks for the on-screen keyboard; a refusal is printed.
  static void showKeyboard();
  // The field takes the keys again, and the keyboard after the next frame.
  void focusFieldSoon();
  // Enter on the field's step: the field and its keyboard.
  virtual void focusFieldForEnter() { focusFieldSoon(); }
  // An answer with posters came; and a key was handled, before the rebuild.
  virtual void resultsArrived() {}
  virtual void keyHandled() {}
  vireo::Navigator* nav() const;

  vireo::TextField* field_ = nullptr;
  // Bumped whenever the result rows are replaced: the view drops its rows then.
  int contentVersion_ = 0;
  int boundVersion_ = -1;

 private:
  SearchStateOptions options_;
  vireo::NewestAnswer queriesSent_;
  int answers_ = 0;
  int queries_ = 0;
};

}  // namespace skin
