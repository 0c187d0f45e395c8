/*
 * Declares a screen that shows subscriptions as painted rows, together with the state behind it.
 * The screen object itself holds no data; createState() supplies the state, which keeps the loaded
 * entries, the cursor, the error and data flags and the widget pointers. A row widget works on its
 * own subscription, handed over through set().
 */
#pragma once
// The logged-in user's subscription history, loaded once when the screen opens.
#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

#include <vireo/paint.h>
#include <vireo/screen.h>
#include <vireo/step.h>

#include "model/subscription.h"

namespace account {
class AccountPage;
}
namespace vireo {
class FocusNode;
class ItemList;
class ItemScrollController;
}  // namespace vireo

class Subscriptions : public vireo::Screen {
 public:
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Subscriptions"); }
};

// One subscription: price, pack over date, expiry and state.
class SubscriptionItemWidget : public QWidget {
  Q_OBJECT
 public:
  explicit SubscriptionItemWidget(QWidget* parent = nullptr);
  void set(bool selected, const Subscription& s);
  bool selected() const { return selected_; }
  // The texts shown, left to right.
  QStringList texts() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void paintRow(QPainter& p);
  bool selected_ = false;
  bool bound_ = false;
  // Held by value, so painting a row does not depend on the state's list staying unchanged.
  Subscription s_;
  vireo::PaintLayer layer_;
};

class SubscriptionsState : public vireo::State {
  Q_OBJECT
 public:
  SubscriptionsState();

  vireo::FocusNode* keyListenerFocusNode;
  // Starts at 0 even while subscriptions is empty, so check the list before using it as an index.
  int cursor = 0;
  QList<Subscription> subscriptions;
  vireo::ItemScrollController* scrollController;
  bool error = false;
  bool data = false;

  vireo::Step<> _getList();
  void _showData();
  void _showTryAgain();

  vireo::ItemList* list() const { return list_; }
  QWidget* emptyPanel() const { return empty_; }
  QWidget* errorPanel() const { return errorPanel_; }

 protected:
  void initState() override;
  void build() override;

 private:
  bool handleKey(const vireo::KeyEvent& k);
  account::AccountPage* page_ = nullptr;
  vireo::ItemList* list_ = nullptr;
  QWidget* empty_ = nullptr;
  QWidget* errorPanel_ = nullptr;
};
