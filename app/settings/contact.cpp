/*
 * Collects three texts, checks them and sends them in one request, on top of the shared account
 * form. Submitting the e-mail or the name runs a length check and passes focus to the next field;
 * submitting the message sets focusIndex to 1, the value _goToValidate() requires. That method
 * checks all three again, now with the e-mail pattern, and starts _changeContact() only when they
 * pass. The validity flags carry the results to build(), which marks the fields.
 */
#include "settings/contact.h"

#include <QRegularExpression>
#include <QVBoxLayout>

#include <vireo/frames.h>
#include <vireo/print.h>
#include <vireo/text_field.h>

#include "api/api_rest.h"
#include "account/account_answer.h"

using namespace account;

namespace {
// The shortest accepted texts, used both when a field is submitted and in the final check.
constexpr int kEmailLength = 6;
constexpr int kNameLength = 3;
constexpr int kMessageLength = 6;
constexpr account::ButtonIcon kPaperPlaneIcon{0xf1d8, vireo::IconSet::FontAwesome};
constexpr char32_t kMailGlyph = 0xe0be;
constexpr char32_t kTextFieldsGlyph = 0xe262;
constexpr char32_t kMessageGlyph = 0xe0c9;
const QColor kDeepPurple(0x67, 0x3A, 0xB7);
}  // namespace

vireo::State* Contact::createState() const { return new ContactState(); }

ContactState::ContactState()
    : AccountFormState(1, kPaperPlaneIcon, QStringLiteral("Send message  !"),
                       QStringLiteral("Operation in progress ...")),
      pageFocus(keyListenerFocusNode),
      emailFocus(new vireo::FocusNode(this, QStringLiteral("email"))),
      nameFocus(new vireo::FocusNode(this, QStringLiteral("name"))),
      messageFocus(new vireo::FocusNode(this, QStringLiteral("message"))) {}

bool ContactState::checkEmail(const QString& text) {
  static const QRegularExpression pattern(
      QStringLiteral("^[a-zA-Z0-9.a-zA-Z0-9.!#$%&'*+-/=?^_`{|}~]+@[a-zA-Z0-9]+\\.[a-zA-Z]+"));
  return hasAtLeast(text, kEmailLength) && pattern.match(text).hasMatch();
}

void ContactState::initState() {
  QVBoxLayout* column = makePage(QStringLiteral("Contact us & report bugs"), true);
  QWidget* panel = page()->panel();
  auto field = [&](vireo::FocusNode* node, const char* name, const QString& label, char32_t icon) {
    auto* f = new vireo::TextField(panel, node);
    f->setObjectName(QString::fromLatin1(name));
    f->setLabel(label);
    f->setIcon(icon);
    f->setKeyboardAction(vireo::KeyboardAction::Next);
    column->addWidget(f);
    return f;
  };
  emailField_ = field(emailFocus, "emailField", QStringLiteral("E-mail"), kMailGlyph);
  emailField_->setKeyboardType(vireo::KeyboardType::Email);
  nameField_ = field(nameFocus, "nameField", QStringLiteral("Full name"), kTextFieldsGlyph);
  nameField_->setKeyboardType(vireo::KeyboardType::Name);
  messageField_ = field(messageFocus, "messageField", QStringLiteral("Message"), kMessageGlyph);
  messageField_->setLines(5);

  emailField_->setOnSubmitted([this](const QString& text) {
    // Only the length counts here: "abcdef" clears the error mark now and is refused by
    // checkEmail() in _goToValidate().
    setState([&] { emailValid = hasAtLeast(text, kEmailLength); });
    nameFocus->requestFocus();
  });
  nameField_->setOnSubmitted([this](const QString& text) {
    setState([&] { nameValid = hasAtLeast(text, kNameLength); });
    messageFocus->requestFocus();
  });
  messageField_->setOnSubmitted([this](const QString& text) {
    setState([&] {
      messageValid = hasAtLeast(text, kMessageLength);
      focusIndex = 1;
    });
    focusListener();
  });
  finishPage();
  button()->setFill(kDeepPurple);
  column->addStretch(1);
  // The focus request waits for a frame, so it comes after the page has been put together.
  afterFrame([this] {
        focusFirstField();
});
}

void ContactState::build() {
  AccountFormState::build();
  // The three fields are created together in initState(), so testing one covers a build that runs
  // before them.
  if (!emailField_) return;
  emailField_->setError(!emailValid);
  nameField_->setError(!nameValid);
  messageField_->setError(!messageValid);
}

void ContactState::focusFirstField() { emailFocus->requestFocus(); }

void ContactState::_goToValidate() {
  // One message per submit: a second one while it is on its way is ignored.
  if (focusIndex != 1 || sending) return;
  // All three flags are set before any decision, so every wrong field is marked at once. The test
  // below relies on setState having run this function by the time it returns.
  setState([this] {
    emailValid = checkEmail(emailField_->text());
    nameValid = hasAtLeast(nameField_->text(), kNameLength);
    messageValid = hasAtLeast(messageField_->text(), kMessageLength);
  });
  if (emailValid && nameValid && messageValid) _changeContact();
}

vireo::Step<> ContactState::_changeContact() {
  beginRequest();
  vireo::FormFields fields;
  fields.append(qMakePair(QStringLiteral("email"), emailField_->text()));
  fields.append(qMakePair(QStringLiteral("name"), nameField_->text()));
  fields.append(qMakePair(QStringLiteral("message"), messageField_->text()));
  const ApiResponse response = co_await apiRest::sendMessage(std::move(fields), this);
  if (response) vireo::print(response->text());
  // Success needs two codes: the HTTP status and the one inside the answer's body. A 200 response
  // whose body carries another code goes to refuse().
  if (response && response->statusCode == 200) {
    const std::optional<AccountAnswer> answer = AccountAnswer::parse(response->body);
    if (answer && answer->codeIs200()) {
      showToast(this, QStringLiteral("Your message has been sent successfully !"), true);
      setState([&] { showError = false; });
      // This path leaves early, so it ends the request itself before closing the page; the other
      // paths reach the call at the bottom.
      endRequest();
      close();
      co_return;
    }
    // A body that is not an answer object is a refusal without a message.
    refuse(answer ? answer->message.value_or(QString()) : QString(), QStringLiteral("Operation has been cancelled !"));
  }
  endRequest();
}
