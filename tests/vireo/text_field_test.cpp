// Text entry as a user types it: characters of every script, input-method compositions,
// the keys the field keeps and the keys the screen around it still hears.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QtMath>
#include <QTest>
#include <QVBoxLayout>
#include <tuple>

#include <vireo/focus.h>
#include <vireo/navigator.h>
#include <vireo/text_field.h>
#include <vireo/traversal.h>

#include "test_env.h"
#include "test_screens.h"

namespace {

using vireo::KeyboardAction;
using vireo::TextField;

// A screen: a key listener around a field and a button after it.
struct FieldScreen {
  explicit FieldScreen(int lines = 1) {
    auto* layout = new QVBoxLayout(&window);
    screen = new vireo::Focus(&window, &screenNode);
    layout->addWidget(screen);
    auto* inner = new QVBoxLayout(screen);
    field = new TextField(screen, &fieldNode);
    field->setLines(lines);
    inner->addWidget(field);
    after = new QPushButton(QStringLiteral("after"), screen);
    inner->addWidget(after);
    screen->setOnKey([this](const vireo::KeyEvent& e) {
      heard.append(QStringLiteral("%1 %2 %3").arg(e.isDown ? "down" : "up", e.label).arg(e.androidKeyCode));
      return true;
    });
    field->setOnChanged([this](const QString& t) { changes.append(t); });
    field->setOnSubmitted([this](const QString& t) { submits.append(t); });
    window.resize(480, 320);
    window.show();
    // Focus events reach only an active window, as a user's window would be.
    window.activateWindow();
    testenv::waitUntil([&] { return window.isActiveWindow(); });
    fieldNode.requestFocus();
  }
  bool focused() { return testenv::waitUntil([&] { return fieldNode.hasPrimaryFocus(); }); }
  QWidget* editor() const { return field->editor(); }
  void type(const QString& text) { QTest::sendKeyEvent(QTest::Click, editor(), Qt::Key_unknown, text, Qt::NoModifier); }

