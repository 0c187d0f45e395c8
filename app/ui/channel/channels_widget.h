#pragma once
// A titled row of channel tiles. Its screen owns the focus pair and the row's scroll
// controller; a tapped tile opens the channel's page.
#include <QList>
#include <QWidget>

#include <vireo/item_scroll.h>

#include "model/channel.h"

class ChannelWidget;

class ChannelsWidget : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kTitleHeight = 34;
  static constexpr int kListHeight = 150;
  static constexpr int kLeading = 40;
  static constexpr int kTapMs = 250;

  explicit ChannelsWidget(QWidget* parent = nullptr);
  ChannelsWidget(const QList<Channel>& channels, int row, int focusedColumn, int focusedRow,
                 vireo::ItemScrollController* scrollController, qreal titleSize, const QString& title,
                 QWidget* parent = nullptr);

  static int preferredHeight() { return kTitleHeight + kListHeight; }

  void setValues(const QList<Channel>& channels, int row, int focusedColumn, int focusedRow,
                 vireo::ItemScrollController* scrollController, qreal titleSize, const QString& title);

  const QList<Channel>& channels() const { return channels_; }
  int row() const { return row_; }
  int focusedRow() const { return focusedRow_; }
  int focusedColumn() const { return focusedColumn_; }
  const QString& title() const { return title_; }
  bool titleHighlighted() const { return focusedRow_ == row_; }
  vireo::ItemList* list() const { return list_; }
  ChannelWidget* tileAt(int index) const;

  // A tap on tile `index`: it shows focused at once; the channel page opens 250 ms later.
  void tapTile(int index);

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void bindTile(QWidget* w, int index);

  QList<Channel> channels_;
  int row_ = 0;
  int focusedColumn_ = 0;
  int focusedRow_ = -2;
  qreal titleSize_ = 15;
  QString title_;
  vireo::ItemList* list_;
};
