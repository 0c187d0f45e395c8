#pragma once
// The panels the comment and subscription lists show instead of rows: nothing to list,
// or a list that could not be loaded (no button: these lists do not reload).
#include <QString>
#include <QWidget>

// The panel's look: a crossed-out speech bubble over a title and one line.
void fillCommunityPanel(QWidget* panel, const QString& title, const QString& line);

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
