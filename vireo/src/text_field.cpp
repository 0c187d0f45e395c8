/*
 * Wraps a Qt editor in a field that paints its own box, icon, label and outline. makeEditor builds
 * a line edit for one line or a plain text edit for more, and carries text and focus over when
 * setLines crosses between them. Edits by the user run through userChanged to the listeners;
 * setText records its text as already reported. The editor's keys and focus changes reach
 * eventFilter first, which submits, passes a key on or gives it to the editor. The field that last
 * had focus stays the TextInput client, which show focuses again.
 */
#include "vireo/text_field.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

namespace vireo {
namespace {

constexpr int kPadY = 8;
constexpr int kIconGap = 8;
// Used both to measure the label's line and to paint the raised label, so the two agree.
constexpr int kLabelPx = 12;
const QColor kErrorRed(0xE5, 0x39, 0x35);

Qt::EnterKeyType enterKeyFor(KeyboardAction a) {
  switch (a) {
    case KeyboardAction::Next: return Qt::EnterKeyNext;
    case KeyboardAction::Search: return Qt::EnterKeySearch;
    case KeyboardAction::Send: return Qt::EnterKeySend;
    case KeyboardAction::Newline: return Qt::EnterKeyReturn;
    case KeyboardAction::Done: break;
  }
  return Qt::EnterKeyDone;
}

// Null data counts as nothing too.
bool holdsSomething(const QMimeData* source) { return source && !source->formats().isEmpty(); }

// The platform's input method learns what Enter does from the editor.
class LineEditor : public QLineEdit {
 public:
  explicit LineEditor(QWidget* parent) : QLineEdit(parent) {}
  KeyboardAction action = KeyboardAction::Done;
  QVariant inputMethodQuery(Qt::InputMethodQuery q) const override {
    // The action is read at each query, so a change while the editor has focus must be announced
    // to the input method, as setKeyboardAction does.
    if (q == Qt::ImEnterKeyType) return int(enterKeyFor(action));
    return QLineEdit::inputMethodQuery(q);
  }
};

class MultiEditor : public QPlainTextEdit {
 public:
  explicit MultiEditor(QWidget* parent) : QPlainTextEdit(parent) {
    // The editor sends this signal when it scrolls or its text needs repainting, which is when the
    // lines cut by an edge can change.
    connect(this, &QPlainTextEdit::updateRequest, this, [this] { showWholeLines(); });
  }
  KeyboardAction action = KeyboardAction::Newline;
  QVariant inputMethodQuery(Qt::InputMethodQuery q) const override {
    if (q == Qt::ImEnterKeyType) return int(enterKeyFor(action));
    return QPlainTextEdit::inputMethodQuery(q);
  }

 protected:
  // A clipboard that holds nothing (an empty desktop one, or a copy of no data) answers
  // with no format at all, and this toolkit release's own paste crashes on that: Ctrl+V,
  // Shift+Insert, a middle-button paste or a drop of nothing. Such a paste changes nothing;
  // text is still pasted as plain text.
  bool canInsertFromMimeData(const QMimeData* source) const override {
    return holdsSomething(source) && QPlainTextEdit::canInsertFromMimeData(source);
  }
  void insertFromMimeData(const QMimeData* source) override {
    if (holdsSomething(source)) QPlainTextEdit::insertFromMimeData(source);
  }
  void resizeEvent(QResizeEvent* e) override {
    // The base class goes first, so that the lines are measured at the new size.
    QPlainTextEdit::resizeEvent(e);
    showWholeLines();
  }

