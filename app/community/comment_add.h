#pragma once
// Writing a comment on a movie or a channel. The text travels as standard base64 of its
// UTF-8 bytes; the form closes 3 s after the server accepted it.
//
//   navigator->push(vireo::make<CommentAdd>(type, id, image));
//     type  "channel" for a live channel, anything else ("movie") for a poster
//     id    the poster's or channel's id
//     image the picture shown blurred behind the form (http or https address)
// Comments opens it for a logged-in user; it reads the user's id and token itself.
#include <QByteArray>
#include <QString>
#include <qcoro/qcorotask.h>

#include <vireo/screen.h>
#include <vireo/step.h>

#include "community/community_form.h"

class CommentAdd : public vireo::Screen {
 public:
  CommentAdd() = default;
  CommentAdd(QString type, int id, QString image) : type(std::move(type)), id(id), image(std::move(image)) {}
  QString type;
  int id = 0;
  QString image;
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("CommentAdd"); }
};

class CommentAddState : public community::CommunityFormState {
  Q_OBJECT
 public:
  CommentAddState();

  int focusRow = 0;  // 0 the text field, 1 the send button
  bool fieldError = false;

  // Standard, padded base64 of the text's UTF-8 bytes.
  static QString encodeComment(const QString& text);
  vireo::Step<> _addComment();

 protected:
  void initState() override;
  void build() override;

 private:
  bool handleKey(const vireo::KeyEvent& k);
};
