/*
 * Shows HTML or plain text as one tall page inside a scrolling list with a single item. Each
 * change of content, colour or size goes through unify, which rewrites the document's formats to
 * the view's own and ends in relayout. That step wraps the text to the view's width and gives the
 * list item the resulting height, so it must follow anything that alters text, margin or width.
 * The page widget paints straight from the shared document and keeps no copy.
 */
#include "vireo/html_view.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QPaintEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QVBoxLayout>
#include <cmath>
#include <vector>

namespace vireo {

// Nothing a page names is loaded: not from the network, not from files, not from
// resources.
class HtmlView::Document : public QTextDocument {
 public:
  explicit Document(QObject* parent) : QTextDocument(parent) {}
  // Adds up over the document's life; loading new content does not reset it.
  int refused = 0;

 protected:
  QVariant loadResource(int type, const QUrl&) override {
    ++refused;
    // A refused picture leaves its space blank rather than a broken-file glyph.
    if (type == QTextDocument::ImageResource) {
      QImage blank(1, 1, QImage::Format_ARGB32_Premultiplied);
      blank.fill(Qt::transparent);
      return blank;
    }
    return {};
  }
};

namespace {
// The page itself, at its full height; the list around it shows the part in view.
class PageWidget : public QWidget {
 public:
  // The margin is passed by address so that each paint uses the view's current value. Mouse events
  // pass through the page to the widgets around it.
  PageWidget(QWidget* parent, QTextDocument* doc, const int* margin) : QWidget(parent), doc_(doc), margin_(margin) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    p.translate(*margin_, *margin_);
    QAbstractTextDocumentLayout::PaintContext ctx;
    // The painter now works in document coordinates, so the exposed area is shifted back: with a
    // margin of 16, a repaint from y = 100 starts at y = 84 in the document.
    ctx.clip = QRectF(e->rect()).translated(-*margin_, -*margin_);
    ctx.palette.setColor(QPalette::Text, Qt::white);
    p.setClipRect(ctx.clip);
    doc_->documentLayout()->draw(&p, ctx);
  }

 private:
  QTextDocument* doc_;
  const int* margin_;
};
}  // namespace

HtmlView::HtmlView(QWidget* parent)
    : QWidget(parent), doc_(new Document(this)), list_(new ItemList(Axis::Vertical, this)) {
  setFocusPolicy(Qt::NoFocus);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(list_);
  // The list has exactly one item, the page, whose extent relayout sets.
  list_->setClampsToContent(true);
  list_->setCacheExtent(0);
  list_->setItemCount(1);
  list_->setDelegate([this](QWidget* parent) -> QWidget* { return new PageWidget(parent, doc_, &margin_); },
                     [](QWidget* w, int) { w->update(); });
  // unify edits formats again and again, and each edit would otherwise be recorded for undo.
  doc_->setUndoRedoEnabled(false);
  doc_->setPlainText(QString());
  unify();
}

HtmlView::~HtmlView() = default;

void HtmlView::setHtml(const QString& html) {
  doc_->setHtml(html);
  unify();
}

void HtmlView::setPlainText(const QString& text) {
  doc_->setPlainText(text);
  unify();
}

QString HtmlView::toPlainText() const { return doc_->toPlainText(); }

void HtmlView::setTextColor(const QColor& color) {
  color_ = color;
  unify();
}

void HtmlView::setTextPixelSize(int px) {
  // Qt accepts only pixel sizes above zero.
  px_ = std::max(1, px);
  unify();
}

void HtmlView::setMargin(int px) {
  margin_ = std::max(0, px);
  relayout();
}

void HtmlView::setScrollController(ScrollController* c) { list_->setScrollController(c); }
double HtmlView::scrollOffset() const { return list_->offset(); }
double HtmlView::maxScrollOffset() const { return list_->maxOffset(); }
int HtmlView::refusedResources() const { return doc_->refused; }
const QTextDocument* HtmlView::document() const { return doc_; }

// The page's own colours, sizes and backgrounds give way to the view's one colour and
// size, in every fragment and on every list marker.
void HtmlView::unify() {
  QFont base = doc_->defaultFont();
  base.setPixelSize(px_);
  doc_->setDefaultFont(base);
  // Works on a copy of the format and alters only size, colour and background, so bold, italics
  // and links survive. The point size and the relative adjustment that HTML headings use are
  // removed, or they would compete with the pixel size.
  auto uniform = [this](QTextCharFormat f) {
    f.clearProperty(QTextFormat::FontPointSize);
    f.clearProperty(QTextFormat::FontSizeAdjustment);
    f.setProperty(QTextFormat::FontPixelSize, px_);
    f.setForeground(color_);
    f.clearBackground();
    return f;
  };
  // Formats change fragments (they merge), so the ranges are read first.
  struct Range {
    int from, to;
    QTextCharFormat format;
  };
  std::vector<Range> ranges;
  std::vector<int> blocks;
  for (QTextBlock b = doc_->begin(); b.isValid(); b = b.next()) {
    blocks.push_back(b.position());
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      if (frag.isValid()) ranges.push_back({frag.position(), frag.position() + frag.length(), frag.charFormat()});
    }
  }
  QTextCursor c(doc_);
  c.beginEditBlock();
  // Only formats change here, never text, so the positions gathered above stay valid throughout.
  // The block's character format also governs its list marker and empty paragraphs, which have no
  // fragment.
  for (int at : blocks) {
    QTextCursor bc(doc_->findBlock(at));
    bc.setBlockCharFormat(uniform(bc.blockCharFormat()));
    QTextBlockFormat bf = bc.blockFormat();
    if (bf.hasProperty(QTextFormat::BackgroundBrush)) {
      bf.clearBackground();
      bc.setBlockFormat(bf);
    }
  }
  for (const Range& r : ranges) {
    QTextCursor fc(doc_);
    fc.setPosition(r.from);
    fc.setPosition(r.to, QTextCursor::KeepAnchor);
    // setCharFormat replaces the whole format; merging would bring back the properties that
    // uniform has cleared.
    fc.setCharFormat(uniform(r.format));
  }
  // Closing the edit block lets the layout take in all changes together, before relayout measures
  // the height.
  c.endEditBlock();
  relayout();
}

void HtmlView::relayout() {
  // At 400 wide with a margin of 16 the text wraps at 368; a measured height of 812.3 then gives
  // an item of 813 + 32 = 845. The floor of 1 matters in a very narrow view, since Qt takes a text
  // width of -1 as no wrapping.
  doc_->setTextWidth(std::max(1, width() - 2 * margin_));
  const double h = std::ceil(doc_->size().height()) + 2 * margin_;
  list_->setItemExtent(h);
  // Shorter content can leave the old offset past the new end, so it is pulled back to the last
  // valid one.
  if (list_->offset() > list_->maxOffset()) list_->jumpToOffset(list_->maxOffset());
  if (QWidget* page = list_->itemWidget(0)) page->update();
}

void HtmlView::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  relayout();
}

}  // namespace vireo