  QWidget window;
  vireo::FocusNode screenNode;
  vireo::FocusNode fieldNode;
  vireo::Focus* screen;
  TextField* field;
  QPushButton* after;
  QStringList heard;
  QStringList changes;
  QStringList submits;
};

class FieldKinds : public ::testing::TestWithParam<int> {};

TEST_P(FieldKinds, TypesEveryScriptAndEditsByWholeCharacters) {
  FieldScreen s(GetParam());
  ASSERT_TRUE(s.focused());
  for (const char* ch : {"é", "中", "😀"}) s.type(QString::fromUtf8(ch));
  EXPECT_EQ(s.field->text().toUtf8(), QByteArray("\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80"));
  EXPECT_EQ(s.changes.size(), 3);
  EXPECT_EQ(s.changes.last(), QString::fromUtf8("é中😀"));

  // Backspace takes the whole emoji, never half of its pair.
  QTest::keyClick(s.editor(), Qt::Key_Backspace);
  EXPECT_EQ(s.field->text(), QString::fromUtf8("é中"));
  QTest::keyClick(s.editor(), Qt::Key_Left);
  s.type(QStringLiteral("x"));
  EXPECT_EQ(s.field->text(), QString::fromUtf8("éx中"));
  QTest::keyClick(s.editor(), Qt::Key_Right);
  s.type(QStringLiteral("!"));
  EXPECT_EQ(s.field->text(), QString::fromUtf8("éx中!"));
  EXPECT_TRUE(s.heard.isEmpty()) << s.heard.join(", ").toStdString();

  // Text set by the screen is not a change by the user.
  const auto before = s.changes.size();
  s.field->setText(QStringLiteral("set"));
  EXPECT_EQ(s.field->text(), QStringLiteral("set"));
  EXPECT_EQ(s.changes.size(), before);
}

TEST_P(FieldKinds, AnInputMethodCompositionCommitsOnce) {
  FieldScreen s(GetParam());
  ASSERT_TRUE(s.focused());
  s.field->setText(QStringLiteral("a"));
  s.field->setCursorPosition(1);
  for (const char* pre : {"n", "ni", "nih"}) {
    QInputMethodEvent e(QString::fromUtf8(pre), {});
    QApplication::sendEvent(s.editor(), &e);
  }
  EXPECT_EQ(s.field->text(), QStringLiteral("a")) << "a composition is not text yet";
  EXPECT_TRUE(s.changes.isEmpty());
  QInputMethodEvent commit;
  commit.setCommitString(QString::fromUtf8("你好"));
  QApplication::sendEvent(s.editor(), &commit);
  EXPECT_EQ(s.field->text(), QString::fromUtf8("a你好"));
  EXPECT_EQ(s.changes, QStringList{QString::fromUtf8("a你好")});
  // An empty event after the commit adds nothing.
  QInputMethodEvent done;
  QApplication::sendEvent(s.editor(), &done);
  EXPECT_EQ(s.field->text(), QString::fromUtf8("a你好"));
  EXPECT_EQ(s.changes.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(OneAndFiveLines, FieldKinds, ::testing::Values(1, 5),
                         [](const ::testing::TestParamInfo<int>& i) { return i.param == 1 ? "OneLine" : "MultiLine"; });

struct KeyCase {
  const char* name;
  int lines;
  KeyboardAction action;
  Qt::Key key;
  Qt::KeyboardModifiers mods;
  int submits;
  QStringList heard;  // what the screen around hears (downs and ups)
  const char* text;   // the field's text afterwards (it starts as "ab", caret at the end)
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class FieldKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(FieldKeys, TheFieldKeepsItsKeysAndTheScreenHearsTheRest) {
  const KeyCase& c = GetParam();
  FieldScreen s(c.lines);
  s.screen->setWantsKeyUp(true);
  s.field->setKeyboardAction(c.action);
  s.field->setText(QStringLiteral("ab"));
  ASSERT_TRUE(s.focused());
  QTest::keyClick(s.editor(), c.key, c.mods);
  EXPECT_EQ(s.submits.size(), c.submits);
  if (c.submits) {
    EXPECT_EQ(s.submits.first(), QStringLiteral("ab"));
  }
  EXPECT_EQ(s.heard, c.heard);
  EXPECT_EQ(s.field->text(), QString::fromUtf8(c.text));
}

const QStringList kNone;

INSTANTIATE_TEST_SUITE_P(
    Table, FieldKeys,
    ::testing::Values(
        KeyCase{"Return", 1, KeyboardAction::Next, Qt::Key_Return, {}, 1, kNone, "ab"},
        KeyCase{"KeypadEnter", 1, KeyboardAction::Done, Qt::Key_Enter, Qt::KeypadModifier, 1, kNone, "ab"},
        KeyCase{"Select", 1, KeyboardAction::Search, Qt::Key_Select, {}, 1, kNone, "ab"},
        KeyCase{"Up", 1, KeyboardAction::Next, Qt::Key_Up, {}, 0, {"down Arrow Up 19", "up Arrow Up 19"}, "ab"},
        KeyCase{"Down", 1, KeyboardAction::Next, Qt::Key_Down, {}, 0, {"down Arrow Down 20", "up Arrow Down 20"}, "ab"},
        KeyCase{"Escape", 1, KeyboardAction::Next, Qt::Key_Escape, {}, 0, {"down Escape 0", "up Escape 0"}, "ab"},
        KeyCase{"Back", 1, KeyboardAction::Next, Qt::Key_Back, {}, 0, {"down Go Back 0", "up Go Back 0"}, "ab"},
        KeyCase{"LeftMovesTheCaret", 1, KeyboardAction::Next, Qt::Key_Left, {}, 0, kNone, "ab"},
        KeyCase{"Backspace", 1, KeyboardAction::Next, Qt::Key_Backspace, {}, 0, kNone, "a"},
        KeyCase{"Space", 1, KeyboardAction::Next, Qt::Key_Space, {}, 0, kNone, "ab "},
        KeyCase{"MultiLineReturnSubmits", 5, KeyboardAction::Next, Qt::Key_Return, {}, 1, kNone, "ab"},
        // Shift itself is no key of the field's.
        KeyCase{"MultiLineShiftReturnBreaksTheLine", 5, KeyboardAction::Next, Qt::Key_Return, Qt::ShiftModifier, 0,
                {"down Shift 0", "up Shift 0"}, "ab\n"},
        KeyCase{"MultiLineNewlineAction", 5, KeyboardAction::Newline, Qt::Key_Return, {}, 0, kNone, "ab\n"},
        KeyCase{"MultiLineUp", 5, KeyboardAction::Next, Qt::Key_Up, {}, 0, {"down Arrow Up 19", "up Arrow Up 19"},
                "ab"},
        KeyCase{"MultiLineDown", 5, KeyboardAction::Next, Qt::Key_Down, {}, 0,
                {"down Arrow Down 20", "up Arrow Down 20"}, "ab"},
        KeyCase{"MultiLineEscape", 5, KeyboardAction::Next, Qt::Key_Escape, {}, 0, {"down Escape 0", "up Escape 0"},
                "ab"}),
    [](const ::testing::TestParamInfo<KeyCase>& i) { return std::string(i.param.name); });

TEST(FieldKeys, LeftAndRightMoveTheCaretWithinTheField) {
  FieldScreen s;
  s.field->setText(QStringLiteral("ab"));
  ASSERT_TRUE(s.focused());
  QTest::keyClick(s.editor(), Qt::Key_Left);
  QTest::keyClick(s.editor(), Qt::Key_Left);
  QTest::keyClick(s.editor(), Qt::Key_Left);  // at the start: still the field's
  EXPECT_EQ(s.field->cursorPosition(), 0);
  QTest::keyClick(s.editor(), Qt::Key_Right);
  EXPECT_EQ(s.field->cursorPosition(), 1);
  EXPECT_TRUE(s.heard.isEmpty()) << s.heard.join(", ").toStdString();
}

TEST(FieldKeys, EnterHeldDownSubmitsOnce) {
  FieldScreen s;
  ASSERT_TRUE(s.focused());
  QTest::sendKeyEvent(QTest::Press, s.editor(), Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier);
  for (int i = 0; i < 3; ++i) {
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    QApplication::sendEvent(s.editor(), &repeat);
  }
  QTest::sendKeyEvent(QTest::Release, s.editor(), Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier);
  EXPECT_EQ(s.submits.size(), 1);
  EXPECT_TRUE(s.heard.isEmpty()) << s.heard.join(", ").toStdString();
}

TEST(FieldKeys, TabLeavesTheFieldWithoutTypingIntoIt) {
  for (int lines : {1, 5}) {
    FieldScreen s(lines);
    s.field->setText(QStringLiteral("ab"));
    ASSERT_TRUE(s.focused());
    QTest::keyClick(s.editor(), Qt::Key_Tab);
    EXPECT_EQ(s.field->text(), QStringLiteral("ab")) << lines;
    EXPECT_FALSE(s.field->isEditing()) << lines;
    EXPECT_TRUE(s.after->hasFocus() || s.heard.contains(QStringLiteral("down Tab 0"))) << lines;
  }
}

TEST(FieldFocus, TheFieldsNodeTellsAboutTheCaret) {
  FieldScreen s;
  ASSERT_TRUE(s.focused());
  QList<bool> seen;
  QObject::connect(&s.fieldNode, &vireo::FocusNode::focusChanged, [&](bool f) { seen.append(f); });
  s.screenNode.requestFocus();
  ASSERT_TRUE(testenv::waitUntil([&] { return s.screenNode.hasPrimaryFocus(); }));
  EXPECT_FALSE(s.fieldNode.hasFocus());
  EXPECT_FALSE(s.field->isEditing());
  s.fieldNode.requestFocus();
  ASSERT_TRUE(s.focused());
  EXPECT_TRUE(s.field->isEditing());
  EXPECT_EQ(seen, (QList<bool>{false, true}));
}

// Where a keyboard's key goes: to whatever holds the focus in the window.
void typeAtTheKeyboard(QWidget& window, const QString& text) {
  for (const char32_t cp : text.toUcs4()) {
    const QString ch = QString::fromUcs4(&cp, 1);
    Qt::Key code = Qt::Key_unknown;
    if (cp < 0x80 && QChar(cp).isLetterOrNumber()) code = Qt::Key(QChar(cp).toUpper().unicode());
    if (cp == ' ') code = Qt::Key_Space;
    QTest::sendKeyEvent(QTest::Click, window.windowHandle(), code, ch, Qt::NoModifier);
  }
}

// A form whose key listener holds the caret while its field looks ready: what the user
// types goes into the field, the listener's own keys stay the listener's.
TEST(FieldFromItsPage, TextTypedWhileThePageHoldsTheFocusGoesIntoTheField) {
  FieldScreen s(5);
  int lit = 0;
  s.screen->setOnKey([&](const vireo::KeyEvent& e) {
    if (!e.androidKeyCode) return false;
    s.heard.append(QStringLiteral("%1 %2").arg(e.label).arg(e.androidKeyCode));
    return true;
  });
  s.screen->setTypingTarget(&s.fieldNode, [&] { ++lit; });
  s.screenNode.requestFocus();
  ASSERT_TRUE(testenv::waitUntil([&] { return s.screenNode.hasPrimaryFocus(); }));

  // Not typing: control keys and shortcuts leave the caret where it is (Tab moves it on).
  for (auto [key, mods, text] : {std::tuple{Qt::Key_Backspace, Qt::NoModifier, "\b"},
                                 std::tuple{Qt::Key_Escape, Qt::NoModifier, "\x1b"},
                                 std::tuple{Qt::Key_C, Qt::ControlModifier, "\x03"},
                                 std::tuple{Qt::Key_A, Qt::AltModifier, "a"}}) {
    QTest::sendKeyEvent(QTest::Click, s.window.windowHandle(), key, QString::fromLatin1(text), mods);
    EXPECT_TRUE(s.screenNode.hasPrimaryFocus()) << text;
  }
  EXPECT_TRUE(s.field->text().isEmpty());
  EXPECT_EQ(lit, 0);

  // The first character moves the caret and is typed; the rest follow it there.
  typeAtTheKeyboard(s.window, QString::fromUtf8("Hé 5😀"));
  EXPECT_EQ(s.field->text(), QString::fromUtf8("Hé 5😀"));
  EXPECT_TRUE(s.fieldNode.hasPrimaryFocus());
  EXPECT_EQ(lit, 1);
  EXPECT_TRUE(s.heard.isEmpty()) << s.heard.join(", ").toStdString();
  // The remote's keys still reach the listener from the field.
  QTest::keyClick(s.window.windowHandle(), Qt::Key_Down);
  EXPECT_EQ(s.heard, QStringList{QStringLiteral("Arrow Down 20")});

  // A hidden field takes nothing.
  s.screenNode.requestFocus();
  ASSERT_TRUE(testenv::waitUntil([&] { return s.screenNode.hasPrimaryFocus(); }));
  s.field->hide();
  typeAtTheKeyboard(s.window, QStringLiteral("x"));
  EXPECT_EQ(s.field->text(), QString::fromUtf8("Hé 5😀"));
  EXPECT_TRUE(s.screenNode.hasPrimaryFocus());
  EXPECT_EQ(lit, 1);
}

TEST(TextInput, ShowGivesTheFieldThatHadTheCaretTheFocusAgain) {
  QString error;
  {
    FieldScreen s;
    ASSERT_TRUE(s.focused());
    s.screenNode.requestFocus();
    ASSERT_TRUE(testenv::waitUntil([&] { return s.screenNode.hasPrimaryFocus(); }));
    vireo::TextInput::clearCalls();
    EXPECT_TRUE(vireo::TextInput::show(&error)) << error.toStdString();
    EXPECT_TRUE(testenv::waitUntil([&] { return s.field->isEditing(); }));
    EXPECT_EQ(vireo::TextInput::calls(), QStringList{QStringLiteral("TextInput.show")});
  }
  // The field is gone: there is nothing to show a keyboard for.
  EXPECT_EQ(vireo::TextInput::client(), nullptr);
  EXPECT_FALSE(vireo::TextInput::show(&error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(vireo::TextInput::calls().size(), 2);
}

TEST(FieldLook, HiddenTextAndAFailedCheckShow) {
  FieldScreen s;
  s.field->setObscured(true);
  s.field->setLabel(QStringLiteral("Activation Code"));
  ASSERT_TRUE(s.focused());
  s.type(QStringLiteral("secret"));
  auto* line = qobject_cast<QLineEdit*>(s.editor());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(s.field->text(), QStringLiteral("secret"));
  EXPECT_FALSE(line->displayText().contains(QStringLiteral("secret")));

  auto redPixels = [&] {
    const QImage img = s.field->grab().toImage();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QColor c = img.pixelColor(x, y);
        if (c.red() > 180 && c.green() < 90 && c.blue() < 90) ++n;
      }
    return n;
  };
  EXPECT_EQ(redPixels(), 0);
  s.field->setError(true);
  EXPECT_GT(redPixels(), 50);
  s.field->setError(false);
  EXPECT_EQ(redPixels(), 0);
}

// A long text in a five-line field, typed key by key as a user would: every line starts
// whole at the left edge and ends within the width, the view never moves sideways, the
// caret's line stays in view, no line shows cut at the top, and no scroll bar of the
// platform's own look appears.
struct LongTextCase {
  const char* name;
  bool labelAndIcon;  // the contact form's message field: a label above, an icon at the end
  QString text;       // "\n": the field's own line break (Shift+Enter)
  int lines;          // at least this many lines once wrapped
};

void PrintTo(const LongTextCase& c, std::ostream* os) { *os << c.name; }

QString words(int count) {
  static const QStringList pool = {QStringLiteral("the"),      QStringLiteral("film"),   QStringLiteral("was"),
                                   QStringLiteral("worth"),    QStringLiteral("every"),  QStringLiteral("minute"),
                                   QStringLiteral("although"), QStringLiteral("its"),    QStringLiteral("ending"),
                                   QStringLiteral("felt"),     QStringLiteral("rushed"), QStringLiteral("to")};
  QStringList out;
  for (int i = 0; i < count; ++i) out.append(pool[i % pool.size()]);
  return out.join(u' ') + u'.';
}

const QString kFiveLines = QStringLiteral("one\ntwo\nthree\nfour\nfive");

class FieldLongText : public ::testing::TestWithParam<LongTextCase> {};

TEST_P(FieldLongText, LinesStayWholeAndTheCaretInView) {
  const LongTextCase& c = GetParam();
  FieldScreen s(5);
  s.field->setKeyboardAction(KeyboardAction::Next);
  if (c.labelAndIcon) {
    s.field->setLabel(QStringLiteral("Message"));
    s.field->setIcon(0xe0c9);
  }
  // As wide as the form panels of a 1280-pixel window hold it.
  s.field->setFixedWidth(412);
  ASSERT_TRUE(s.focused());
  auto* edit = qobject_cast<QPlainTextEdit*>(s.editor());
  ASSERT_NE(edit, nullptr);
  QWidget* view = edit->viewport();

  // What the field lets through of its text: the viewport, less what a mask hides.
  auto shownRect = [&] { return view->mask().isEmpty() ? view->rect() : view->mask().boundingRect(); };
  auto caretInView = [&] { return shownRect().contains(edit->cursorRect()); };
  for (const QChar ch : c.text) {
    if (ch == u'\n') QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier);
    else QTest::sendKeyEvent(QTest::Click, edit, ch == u' ' ? Qt::Key_Space : Qt::Key_unknown, QString(ch), {});
    // Scroll bars come and go on posted events.
    QApplication::processEvents();
    ASSERT_EQ(edit->horizontalScrollBar()->value(), 0) << "moved sideways after " << s.field->text().size();
    ASSERT_TRUE(caretInView()) << "caret out of view after " << s.field->text().size();
  }
  EXPECT_EQ(s.field->text(), c.text);
  EXPECT_TRUE(s.submits.isEmpty());

  for (const QScrollBar* bar : s.field->findChildren<QScrollBar*>()) EXPECT_FALSE(bar->isVisible());
  EXPECT_EQ(view->width(), edit->width()) << "something takes width from the text";

  const QRect shown = shownRect();
  // Every line as drawn: its first character's place, its width, its top and bottom.
  int whole = 0;
  int lines = 0;
  for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next()) {
    const QTextLayout* layout = b.layout();
    for (int i = 0; i < layout->lineCount(); ++i) {
      const QTextLine line = layout->lineAt(i);
      ++lines;
      QTextCursor at(b);
      at.setPosition(b.position() + line.textStart());
      const QRect start = edit->cursorRect(at);
      const int top = start.top();
      const int bottom = top + qCeil(line.height());
      if (bottom <= shown.top() || top >= shown.top() + shown.height()) continue;
      ++whole;
      const std::string where = QStringLiteral("block %1 line %2").arg(b.blockNumber()).arg(i).toStdString();
      EXPECT_GE(start.left(), 0) << "cut at the left: " << where;
      EXPECT_LE(start.left() + line.naturalTextWidth(), view->width()) << "runs out: " << where;
      EXPECT_GE(top, shown.top()) << "a sliver at the top: " << where;
      EXPECT_LE(bottom, shown.top() + shown.height()) << "a sliver at the bottom: " << where;
    }
  }
  EXPECT_GE(lines, c.lines);
  EXPECT_EQ(whole, std::min(lines, 5));
}

INSTANTIATE_TEST_SUITE_P(Texts, FieldLongText,
                         ::testing::Values(LongTextCase{"Short", false, QStringLiteral("Great film!"), 1},
                                           LongTextCase{"FiveLines", false, kFiveLines, 5},
                                           LongTextCase{"TwelveLinesOfWords", false, words(110), 12},
                                           LongTextCase{"OneLongWord", false, QString(300, u'w'), 6},
                                           LongTextCase{"FiveLinesWithLabelAndIcon", true, kFiveLines, 5},
                                           LongTextCase{"TwelveLinesOfWordsWithLabelAndIcon", true, words(110), 12},
                                           LongTextCase{"OneLongWordWithLabelAndIcon", true, QString(300, u'w'), 6}),
                         [](const ::testing::TestParamInfo<LongTextCase>& i) { return std::string(i.param.name); });

class PageButton : public vireo::Control {
 public:
  explicit PageButton(QWidget* parent) : vireo::Control(parent) { setObjectName(QStringLiteral("button")); }
  int presses = 0;
  void activate() override { ++presses; }
};

// On a page that handles no keys of its own, the engine moves on from the field with
// the arrows and goes back with Escape, while the field keeps Space and Enter.
TEST(FieldInAPage, TheEngineMovesOnFromTheFieldAndGoesBack) {
  vireo::Navigator::setAnimationsEnabled(false);
  vtest::Window w;
  w.view.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w.view));
  auto journal = std::make_shared<vtest::Journal>();
  w.nav->setHome(vtest::probe(QStringLiteral("Home"), journal));
  TextField* field = nullptr;
  PageButton* button = nullptr;
  QStringList submits;
  auto form = vtest::probe(QStringLiteral("Form"), journal);
  form->withFocus = false;
  form->onInit = [&](vtest::ProbeState* st) {
    field = new TextField(st);
    field->setGeometry(40, 40, 300, field->sizeHint().height());
    field->editor()->setObjectName(QStringLiteral("field"));
    field->setOnSubmitted([&](const QString& t) { submits.append(t); });
    button = new PageButton(st);
    button->setGeometry(40, 200, 120, 40);
  };
  w.nav->push(form);
  ASSERT_TRUE(testenv::waitUntil([&] { return field && field->isVisible(); }));
  field->editor()->setFocus();
  ASSERT_TRUE(testenv::waitUntil([&] { return testenv::focusedName(&w.view) == QStringLiteral("field"); }));

  QTest::keyClick(field->editor(), Qt::Key_Space);
  QTest::keyClick(field->editor(), Qt::Key_Return);
  EXPECT_EQ(field->text(), QStringLiteral(" "));
  EXPECT_EQ(submits, QStringList{QStringLiteral(" ")});
  EXPECT_EQ(button->presses, 0);

  testenv::pressKey(&w.view, Qt::Key_Down);
  EXPECT_EQ(testenv::focusedName(&w.view), QStringLiteral("button"));
  testenv::pressKey(&w.view, Qt::Key_Up);
  EXPECT_EQ(testenv::focusedName(&w.view), QStringLiteral("field"));
  EXPECT_EQ(button->presses, 0);

  testenv::pressKey(&w.view, Qt::Key_Escape);
  EXPECT_TRUE(testenv::waitUntil([&] { return w.topName() == QStringLiteral("Home"); }));
}

}  // namespace
