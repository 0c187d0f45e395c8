#pragma once
// The panels the comment and subscription lists show instead of rows: nothing to list,
// or a list that could not be loaded (no button: these lists do not reload).
#include <QWidget>

class CommentEmptyWidget : public QWidget {
  Q_OBJECT
 public:
  explicit CommentEmptyWidget(QWidget* parent = nullptr);
};

class CommentErrorWidget : public QWidget {
  Q_OBJECT
 public:
  explicit CommentErrorWidget(QWidget* parent = nullptr);
};
