#pragma once
// Account and community screens as far as the application shell needs them: its named
// routes build each with no arguments.
#include <QColor>
#include <QString>

#include <vireo/screen.h>

#include "ui/auth/login.h"
#include "ui/auth/splash.h"

// A titled page with a line of text; Back closes it.
class SimplePageState : public vireo::State {
  Q_OBJECT
 public:
  SimplePageState(QString title, QString line);

 protected:
  void initState() override;

 private:
  QString title_;
  QString line_;
};

class ReviewAdd : public vireo::Screen {
 public:
  ReviewAdd() = default;
  ReviewAdd(QString type, int id, QString image) : type(std::move(type)), id(id), image(std::move(image)) {}
  QString type;
  int id = 0;
  QString image;
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("ReviewAdd"); }
};

class Comments : public vireo::Screen {
 public:
  Comments() = default;
  Comments(int id, bool comment, QString title, QString image, QString type)
      : id(id), comment(comment), title(std::move(title)), image(std::move(image)), type(std::move(type)) {}
  int id = 0;
  bool comment = false;
  QString title;
  QString image;
  QString type;
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Comments"); }
};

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
