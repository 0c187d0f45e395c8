#pragma once
// The continue-watching row of a skin home: a heading and one card per stored record,
// newest first. The home owns the records, the focus pair and the row's scroll
// controller.
#include <QList>
#include <QWidget>
#include <functional>

#include <vireo/item_scroll.h>
#include <vireo/paint.h>

#include "skin/skin_params.h"

namespace skin {

// "MM:SS" of a number of seconds; minutes do not wrap into hours.
QString formatDuration(qint64 seconds);
// The share of a record watched, 0..1; a record without a duration has watched none.
double progressValue(qint64 position, qint64 duration);

class ContinueWatchingCard : public QWidget {
  Q_OBJECT
 public:
  explicit ContinueWatchingCard(QWidget* parent = nullptr);
  void setEntry(const ContinueWatchingEntry& entry, bool wide, bool focused);
  void setSizes(const RowParams& sizes);
  const ContinueWatchingEntry& entry() const { return entry_; }
  bool focused() const { return focused_; }
  bool wide() const { return wide_; }
  // The texts as the card shows them.
  QString titleText() const;
  QString episodeLine() const;  // empty when the record has no episode
  static QString episodeLineOf(const ContinueWatchingEntry& e);
  bool hasEpisodeLine() const { return entry_.episode.has_value(); }
  double progress() const { return progressValue(entry_.position, entry_.duration); }
  vireo::ImagePainter::Status imageStatus() const { return image_.status(); }
  QRectF cardRect() const;
  // The texts' panel at the card's foot, its 12-px margin included.
  QRectF panelRect() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void renderCard(QPainter& p);
  ContinueWatchingEntry entry_;
  RowParams sizes_;
  QPixmap cache_;
  QSize cachedSize_;
  int cachedStatus_ = -1;
  bool wide_ = true;
  bool focused_ = false;
  vireo::ImagePainter image_;
};

class ContinueWatchingRow : public QWidget {
  Q_OBJECT
 public:
  explicit ContinueWatchingRow(QWidget* parent = nullptr);

  void setValues(const QList<ContinueWatchingEntry>& records, int focusedRow, int focusedColumn,
                 vireo::ScrollController* scrollController);
  void setOnTap(std::function<void(const ContinueWatchingEntry&)> fn) { onTap_ = std::move(fn); }
  // The skin's card sizes (cards made before keep theirs until rebound).
  void setSizes(const RowParams& sizes);

  const QList<ContinueWatchingEntry>& records() const { return records_; }
  bool isWide() const;
  // The height the row needs on a screen of this size: none without records.
  int preferredHeight(QSize screen) const;
  vireo::ItemList* list() const { return list_; }
  ContinueWatchingCard* cardAt(int index) const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void layoutList();
  QList<ContinueWatchingEntry> records_;
  int focusedRow_ = -2;
  int focusedColumn_ = 0;
  vireo::ItemList* list_;
  std::function<void(const ContinueWatchingEntry&)> onTap_;
  bool wideLayout_ = true;
  RowParams sizes_;
};

}  // namespace skin
