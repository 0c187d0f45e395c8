#pragma once
// The look the comment and review screens share: the content's picture blurred behind
// everything (sigma 10, under a 50 % black veil), a title block at the left and a
// blue-grey panel at the right. The forms add a send button and the panels that show
// the server's answer.
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include <vireo/focus.h>
#include <vireo/paint.h>

#include "Components/glyph.h"

class QLabel;
class QVBoxLayout;
namespace vireo {
class BlurredImage;
}

namespace community {

// The whole screen; it holds the screen's key-listener node.
class CommunityPage : public vireo::Focus {
  Q_OBJECT
 public:
  // `panelShare`: the panel is the page's width divided by it (3 for the lists, 2.5 for
  // the forms). `image`: the content's picture address (http or https only).
  CommunityPage(QWidget* parent, vireo::FocusNode* listenerNode, const QString& image, const QString& title,
                const QString& subtitle, double panelShare);

  QWidget* panel() const { return panel_; }
  QVBoxLayout* panelLayout() const { return panelLayout_; }
  vireo::BlurredImage* background() const { return background_; }
  QLabel* titleLabel() const { return title_; }
  QLabel* subtitleLabel() const { return subtitle_; }
  // Left edge of the panel, in page coordinates.
  int panelLeft() const;
  // Called after the page was laid out for a new size.
  void setOnResized(std::function<void()> fn) { onResized_ = std::move(fn); }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  double share_;
  vireo::BlurredImage* background_;
  QWidget* titleBlock_;
  QLabel* title_;
  QLabel* subtitle_;
  QWidget* panel_;
  QVBoxLayout* panelLayout_;
  std::function<void()> onResized_;
};

// A small round picture from the network (the author's avatar).
class Avatar : public QWidget {
  Q_OBJECT
 public:
  explicit Avatar(int px, QWidget* parent = nullptr);
  void setSource(const QString& url);
  QString source() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  vireo::ImagePainter painter_;
};

// A list row's common part: the author's round avatar, the name cut with an ellipsis,
// a clock and the date, in a frame that is white while the row is selected.
class CommunityRow : public QWidget {
  Q_OBJECT
 public:
  explicit CommunityRow(QWidget* parent = nullptr);
  bool selected() const { return selected_; }
  // The whole name, as sent.
  QString user() const { return fullUser_; }
  QString created() const;

 protected:
  void setHeader(bool selected, const std::optional<QString>& user, const std::optional<QString>& image,
                 const std::optional<QString>& created);
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

  Avatar* avatar_;
  QLabel* user_;
  QWidget* clock_;
  QLabel* created_;

 private:
  void elideUser();
  bool selected_ = false;
  QString fullUser_;
};

// A form's send button: full width, 40 high, a check mark and its text; light with dark
// text while the remote focus is on it, dim otherwise.
class SendButton : public TapArea {
  Q_OBJECT
 public:
  SendButton(const QString& text, QWidget* parent);
  QString text() const { return text_; }
  void setFocusedLook(bool focused);
  bool focusedLook() const { return focused_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
  bool focused_ = false;
};

// The red panel with a warning and the green one with a check mark, each with a message.
class AnswerPanel : public QWidget {
  Q_OBJECT
 public:
  AnswerPanel(bool success, QWidget* parent);
  void setMessage(const QString& text);
  QString message() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  bool success_;
  QLabel* text_;
};

// The framed box around a form's text field; its border turns red on a failed check.
class FieldBox : public QWidget {
  Q_OBJECT
 public:
  explicit FieldBox(QWidget* parent);
  void setError(bool error);
  bool hasError() const { return error_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  bool error_ = false;
};

}  // namespace community

namespace vireo {
class ItemList;
class ItemScrollController;
}  // namespace vireo

namespace community {

// The right-hand column of the list screens: a header 80 px from the top with an icon
// and the count, then the error panel, the empty panel or the list.
struct ListPanel {
  QLabel* count = nullptr;
  QWidget* error = nullptr;
  QWidget* empty = nullptr;
  vireo::ItemList* list = nullptr;

  // Shows the part that fits: the error panel, the empty panel or the list (before the
  // first answer, only the header).
  void show(bool tryAgain, bool loaded, int rows, const QString& countText);
};
ListPanel makeListPanel(CommunityPage* page, char32_t headerGlyph, QWidget* error, QWidget* empty,
                        vireo::ItemScrollController* controller);

}  // namespace community
