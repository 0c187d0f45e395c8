#pragma once
// Text entry: a one-line or multi-line field with a hint, an optional label and icon, an
// outline that shows the focus, and a hidden-text mode. It keeps the keys it edits with
// (typed text, input-method composition, Backspace, Left/Right, Enter as submit) and
// passes the others on, so the screen around it still hears Up, Down, Escape and Tab.
#include <QColor>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

#include "vireo/focus.h"
#include "vireo/paint.h"

class QLineEdit;
class QPlainTextEdit;

namespace vireo {

// What the platform's keyboard is laid out for.
enum class KeyboardType { Text, Name, Email, Number, Multiline };
// What Enter does, and how the platform labels it.
enum class KeyboardAction {
  Done,
  Next,
  Search,
  Send,
  // Multi-line fields only: Enter starts a new line instead of submitting.
  Newline,
};
enum class FieldBorder { Outline, Underline, None };
enum class IconSide { Start, End };

// What a screen may set of a field's look; an unset value keeps the field's own.
struct FieldLook {
  QColor hint;            // the hint's colour; unset: the field's colour at 55 %
  qreal iconPx = 0;       // the icon's size; 0: the text's size and 6
  QColor icon;            // the icon's colour; unset: the field's colour, 75 % without the focus
  int sidePadding = 12;   // inside the outline, left and right
  QColor restingOutline;  // the outline without the focus; unset: the field's colour at 45 %
};

class TextField : public Focus {
  Q_OBJECT
 public:
  using TextCallback = std::function<void(const QString&)>;

  // `node`: the creator's focus node for the field (requestFocus() puts the caret in it).
  explicit TextField(QWidget* parent = nullptr, FocusNode* node = nullptr, bool autofocus = false);
  ~TextField() override;

  QString text() const;
  // Changes the text without calling the change callback (as a controller would).
  void setText(const QString& text);
  void clear() { setText(QString()); }
  int cursorPosition() const;
  void setCursorPosition(int pos);

  // Shown while the field is empty (and, with a label, focused).
  void setHint(const QString& hint);
  QString hint() const { return hint_; }
  // Sits in the field while it is empty and unfocused, above the text otherwise.
  void setLabel(const QString& label);
  QString label() const { return label_; }
  void setIcon(char32_t glyph, IconSet set = IconSet::Material, IconSide side = IconSide::End);
  void setBorder(FieldBorder border, qreal cornerRadius = 4.0);
  FieldBorder border() const { return border_; }
  // Colour of text, label, icon and the focused outline (white by default).
  void setColor(const QColor& color);
  void setFill(const QColor& fill);
  void setTextPixelSize(int px);
  void setLook(const FieldLook& look);
  const FieldLook& look() const { return look_; }
  // What the field draws now: the hint's colour, where and in which colour the icon stands,
  // and the outline's colour (with the focus: the field's colour).
  QColor hintColor() const;
  QRectF iconRect() const;
  QColor iconColor() const;
  QColor outlineColor() const;
  // A failed check: text, label, outline and icon turn red.
  void setError(bool error);
  bool hasError() const { return error_; }

  // Hidden text, as for passwords (one-line fields only).
  void setObscured(bool obscured);
  bool isObscured() const { return obscured_; }
  void setKeyboardType(KeyboardType type);
  KeyboardType keyboardType() const { return type_; }
  void setKeyboardAction(KeyboardAction action);
  KeyboardAction keyboardAction() const { return action_; }
  // 1: one line; more: a multi-line field that many lines high (Enter submits unless the
  // action is Newline; Shift+Enter always starts a new line there).
  void setLines(int lines);
  int lines() const { return lines_; }
  bool isMultiLine() const { return lines_ > 1; }

  // Every change the user makes (typing, deleting, a committed composition).
  void setOnChanged(TextCallback fn) { onChanged_ = std::move(fn); }
  // Enter (or the remote's Select) in the field. The field moves no focus itself.
  void setOnSubmitted(TextCallback fn) { onSubmitted_ = std::move(fn); }

  // True while the caret is in the field.
  bool isEditing() const;
  // The widget that holds the caret (tests send input-method events to it).
  QWidget* editor() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void changed(const QString& text);
  void submitted(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  void makeEditor();
  void applyLook();
  void layoutEditor();
  void userChanged();
  void submit();
  QColor accent() const;
  bool labelFloats() const;
  int labelLineHeight() const;
  int textLineHeight() const;
  qreal iconPx() const;

  QLineEdit* line_ = nullptr;
  QPlainTextEdit* multi_ = nullptr;
  QString hint_;
  QString label_;
  char32_t icon_ = 0;
  IconSet iconSet_ = IconSet::Material;
  IconSide iconSide_ = IconSide::End;
  FieldBorder border_ = FieldBorder::Outline;
  qreal radius_ = 4.0;
  QColor color_ = Qt::white;
  QColor fill_ = Qt::transparent;
  int textPx_ = 16;
  FieldLook look_;
  bool error_ = false;
  bool obscured_ = false;
  KeyboardType type_ = KeyboardType::Text;
  KeyboardAction action_ = KeyboardAction::Done;
  int lines_ = 1;
  bool settingText_ = false;
  QString reported_;
  QSet<int> kept_;  // keys the editor took down and whose key-up it keeps too
  TextCallback onChanged_;
  TextCallback onSubmitted_;
};

// The platform's text-input service.
class TextInput {
 public:
  static constexpr const char* kShowMethod = "TextInput.show";

  // Asks for the on-screen keyboard of the field that last held the caret. The desktop
  // has none, so that field takes the focus again. False (with `error` set) when no
  // field is there to show it for.
  static bool show(QString* error = nullptr);
  // Methods called on the service so far, oldest first (traces and tests).
  static QStringList calls();
  static void clearCalls();
  // The field that last held the caret, if it still exists.
  static TextField* client();

 private:
  friend class TextField;
  static void attach(TextField* field);
};

}  // namespace vireo