 private:
  // Lines stand whole pixels apart, but the editor scrolls down by their unrounded
  // height, which leaves a pixel row of the line above in view: only whole lines show.
  void showWholeLines() {
    QWidget* view = viewport();
    const int height = view->height();
    qreal top = 0;
    qreal bottom = height;
    // Block geometry is in document coordinates; the offset turns it into viewport coordinates,
    // where a line cut by the upper edge has a negative top.
    const QPointF offset = contentOffset();
    for (QTextBlock b = firstVisibleBlock(); b.isValid(); b = b.next()) {
      const QRectF box = blockBoundingGeometry(b).translated(offset);
      if (box.top() >= height) break;
      const QTextLayout* layout = b.layout();
      for (int i = 0; layout && i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const qreal lineTop = box.top() + line.y();
        const qreal lineBottom = lineTop + line.height();
        // In a view 100 high with lines of 20, a line from -5 to 15 moves the top to 15 and one
        // from 95 to 115 moves the bottom to 95, so 80 pixels stay visible.
        if (lineTop < 0 && lineBottom > 0) top = lineBottom;
        if (lineTop < height && lineBottom > height) bottom = lineTop;
      }
    }
    // Both edges round inward, so no part of a cut line's row is left in view.
    const QRect shown(0, int(std::ceil(top)), view->width(), int(std::floor(bottom)) - int(std::ceil(top)));
    // A line taller than the field stays as it is.
    const QRegion mask = shown.height() > 0 && shown != view->rect() ? QRegion(shown) : QRegion();
    // Update requests come often, so the mask is touched only when it really differs.
    if (mask != view->mask()) {
      if (mask.isEmpty()) view->clearMask();
      else view->setMask(mask);
    }
  }
};

Qt::InputMethodHints hintsFor(KeyboardType t, bool obscured) {
  Qt::InputMethodHints h;
  switch (t) {
    case KeyboardType::Email: h = Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase; break;
    case KeyboardType::Number: h = Qt::ImhDigitsOnly; break;
    case KeyboardType::Multiline: h = Qt::ImhMultiLine; break;
    case KeyboardType::Name:
    case KeyboardType::Text: break;
  }
  // These are added to the hints of the type, so an obscured number field still asks for digits.
  if (obscured) h |= Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText;
  return h;
}

// Set when a field gains focus and not cleared when it loses it. The guarded pointer turns null by
// itself when the field is deleted.
QPointer<TextField> gClient;
QStringList gCalls;

}  // namespace

TextField::TextField(QWidget* parent, FocusNode* node, bool autofocus) : Focus(parent, node, autofocus) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // Only the editor is a stop for the arrows and Tab; the field hands it the focus.
  setFocusPolicy(Qt::NoFocus);
  makeEditor();
}

TextField::~TextField() = default;

QWidget* TextField::editor() const {
  if (line_) return line_;
  return multi_;
}

// Only the text and the focus move to the new editor; the caret's place and the undo history do
// not.
void TextField::makeEditor() {
  const QString keep = line_ || multi_ ? text() : QString();
  // Read before the old editor is hidden, since hiding takes its focus away.
  const bool hadFocus = editor() && editor()->hasFocus();
  if (QWidget* old = editor()) {
    // With the filter gone, the focus the old editor loses on hiding is not reported to the node.
    // Deletion waits for the event loop, as this may run inside one of the old editor's own
    // signals.
    old->removeEventFilter(this);
    old->deleteLater();
    old->hide();
  }
  line_ = nullptr;
  multi_ = nullptr;
  settingText_ = true;
  if (lines_ > 1) {
    auto* m = new MultiEditor(this);
    m->action = action_;
    m->setFrameShape(QFrame::NoFrame);
    m->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A bar would narrow the text and rewrap it, and the field's style sheet leaves it
    // unstyled; the caret keeps its line in view and the wheel still scrolls.
    m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Wrapped text never needs to move sideways, yet the editor measures a few pixels past
    // the width and follows the caret or a drag there: the view stays at the left edge.
    QScrollBar* sideways = m->horizontalScrollBar();
    // Setting the range sends this signal once more, now with a maximum of 0, and there it ends.
    connect(sideways, &QScrollBar::rangeChanged, m, [sideways](int, int max) {
      if (max != 0) sideways->setRange(0, 0);
    });
    // After a line's last blank the caret stands at the wrap width: room to show it.
    m->document()->setDocumentMargin(m->cursorWidth());
    m->viewport()->setAutoFillBackground(false);
    m->setPlainText(keep);
    // textChanged also fires for text set by the program, so the flag tells the two apart.
    connect(m, &QPlainTextEdit::textChanged, this, [this] {
      if (!settingText_) userChanged();
    });
    multi_ = m;
  } else {
    auto* l = new LineEditor(this);
    l->action = action_;
    l->setFrame(false);
    l->setText(keep);
    l->setEchoMode(obscured_ ? QLineEdit::Password : QLineEdit::Normal);
    // textEdited fires only for the user's edits, so no flag is needed here.
    connect(l, &QLineEdit::textEdited, this, [this] { userChanged(); });
    line_ = l;
  }
  settingText_ = false;
  QWidget* e = editor();
  // The field paints its own box and label under the editor, whatever styles the
  // screen around it sets.
  e->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
  e->installEventFilter(this);
  e->setFocusPolicy(Qt::StrongFocus);
  // Focus given to the field lands in the editor. Each new editor needs this set again.
  setFocusProxy(e);
  e->setInputMethodHints(hintsFor(type_, obscured_ && !multi_));
  applyLook();
  layoutEditor();
  e->show();
  // Comes after the filter is installed and the editor shown, so the focus event is seen and the
  // field becomes the TextInput client.
  if (hadFocus) e->setFocus(Qt::OtherFocusReason);
  updateGeometry();
}

