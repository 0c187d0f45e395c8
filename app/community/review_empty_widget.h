#pragma once
// The review list's panel when there is no review yet.
#include <QWidget>

class ReviewEmptyWidget : public QWidget {
  Q_OBJECT
 public:
  explicit ReviewEmptyWidget(QWidget* parent = nullptr);
};
