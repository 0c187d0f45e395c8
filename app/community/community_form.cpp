/*
 * Holds the common life of an entry form, from building the page to sending and showing the
 * result. A subclass calls makePage, addField and addButton in that order, then buildForm on each
 * rebuild. sendAsUser adds the stored user to the fields, waits for the answer and gives it to
 * takeAnswer, which sets the messages and flags that buildForm turns into visible panels. The
 * flags tryAgain and sent are set together, so the two panels do not show at once.
 */
#include "community/community_form.h"

#include <QVBoxLayout>

#include <vireo/navigator.h>
#include <vireo/preferences.h>
#include <vireo/print.h>
#include <vireo/text_field.h>
#include <vireo/timers.h>

#include "account/account_answer.h"
#include "account/user_session.h"

namespace community {

namespace {
constexpr int kCloseMs = 3000;
constexpr int kTapMs = 100;
constexpr double kPanelShare = 2.5;
}  // namespace

CommunityFormState::CommunityFormState(QString initialError)
    : focusNode(new vireo::FocusNode(this, QStringLiteral("form"))),
      fieldFocusNode(new vireo::FocusNode(this, QStringLiteral("field"))),
      errorMessage(std::move(initialError)) {}

QVBoxLayout* CommunityFormState::makePage(const QString& image, const QString& subtitle) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  page_ = new CommunityPage(this, focusNode, image, QStringLiteral("JUST ME AND YOU !"), subtitle, kPanelShare);
  layout->addWidget(page_);
  column_ = page_->panelLayout();
  column_->setContentsMargins(50, 50, 50, 50);
  return column_;
}

void CommunityFormState::addField(const QString& hint, std::function<void()> lightField) {
  box_ = new FieldBox(page_->panel());
  field_ = new vireo::TextField(box_, fieldFocusNode);
  field_->setObjectName(QStringLiteral("textField"));
  field_->setHint(hint);
  field_->setLines(5);
  field_->setBorder(vireo::FieldBorder::None);
  field_->setKeyboardType(vireo::KeyboardType::Multiline);
  field_->setKeyboardAction(vireo::KeyboardAction::Next);
  box_->layout()->addWidget(field_);
  column_->addWidget(box_);
  page_->setTypingTarget(fieldFocusNode, [this, lightField] { setState(lightField); });
}

void CommunityFormState::addButton(const QString& text, std::function<void()> tapped, std::function<void()> send) {
  button_ = new SendButton(text, page_->panel());
  button_->onTap = [this, tapped, send] {
    // Runs before the delayed send because a form may refuse to send until its button's row is
    // selected, as CommentAddState does.
    tapped();
    vireo::Timer::singleShot(this, kTapMs, send);
  };
  column_->addWidget(button_);
  errorPanel_ = new AnswerPanel(false, page_->panel());
  successPanel_ = new AnswerPanel(true, page_->panel());
  column_->addSpacing(10);
  column_->addWidget(errorPanel_);
  column_->addWidget(successPanel_);
  column_->addStretch(1);
}

void CommunityFormState::buildForm(bool buttonFocused) {
  // A rebuild before addButton has no parts to update yet.
  if (!button_) return;
  button_->setVisible(!sent);
  button_->setFocusedLook(buttonFocused);
  errorPanel_->setVisible(tryAgain);
  errorPanel_->setMessage(errorMessage);
  successPanel_->setVisible(sent);
  successPanel_->setMessage(successMessage);
}

void CommunityFormState::_showData() {
  setState([this] {
    tryAgain = false;
    sent = true;
  });
  vireo::Timer::singleShot(this, kCloseMs, [this] { setState([this] { close(); }); });
}

void CommunityFormState::_showTryAgain() {
  setState([this] {
    tryAgain = true;
    sent = false;
  });
}

void CommunityFormState::close() {
  vireo::Navigator* nav = navigator();
  // The user may have left the form, or opened another page over it, during the delay; popping
  // then would close the wrong page.
  if (nav && nav->topState() == this) nav->pop();
}

void CommunityFormState::takeAnswer(const ApiResponse& response, bool printBody) {
  if (response && printBody) vireo::print(response->text());
  // errorMessage is left alone here, so the panel shows the text of an earlier refusal or the
  // constructor's initial one.
  if (!response || response->statusCode != 200) {
    _showTryAgain();
    return;
  }
  const std::optional<account::AccountAnswer> answer = account::AccountAnswer::parse(response->body);
  if (!answer) {
    // Not an answer object: a failure, with the last message kept.
    vireo::print(QStringLiteral("Error: the answer is not an object"));
    _showTryAgain();
    return;
  }
  if (!printBody) vireo::print(answer->codeText.value_or(QStringLiteral("null")));
  // The code inside the body decides, not the HTTP status: a status of 200 carrying code "500"
  // still ends in the error panel.
  if (answer->codeIs200()) {
    // Set before _showData, whose rebuild copies it into the panel.
    successMessage = answer->message.value_or(QString());
    _showData();
    field_->clear();
  } else {
    errorMessage = answer->message.value_or(QString());
    _showTryAgain();
  }
}

vireo::Step<> CommunityFormState::sendAsUser(Operation operation, vireo::FormFields fields, bool printBody) {
  // Set before the first wait, so a second submit is already refused while the token is being
  // read. Every way out must clear it again, or the form could never send.
  busy = true;
  const std::optional<qint64> user = vireo::Preferences::instance().getInt(account::kIdUser);
  const QString token = co_await account::readToken();
  if (!user || token.isEmpty()) {
    busy = false;
    co_return;
  }
  // Prepending user and then key puts key first: a comment goes out as key, user, id, comment,
  // type.
  fields.prepend(qMakePair(QStringLiteral("user"), QString::number(*user)));
  fields.prepend(qMakePair(QStringLiteral("key"), token));
  const ApiResponse response = co_await operation(std::move(fields), this);
  busy = false;
  takeAnswer(response, printBody);
}

}  // namespace community