QString TextField::text() const {
  if (line_) return line_->text();
  if (multi_) return multi_->toPlainText();
  return {};
}

void TextField::setText(const QString& text) {
  settingText_ = true;
  if (line_) line_->setText(text);
  if (multi_) {
    multi_->setPlainText(text);
    // Setting plain text leaves the caret at the start, whereas a line edit puts it at the end;
    // this makes both kinds alike.
    multi_->moveCursor(QTextCursor::End);
  }
  settingText_ = false;
  // Neither changed nor onChanged_ is told of text set here; the user's next edit is compared with
  // it.
  reported_ = text;
  applyLook();
}

int TextField::cursorPosition() const {
  if (line_) return line_->cursorPosition();
  return multi_ ? multi_->textCursor().position() : 0;
}

void TextField::setCursorPosition(int pos) {
  if (line_) line_->setCursorPosition(pos);
  if (multi_) {
    QTextCursor c = multi_->textCursor();
    // The character count includes the separator that ends the last block, so the last caret
    // position is one less: "abc" counts 4, and a position of 9 becomes 3.
    c.setPosition(std::clamp(pos, 0, multi_->document()->characterCount() - 1));
    multi_->setTextCursor(c);
  }
}

void TextField::setHint(const QString& hint) {
  hint_ = hint;
  applyLook();
}

void TextField::setLabel(const QString& label) {
  label_ = label;
  // The look is applied anew because a label can hold back the hint, and the layout because its
  // line pushes the editor down.
  applyLook();
  layoutEditor();
  updateGeometry();
}

void TextField::setIcon(char32_t glyph, IconSet set, IconSide side) {
  icon_ = glyph;
  iconSet_ = set;
  iconSide_ = side;
  layoutEditor();
  update();
}

void TextField::setBorder(FieldBorder border, qreal cornerRadius) {
  border_ = border;
  radius_ = cornerRadius;
  update();
}

void TextField::setColor(const QColor& color) {
  color_ = color;
  applyLook();
}

void TextField::setFill(const QColor& fill) {
  fill_ = fill;
  update();
}

void TextField::setTextPixelSize(int px) {
  textPx_ = std::max(6, px);
  applyLook();
  layoutEditor();
  updateGeometry();
}

void TextField::setLook(const FieldLook& look) {
  look_ = look;
  applyLook();
  layoutEditor();
}

QColor TextField::hintColor() const {
  if (look_.hint.isValid()) return look_.hint;
  QColor dim = color_;
  dim.setAlphaF(0.55);
  return dim;
}

qreal TextField::iconPx() const { return look_.iconPx > 0 ? look_.iconPx : textPx_ + 6; }

QRectF TextField::iconRect() const {
  if (!icon_) return {};
  const qreal s = iconPx();
  const QRect ed = editor() ? editor()->geometry() : rect();
  const qreal x = iconSide_ == IconSide::Start ? look_.sidePadding : width() - look_.sidePadding - s;
  // Beside several lines the icon stands at the top of the editor; beside one it is centred. Both
  // follow the editor's geometry, so layoutEditor has to run before this is right.
  const qreal y = lines_ > 1 ? ed.top() : ed.top() + (ed.height() - s) / 2;
  return QRectF(x, y, s, s);
}

