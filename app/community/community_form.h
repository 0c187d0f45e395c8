#pragma once
// What the comment and review entry forms share: the page, the multi-line field in its
// box, the send button, the panels of the server's answer, the reading of that answer
// and the close 3 s after a success. One send at a time: a submit while one is on its
// way is ignored, by key or by tap.
#include <QString>

#include <vireo/screen.h>
#include <vireo/step.h>

#include "api/api_rest.h"
#include "community/community_page.h"

class QVBoxLayout;
namespace vireo {
class TextField;
}

namespace community {

class CommunityFormState : public vireo::State {
  Q_OBJECT
 public:
  vireo::FocusNode* focusNode;
  vireo::FocusNode* fieldFocusNode;
  bool tryAgain = false;
  bool sent = false;
  QString successMessage;
  QString errorMessage;
  // A send is on its way.
  bool busy = false;

  // The text field (its controller holds the text).
  vireo::TextField* textController() const { return field_; }
  CommunityPage* page() const { return page_; }
  FieldBox* fieldBox() const { return box_; }
  SendButton* button() const { return button_; }
  AnswerPanel* errorPanel() const { return errorPanel_; }
  AnswerPanel* successPanel() const { return successPanel_; }

  void _showData();
  void _showTryAgain();

 protected:
  CommunityFormState(QString initialError);

  // The page with `subtitle` under "JUST ME AND YOU !"; returns the panel's column.
  QVBoxLayout* makePage(const QString& image, const QString& subtitle);
  // The field; text typed while the caret sits on the page's key listener goes into it,
  // after `lightField` marked the field's row.
  void addField(const QString& hint, std::function<void()> lightField);
  // The send button (a tap: `tapped`, then the send 100 ms later) and the two panels.
  void addButton(const QString& text, std::function<void()> tapped, std::function<void()> send);
  // The look of the parts the base owns; `buttonFocused` lights the button.
  void buildForm(bool buttonFocused);

  // Reads an answer: none or a status other than 200 shows the error panel with the
  // last message; code "200" shows the success panel with the server's message, empties
  // the field and closes 3 s later; another code shows its message in the error panel.
  // The body is printed whole when `printBody`, else only its "code".
  void takeAnswer(const ApiResponse& response, bool printBody);
  // Sends "key" (the user's token) and "user" (the user's id), then `fields`, through
  // `operation`, and takes its answer. Without a stored id or token nothing is sent and
  // nothing changes on the screen.
  using Operation = QCoro::Task<ApiResponse> (*)(vireo::FormFields, QObject*);
  vireo::Step<> sendAsUser(Operation operation, vireo::FormFields fields, bool printBody);

 private:
  void close();
  CommunityPage* page_ = nullptr;
  QVBoxLayout* column_ = nullptr;
  FieldBox* box_ = nullptr;
  vireo::TextField* field_ = nullptr;
  SendButton* button_ = nullptr;
  AnswerPanel* errorPanel_ = nullptr;
  AnswerPanel* successPanel_ = nullptr;
};

}  // namespace community
