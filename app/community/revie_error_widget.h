#pragma once
// The review list's panel when the list could not be loaded (no button: it does not
// reload).
#include <QWidget>

class ReviewErrorWidget : public QWidget {
  Q_OBJECT
 public:
  explicit ReviewErrorWidget(QWidget* parent = nullptr);
};