QColor TextField::iconColor() const {
  if (error_) return kErrorRed;
  if (look_.icon.isValid()) return look_.icon;
  QColor c = color_;
  if (!isEditing()) c.setAlphaF(0.75);
  return c;
}

QColor TextField::outlineColor() const {
  // An error outranks focus, and focus outranks the colour set for the resting outline.
  if (error_) return kErrorRed;
  if (isEditing()) return color_;
  if (look_.restingOutline.isValid()) return look_.restingOutline;
  QColor c = color_;
  c.setAlphaF(0.45);
  return c;
}

void TextField::setError(bool error) {
  if (error_ == error) return;
  error_ = error;
  applyLook();
}

void TextField::setObscured(bool obscured) {
  // Remembered even while a multi-line editor is in use, which cannot hide its text: makeEditor
  // applies it when a line edit comes back.
  obscured_ = obscured;
  if (line_) {
    line_->setEchoMode(obscured ? QLineEdit::Password : QLineEdit::Normal);
    line_->setInputMethodHints(hintsFor(type_, obscured));
  }
}

void TextField::setKeyboardType(KeyboardType type) {
  type_ = type;
  if (QWidget* e = editor()) e->setInputMethodHints(hintsFor(type_, obscured_ && line_));
}

void TextField::setKeyboardAction(KeyboardAction action) {
  action_ = action;
  // The casts hold because makeEditor puts a LineEditor in line_ and a MultiEditor in multi_.
  // Whoever creates editors elsewhere must keep to that.
  if (line_) static_cast<LineEditor*>(line_)->action = action;
  if (multi_) static_cast<MultiEditor*>(multi_)->action = action;
  if (editor() && editor()->hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImEnterKeyType);
}

void TextField::setLines(int lines) {
  lines = std::max(1, lines);
  // Going from 1 to 3 lines needs another kind of editor; from 3 to 5 the same one just grows.
  // lines_ must be stored before makeEditor, which reads it to choose.
  const bool switchKind = (lines > 1) != (lines_ > 1);
  lines_ = lines;
  if (switchKind) makeEditor();
  layoutEditor();
  updateGeometry();
}

bool TextField::isEditing() const {
  QWidget* e = editor();
  return e && e->hasFocus();
}

QColor TextField::accent() const { return error_ ? kErrorRed : color_; }

// Depends on focus and on the text, so applyLook has to follow a change of either to keep the hint
// in step.
bool TextField::labelFloats() const { return !label_.isEmpty() && (isEditing() || !text().isEmpty()); }

int TextField::labelLineHeight() const {
  // Without a label no room is kept, and the editor starts right below the padding.
  if (label_.isEmpty()) return 0;
  QFont f = font();
  f.setPixelSize(kLabelPx);
  return QFontMetrics(f).height() + 2;
}

int TextField::textLineHeight() const {
  QFont f = font();
  f.setPixelSize(textPx_);
  return QFontMetrics(f).lineSpacing();
}

void TextField::applyLook() {
  QWidget* e = editor();
  if (!e) return;
  QFont f = font();
  f.setPixelSize(textPx_);
  e->setFont(f);
  QPalette pal = e->palette();
  const QColor text = accent();
  const QColor dim = hintColor();
  QColor selection = text;
  selection.setAlphaF(0.35);
  // A palette keeps colours for each window state, so all three are set; otherwise the text would
  // change colour when the window becomes inactive.
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    pal.setColor(group, QPalette::Base, Qt::transparent);
    pal.setColor(group, QPalette::Window, Qt::transparent);
    pal.setColor(group, QPalette::Text, text);
    pal.setColor(group, QPalette::PlaceholderText, dim);
    pal.setColor(group, QPalette::Highlight, selection);
    // Selected text keeps its colour, as the highlight is a translucent shade of it.
    pal.setColor(group, QPalette::HighlightedText, text);
  }
  e->setPalette(pal);
  // With a label in place of the text, the hint waits until the label has moved up.
  const QString shownHint = label_.isEmpty() || labelFloats() ? hint_ : QString();
  if (line_) line_->setPlaceholderText(shownHint);
  if (multi_) multi_->setPlaceholderText(shownHint);
  update();
}

