// Pasting into every kind of text field through the X clipboard and its selection, the
// way a mouse and keyboard user does: Ctrl+V, Shift+Insert and the middle button. A
// clipboard that holds nothing (nobody has copied yet, or a copy of no data) pastes
// nothing and the program goes on; text is pasted as plain text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>
#include <string>

#include <vireo/focus.h>
#include <vireo/text_field.h>

#include "test_env.h"

namespace {

enum class Kind { OneLine, Hidden, FiveLines };
enum class Way { CtrlV, ShiftInsert, MiddleButton };
enum class Holds { NoData, Nothing, Text };

struct PasteCase {
  Kind kind;
  Way way;
  Holds holds;
};

std::string nameOf(const PasteCase& c) {
  const char* kinds[] = {"OneLine", "Hidden", "FiveLines"};
  const char* ways[] = {"CtrlV", "ShiftInsert", "MiddleButton"};
  const char* holds[] = {"ADataLessCopy", "NothingCopied", "Text"};
  return std::string(kinds[int(c.kind)]) + "_" + ways[int(c.way)] + "_" + holds[int(c.holds)];
}

void fill(QClipboard::Mode mode, Holds holds) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  switch (holds) {
    case Holds::NoData: clipboard->setMimeData(new QMimeData, mode); break;
    case Holds::Nothing: clipboard->clear(mode); break;
    case Holds::Text: {
      // Rich text beside the plain: the field takes the plain text alone.
      auto* data = new QMimeData;
      data->setText(QStringLiteral("pasted"));
      data->setHtml(QStringLiteral("<b>pasted</b>"));
      clipboard->setMimeData(data, mode);
      break;
    }
  }
}

class Paste : public ::testing::TestWithParam<PasteCase> {};

TEST_P(Paste, NothingPastesNothingAndTextPastesItsPlainText) {
  const PasteCase& c = GetParam();
  ASSERT_TRUE(QGuiApplication::clipboard()->supportsSelection()) << "runs on the X display";

  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  vireo::FocusNode node;
  auto* field = new vireo::TextField(&window, &node);
  field->setLines(c.kind == Kind::FiveLines ? 5 : 1);
  field->setObscured(c.kind == Kind::Hidden);
  layout->addWidget(field);
  QStringList changes;
  field->setOnChanged([&](const QString& t) { changes.append(t); });
  window.resize(480, 240);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(testenv::waitUntil([&] { return window.isActiveWindow(); }));
  node.requestFocus();
  ASSERT_TRUE(testenv::waitUntil([&] { return field->isEditing(); }));
  field->setText(QStringLiteral("abc"));

  fill(QClipboard::Clipboard, c.holds);
  fill(QClipboard::Selection, c.holds);
  QWidget* editor = field->editor();
  switch (c.way) {
    case Way::CtrlV: QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier); break;
    case Way::ShiftInsert: QTest::keyClick(editor, Qt::Key_Insert, Qt::ShiftModifier); break;
    case Way::MiddleButton: {
      // Right of the text on its first line: the caret goes to the text's end.
      auto* multi = qobject_cast<QPlainTextEdit*>(editor);
      QWidget* target = multi ? multi->viewport() : editor;
      QTest::mouseClick(target, Qt::MiddleButton, {}, QPoint(target->width() - 4, 8));
      break;
    }
  }
  QCoreApplication::processEvents();

  const bool gains = c.holds == Holds::Text;
  const QString expected = gains ? QStringLiteral("abcpasted") : QStringLiteral("abc");
  EXPECT_EQ(field->text(), expected);
  EXPECT_EQ(changes, gains ? QStringList{expected} : QStringList{});

  // The field goes on taking what is typed.
  QTest::keyClicks(editor, QStringLiteral("d"));
  EXPECT_EQ(field->text(), expected + QStringLiteral("d"));
}

std::vector<PasteCase> everyCase() {
  std::vector<PasteCase> out;
  for (Kind k : {Kind::OneLine, Kind::Hidden, Kind::FiveLines})
    for (Way w : {Way::CtrlV, Way::ShiftInsert, Way::MiddleButton})
      for (Holds h : {Holds::NoData, Holds::Nothing, Holds::Text}) out.push_back({k, w, h});
  return out;
}

INSTANTIATE_TEST_SUITE_P(EveryFieldAndWay, Paste, ::testing::ValuesIn(everyCase()),
                         [](const ::testing::TestParamInfo<PasteCase>& info) { return nameOf(info.param); });

}  // namespace
