#pragma once
// The skins' top bar: back arrow, logo, page pills, search pill and two icons, each as
// the skin's values say. It draws the focus pair of the screen that shows it, slides out
// of view while that focus is in the content, and opens pages when tapped. Keys are the screen's business; the
// bar's key table is here so that every screen moves over the bar the same way.
#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <vireo/curves.h>
#include <vireo/keys.h>
#include <vireo/paint.h>

#include "skin/skin_params.h"

namespace skin {

// What a key does on the bar row (-2).
struct BarKeyResult {
  bool moved = false;            // the column changed
  BarTarget enter = BarTarget::None;  // Enter at a pill with a target
  bool leave = false;            // Down: the screen decides where the focus goes
};

// Left stops at `lowestColumn`, Right at the bar's last column; Up does nothing.
BarKeyResult barKey(const BarParams& bar, int lowestColumn, int& column, vireo::LogicalKey key);

class BarItem : public QWidget {
  Q_OBJECT
 public:
  enum class Kind { Back, Logo, Pill, SearchPill, Icon, Slot };
  BarItem(Kind kind, QWidget* parent);
  Kind kind() const { return kind_; }
  void setText(const QString& text, qreal pixelSize);
  QString text() const { return text_; }
  void setGlyph(char32_t glyph, qreal px, vireo::IconSet set = vireo::IconSet::Material) {
    glyph_ = glyph;
    glyphPx_ = px;
    glyphSet_ = set;
    update();
  }
  vireo::IconSet glyphSet() const { return glyphSet_; }
  // The picture of a logo, of a picture icon, or of a slot.
  void setLogo(const QString& asset);
  // A logo from the network in place of the asset.
  void setLogoSource(const QString& url);
  // Whether the logo's picture was found among the assets.
  bool logoLoaded() const;
  // The logo's asset name or network address.
  QString source() const { return logo_.source(); }
  // A slot's look (its gradient, corner radius and picture).
  void setSlot(const BarSlot& slot) {
    slot_ = slot;
    setLogo(slot.asset);
  }
  // Pill look: whether it is the current page's pill and whether it holds the focus.
  void setLook(bool current, bool focused);
  // A pill's text padding, whether it takes whole pixels, and its own-page look.
  void setPillShape(qreal padding, bool whole, bool brightCurrent) {
    padding_ = padding;
    whole_ = whole;
    brightCurrent_ = brightCurrent;
  }
  // Where the item draws inside its widget, for a place between pixels.
  void setPaintBox(const QRectF& box) { box_ = box; }
  bool isCurrent() const { return current_; }
  bool isFocusedLook() const { return focused_; }
  QColor background() const;
  QColor foreground() const;
  void setOnTap(std::function<void()> fn) { onTap_ = std::move(fn); }
  QSize preferredSize(int rowHeight) const;
  qreal preferredWidth(int rowHeight) const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void paintRoundedBox(QPainter& p, const QRectF& box, qreal radius, QColor top, QColor bottom) const;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  Kind kind_;
  QString text_;
  qreal textPx_ = 18;
  char32_t glyph_ = 0;
  qreal glyphPx_ = 24;
  vireo::IconSet glyphSet_ = vireo::IconSet::Material;
  vireo::ImagePainter logo_;
  BarSlot slot_;
  bool current_ = false;
  bool focused_ = false;
  qreal padding_ = 18;
  bool whole_ = true;
  bool brightCurrent_ = false;
  QRectF box_;
  std::function<void()> onTap_;
};

class NavBar : public QWidget {
  Q_OBJECT
 public:
  NavBar(const SkinParams& params, int focusedRow, int focusedColumn, int page, QColor color,
         QWidget* parent = nullptr);

  const SkinParams& params() const { return params_; }
  int focusedRow() const { return focusedRow_; }
  int focusedColumn() const { return focusedColumn_; }
  int page() const { return page_; }
  QColor color() const { return color_; }

  // The screen's focus pair, handed in at every rebuild.
  void setFocusPair(int focusedRow, int focusedColumn);
  // The bar's height in view: the row and its margins (its widget is taller: a vertical
  // gradient runs on below the row).
  int barHeight() const;
  // How far the bar is moved up now (-shownTop in view, hiddenShift out of view).
  double shift() const { return shift_.value(); }
  bool isShown() const { return focusedRow_ < 0; }

  BarItem* pill(int column) const;
  // None when the skin's bar has no back arrow.
  BarItem* backButton() const { return back_; }
  BarItem* logo() const { return logo_; }
  QList<BarItem*> pills() const { return pills_; }
  // The decorative items at the right end, left to right.
  QList<BarItem*> rightIcons() const { return icons_; }
  // The box after the pills, when the skin has one.
  BarItem* slotBox() const { return slot_; }

  // A tap on the pill of `column` / on the back arrow.
  void tapPill(int column);
  void tapBack();

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  double shownShift() const { return -params_.bar.shownTop; }
  void refreshLooks();
  // The logo of the preference, when the skin has one.
  void refreshLogo();
  void layoutItems();
  void open(int column);
  // Out of view, the bar and its items take no taps: what lies under their box does.
  void takeTapsWhileShown();

  const SkinParams& params_;
  int focusedRow_;
  int focusedColumn_;
  int page_;
  QColor color_;
  vireo::AnimatedValue shift_;
  BarItem* back_ = nullptr;
  BarItem* logo_ = nullptr;
  QList<BarItem*> pills_;  // the text pills, then the search pill
  BarItem* slot_ = nullptr;
  QList<BarItem*> icons_;
  QPointer<QWidget> watchedWindow_;  // the slot's height follows the window's
  QString logoValue_;
  bool networkLogo_ = false;
};

}  // namespace skin