void TextField::layoutEditor() {
  QWidget* e = editor();
  if (!e) return;
  int left = look_.sidePadding;
  int right = look_.sidePadding;
  // Rounded up, so that a fractional icon size never reaches into the gap before the text.
  const int iconSize = static_cast<int>(std::ceil(iconPx()));
  // With a width of 280, a side padding of 12 and an icon of 22 at the start, left is 12 + 22 + 8
  // = 42 and the editor is 226 wide.
  if (icon_) (iconSide_ == IconSide::Start ? left : right) += iconSize + kIconGap;
  const int top = kPadY + labelLineHeight();
  const int editorHeight = lines_ > 1 ? lines_ * textLineHeight() + 4 : std::max(textLineHeight() + 6, iconSize);
  e->setGeometry(left, top, std::max(10, width() - left - right), editorHeight);
}

QSize TextField::sizeHint() const {
  // Uses the height rules of layoutEditor, so a change to one belongs in the other. Three lines of
  // 20 give an editor of 64, and without a label a field of 80.
  const int editorHeight = lines_ > 1 ? lines_ * textLineHeight() + 4 : std::max(textLineHeight() + 6, textPx_ + 6);
  return {280, kPadY * 2 + labelLineHeight() + editorHeight};
}

QSize TextField::minimumSizeHint() const { return {80, sizeHint().height()}; }

void TextField::resizeEvent(QResizeEvent* e) {
  Focus::resizeEvent(e);
  layoutEditor();
}

void TextField::mousePressEvent(QMouseEvent* e) {
  // Catches clicks beside the editor, on the padding or the icon. The field itself takes no focus
  // on a click, so it is handed over here.
  if (QWidget* ed = editor()) ed->setFocus(Qt::MouseFocusReason);
  e->accept();
}

void TextField::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool focused = isEditing();
  const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
  if (fill_.alpha() > 0) {
    p.setPen(Qt::NoPen);
    p.setBrush(fill_);
    p.drawRoundedRect(box, radius_, radius_);
  }
  const QColor line = outlineColor();
  const qreal width = focused ? 2.0 : 1.0;
  if (border_ == FieldBorder::Outline) {
    p.setPen(QPen(line, width));
    p.setBrush(Qt::NoBrush);
    // A stroke lies half on each side of its path; moving the path in by half the width keeps it
    // inside the box, whether 1 or 2 wide.
    p.drawRoundedRect(box.adjusted(width / 2, width / 2, -width / 2, -width / 2), radius_, radius_);
  } else if (border_ == FieldBorder::Underline) {
    p.setPen(QPen(line, width));
    // At a height of 50 with focus, y is 49 and the line covers 48 to 50, the lowest rows of the
    // field.
    const qreal y = height() - width / 2;
    p.drawLine(QPointF(0, y), QPointF(this->width(), y));
  }

  const QRect ed = editor() ? editor()->geometry() : rect();
  if (icon_) paintIcon(p, iconRect(), icon_, iconColor(), iconSet_);
  if (!label_.isEmpty()) {
    QFont f = font();
    QColor c = error_ ? kErrorRed : color_;
    if (labelFloats()) {
      f.setPixelSize(kLabelPx);
      if (!focused && !error_) c.setAlphaF(0.7);
      p.setFont(f);
      p.setPen(c);
      p.drawText(QRect(ed.left(), kPadY, ed.width(), labelLineHeight()), Qt::AlignLeft | Qt::AlignVCenter,
                 label_);
    } else {
      f.setPixelSize(textPx_);
      if (!error_) c.setAlphaF(0.7);
      p.setFont(f);
      p.setPen(c);
      // The resting label stands where the text will appear and shows through the transparent,
      // empty editor. With several lines it takes the first one rather than the middle of the
      // field.
      const QRect at = lines_ > 1 ? QRect(ed.left(), ed.top(), ed.width(), textLineHeight()) : ed;
      p.drawText(at, Qt::AlignLeft | Qt::AlignVCenter, label_);
    }
  }
}

