/*
 * Builds the comment entry form on top of CommunityFormState and turns remote keys, taps and the
 * keyboard's submit into moves between the field and the button, or into a send. The shared state
 * is focusRow: _addComment does nothing unless it is 1, so each route to a send lights the button
 * first. In initState the page comes first, then the field, then the button, because each is
 * placed in what the one before created. A send passes the fields to sendAsUser, which adds the
 * user and handles the answer.
 */
#include "community/comment_add.h"

#include <QVBoxLayout>

#include <vireo/frames.h>
#include <vireo/text_field.h>

#include "account/account_page.h"

vireo::State* CommentAdd::createState() const { return new CommentAddState(); }

CommentAddState::CommentAddState() : CommunityFormState(QString()) {}

QString CommentAddState::encodeComment(const QString& text) {
  // Latin-1 is enough here because base64 output is plain ASCII. For example "é" is the bytes C3
  // A9 and becomes "w6k=".
  return QString::fromLatin1(text.toUtf8().toBase64(QByteArray::Base64Encoding));
}

void CommentAddState::initState() {
  const auto& w = widget<CommentAdd>();
  QVBoxLayout* column = makePage(w.image, QStringLiteral("Add your comment"));
  page()->setOnKey([this](const vireo::KeyEvent& k) { return handleKey(k); });
  column->addSpacing(100);
  addField(QStringLiteral("Write your comment here"), [this] { focusRow = 0; });
  column->addSpacing(10);
  // Submitting from the keyboard only moves on to the button; sending takes a further press.
  textController()->setOnSubmitted([this](const QString&) {
    focusNode->requestFocus();
    setState([&] { focusRow = 1; });
  });
  addButton(
      QStringLiteral("Send Comment"),
      [this] {
        setState([&] { focusRow = 1; });
        focusNode->requestFocus();
      },
      [this] { _addComment(); });
  build();
  afterFrame([this] {
        focusNode->requestFocus();
});
}

void CommentAddState::build() {
  buildForm(focusRow == 1);
  if (fieldBox()) fieldBox()->setError(fieldError);
}

bool CommentAddState::handleKey(const vireo::KeyEvent& k) {
  if (!account::takeRemoteKey(k)) return false;
  switch (k.androidKeyCode) {
    case vireo::tvkeys::kDown:
      if (focusRow == 0) focusRow = 1;
      else account::playSound();
      // The caret leaves the field, so Enter presses the button that is lit.
      focusNode->requestFocus();
      break;
    case vireo::tvkeys::kUp:
      if (focusRow == 1) focusRow = 0;
      else account::playSound();
      fieldFocusNode->requestFocus();
      break;
    case vireo::tvkeys::kCentre:
      // Auto-repeat of a held key is ignored, so one press gives at most one send.
      if (!k.isRepeat) _addComment();
      break;
    default:
      break;
  }
  setState();
  return true;
}

vireo::Step<> CommentAddState::_addComment() {
  // With the field's row lit, Enter ends here without sending.
  if (focusRow != 1 || busy) co_return;
  const QString text = textController()->text();
  // Only a text of length zero is refused; spaces alone are sent.
  if (text.isEmpty()) {
    setState([this] { fieldError = true; });
    co_return;
  }
  fieldError = false;
  const auto& w = widget<CommentAdd>();
  vireo::FormFields fields;
  fields.append(qMakePair(QStringLiteral("id"), QString::number(w.id)));
  fields.append(qMakePair(QStringLiteral("comment"), encodeComment(text)));
  fields.append(qMakePair(QStringLiteral("type"), w.type));
  const bool channel = w.type == QStringLiteral("channel");
  co_await sendAsUser(channel ? &apiRest::addCommentChannel : &apiRest::addCommentPoster, std::move(fields), false);
}
