#pragma once
// What the classic movie and series pages share: the blurred cover behind them, the
// header (poster, title, ratings, meta line, description, buttons), the column of rows
// that the page scrolls, list loads and the line a refused move prints.
#include <QColor>
#include <QFont>
#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <QPointer>
#include <qcoro/qcorotask.h>

#include <vireo/curves.h>
#include <vireo/paint.h>
#include <vireo/print.h>
#include <vireo/screen.h>
#include <vireo/step.h>

#include "api/api_rest.h"
#include "model/json_reader.h"
#include "model/poster.h"
#include "skin/skin_params.h"

class QLabel;
class QSpacerItem;
class QHBoxLayout;
class QVBoxLayout;
namespace vireo {
class BlurredImage;
class ItemScrollController;
class NetworkImage;
class StarBar;
}  // namespace vireo

namespace detail {

// Printed where a move is refused at an edge; no sound is played.
void playSound();

// What a tap on `target` asks of a page `ms` later; dropped if the page closed or another
// page was put over it meanwhile (a key may have opened one), so it never opens a page on
// top of that one. A second tap on the same target while the first still waits is one
// press with it (a double tap acts once); a tap on another target acts on its own.
void afterTap(vireo::State* page, const QString& target, int ms, std::function<void()> action);

// A page's row scrolled to item `index` at `alignment` over 500 ms; a row not shown yet
// stays where it is.
void scrollRowTo(vireo::ItemScrollController* row, int index, double alignment);

// " • " + each genre's title, and the genre ids joined with ",".
QString genresText(const Poster& poster);
QString genresIds(const Poster& poster);

// A list answer: the records on a 200 that decodes; empty on anything else, so the row
// shows its empty form rather than waiting for ever.
template <class T>
QCoro::Task<QList<T>> loadList(QCoro::Task<ApiResponse> request) {
  const ApiResponse response = co_await std::move(request);
  if (!response || response->statusCode != 200) co_return QList<T>{};
  QString error;
  std::optional<QList<T>> list = model::decodeListBody<T>(response->body, &error);
  if (!list) {
    vireo::print(QStringLiteral("Error: ") + error);
    co_return QList<T>{};
  }
  co_return std::move(*list);
}

// A row's list loaded again: emptied and shown loading, then `request()` (sent after
// that change) fills it. `then` runs inside the change that puts the list in place.
template <class T, class Request>
vireo::Step<> reloadList(vireo::State* state, QList<T>& list, bool& loading, Request request,
                         std::function<void()> then = {}) {
  state->setState([&] {
    list.clear();
    loading = true;
  });
  QList<T> fresh = co_await loadList<T>(request());
  state->setState([&] {
    list = std::move(fresh);
    if (then) then();
    loading = false;
  });
}

// A header button: white with black content while focused, translucent otherwise.
class DetailButton : public QWidget {
  Q_OBJECT
 public:
  DetailButton(char32_t glyph, bool fontAwesome, QWidget* parent);
  void setText(const QString& text);
  const QString& text() const { return text_; }
  // 0: no icon (something else stands in the icon's place).
  void setGlyph(char32_t glyph);
  char32_t glyph() const { return glyph_; }
  void setIconSet(vireo::IconSet set);
  vireo::IconSet iconSet() const { return iconSet_; }
  // Where the icon is drawn in a button of the shared look.
  static QRect iconBox() { return skin::DetailButtonLook{}.icon; }
  // Where the label is drawn, cut with an ellipsis when it is wider.
  QRectF labelBox() const;
  void setFocusedLook(bool focused);
  bool focusedLook() const { return focused_; }
  // The fill of an unfocused button, white at this percentage.
  void setUnfocusedWhite(int percent);
  int unfocusedWhite() const { return unfocusedWhite_; }
  // Its size, corners, white border, icon and label.
  void setLook(const skin::DetailButtonLook& look);
  const skin::DetailButtonLook& look() const { return look_; }
  QFont labelFont() const;
  void setOnTap(std::function<void()> fn) { onTap_ = std::move(fn); }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  char32_t glyph_;
  vireo::IconSet iconSet_;
  QString text_;
  bool focused_ = false;
  int unfocusedWhite_ = 25;
  skin::DetailButtonLook look_;
  std::function<void()> onTap_;
};

class DetailHeader : public QWidget {
  Q_OBJECT
 public:
  // `absent` stands for a year, classification or duration the poster lacks.
  DetailHeader(const Poster& poster, const QString& genresText, bool upperTitle, QWidget* parent,
               const QString& absent = QStringLiteral("-"));
  QHBoxLayout* buttons() const { return buttons_; }
  QLabel* title() const { return title_; }
  QLabel* rating() const { return rating_; }
  QLabel* imdb() const { return imdb_; }
  QLabel* meta() const { return meta_; }
  QLabel* description() const { return description_; }
  QLabel* badge() const { return badge_; }
  vireo::StarBar* stars() const { return stars_; }
  vireo::NetworkImage* image() const { return image_; }
  // Sizes, weights, shades and gaps of its texts, its poster's corners.
  void setLook(const skin::DetailHeaderLook& look);
  const skin::DetailHeaderLook& look() const { return look_; }
  // How high it must be, `width` wide, to show all its texts.
  int neededHeight(int width) const;

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  QRect textBox(QSize size) const;
  vireo::NetworkImage* image_;
  QWidget* right_;
  QLabel* title_;
  QLabel* rating_;
  QLabel* imdb_;
  QLabel* badge_;
  QLabel* meta_;
  QLabel* description_;
  vireo::StarBar* stars_;
  QHBoxLayout* buttons_;
  std::array<QSpacerItem*, 4> gaps_{};
  QSpacerItem* starGap_ = nullptr;
  skin::DetailHeaderLook look_;
};

// The page's rows, one under the other, placed at the offset `scrollController` holds;
// the page owns the controller and moves it only by `scrollToRow`.
class DetailRows : public QWidget {
  Q_OBJECT
 public:
  DetailRows(vireo::AnimatedValue* scrollController, QWidget* parent);
  ~DetailRows() override;
  void addRow(QWidget* row);
  // Brings row `index` to the top (as far as the rows reach), over 500 ms.
  void scrollToRow(int index);
  double offset() const;
  double targetOffset() const;
  // The furthest the rows scroll: the last row's end at the bottom.
  double maxOffset() const;

 protected:
  void resizeEvent(QResizeEvent*) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  void place();
  QWidget* content_;
  QVBoxLayout* layout_;
  QPointer<vireo::AnimatedValue> offset_;
};

// The blurred cover behind a page: sigma, under 50 % black; the project's picture when
// the poster has no cover.
vireo::BlurredImage* backdrop(const Poster& poster, double sigma, QWidget* parent);

// A small titled band ("Full cast and crew", "No Seasons Available", ...).
class RowTitle : public QWidget {
  Q_OBJECT
 public:
  RowTitle(const QString& text, QWidget* parent);
  // Its text's size and weight, and its white (percent) while its row lacks the focus.
  void setLook(qreal pixelSize, int weight, int restWhite);
  QFont textFont() const;
  int restWhite() const { return restWhite_; }
  // The colour it draws in now.
  QColor color() const;
  void setHighlighted(bool on);
  void setText(const QString& text);
  const QString& text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
  bool on_ = false;
  qreal pixelSize_ = 13;
  int weight_ = 700;
  int restWhite_ = 60;
};

}  // namespace detail