void TextField::userChanged() {
  const QString now = text();
  // A composition being typed repaints the editor without changing its text.
  if (now == reported_) return;
  // Stored before the listeners run: one that calls setText records its own text here, which a
  // later assignment would overwrite.
  reported_ = now;
  applyLook();
  emit changed(now);
  if (onChanged_) onChanged_(now);
}

void TextField::submit() {
  const QString now = text();
  // A slot on submitted may delete the field, so the pointer is checked before the callback is
  // touched.
  QPointer<TextField> self(this);
  emit submitted(now);
  if (self && onSubmitted_) onSubmitted_(now);
}

bool TextField::eventFilter(QObject* watched, QEvent* event) {
  QWidget* e = editor();
  if (watched != e) return Focus::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* ke = static_cast<QKeyEvent*>(event);
      const KeyEvent k = KeyEvent::fromQt(*ke, event->type() == QEvent::KeyPress);
      if (k.isActivate()) {
        // In a multi-line editor whose action is Send, Enter submits and Shift+Enter starts a new
        // line. With the action Newline both go to the editor, and a line edit never gets a new
        // line.
        const bool newline = multi_ && k.key == LogicalKey::Enter &&
                             (action_ == KeyboardAction::Newline || (ke->modifiers() & Qt::ShiftModifier));
        if (!newline) {
          // Enter is the field's: it submits once per press and is never heard around it.
          ke->accept();
          // Repeats and the release are swallowed without submitting again.
          if (k.isDown && !k.isRepeat) submit();
          return true;
        }
      }
      // Up and down leave a multi-line editor as well, so they do not move its caret between
      // lines.
      const bool passOn = k.key == LogicalKey::ArrowUp || k.key == LogicalKey::ArrowDown || k.isBack() ||
                          ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab;
      if (passOn) {
        ke->ignore();  // straight on to the screen, not into the editor
        return true;
      }
      // What the editor takes down, it also takes up; what it leaves goes on both ways.
      if (event->type() == QEvent::KeyPress) {
        ke->accept();
        // Calling event directly skips the event filters; sending the event the usual way would
        // lead back here. The cast is needed because the editor's own event is protected.
        static_cast<QObject*>(e)->event(ke);
        // The event was accepted beforehand, so it counts as left over only if the editor ignored
        // it. It then travels on to the parents, and its release will too.
        if (ke->isAccepted()) kept_.insert(ke->key());
        return true;
      }
      if (kept_.remove(ke->key())) {
        ke->accept();
        return true;
      }
      break;
    }
    // Qt has already moved the focus when these events arrive, so isEditing gives the new state
    // and applyLook sets the hint to match. The events still go on to the editor.
    case QEvent::FocusIn:
      if (watched == e) {
        TextInput::attach(this);
        if (node()) emit node()->focusChanged(true);
        applyLook();
      }
      break;
    case QEvent::FocusOut:
      if (watched == e) {
        if (node()) emit node()->focusChanged(false);
        applyLook();
      }
      break;
    default: break;
  }
  return Focus::eventFilter(watched, event);
}

bool TextInput::show(QString* error) {
  // Recorded before the client is looked up, so a call that fails is listed as well.
  gCalls.append(QString::fromLatin1(kShowMethod));
  TextField* f = gClient;
  if (!f) {
    if (error) *error = QStringLiteral("no text field has held the caret");
    return false;
  }
  // True means that focus was asked for. Without a node the field's focus proxy hands it to the
  // editor.
  if (f->node()) f->node()->requestFocus();
  else f->setFocus(Qt::OtherFocusReason);
  return true;
}

QStringList TextInput::calls() { return gCalls; }
void TextInput::clearCalls() { gCalls.clear(); }
TextField* TextInput::client() { return gClient; }
void TextInput::attach(TextField* field) { gClient = field; }

}  // namespace vireo
