#pragma once
// A page of HTML shown as formatted text. It fetches nothing (every picture, style sheet
// or other resource the page names is refused), runs nothing and follows no link. One
// colour and one size apply over the whole page, whatever its own styles say; a scroll
// controller moves it, so keys and a remote can page through it.
#include <QColor>
#include <QString>
#include <QWidget>

#include "vireo/item_scroll.h"

class QTextDocument;

namespace vireo {

class HtmlView : public QWidget {
  Q_OBJECT
 public:
  explicit HtmlView(QWidget* parent = nullptr);
  ~HtmlView() override;

  void setHtml(const QString& html);
  // Shown as it is, never read as markup.
  void setPlainText(const QString& text);
  // The text shown, without markup.
  QString toPlainText() const;

  void setTextColor(const QColor& color);
  QColor textColor() const { return color_; }
  void setTextPixelSize(int px);
  int textPixelSize() const { return px_; }
  // Blank space around the text.
  void setMargin(int px);

  // Scrolls the page by offset in pixels (jumpTo, animateTo, offset, maxOffset).
  void setScrollController(ScrollController* c);
  double scrollOffset() const;
  double maxScrollOffset() const;

  // Resources the page asked for and did not get, so far.
  int refusedResources() const;
  const QTextDocument* document() const;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  class Document;
  void unify();
  void relayout();
  Document* doc_;
  ItemList* list_;
  QColor color_ = Qt::white;
  int px_ = 16;
  int margin_ = 5;
};

}  // namespace vireo
