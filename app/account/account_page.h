#pragma once
// The look every account screen shares (log-in, name, password, profile, subscriptions):
// the blurred background picture, the panel at the right, the form's button with its
// busy state, the box for a refusal's message, the toasts and the remote-key line.
#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

#include <vireo/focus.h>
#include <vireo/keys.h>
#include <vireo/paint.h>

class QLabel;
class QVBoxLayout;
namespace vireo {
class BlurredImage;
class Timer;
}  // namespace vireo

namespace account {

inline constexpr const char* kBackground = "assets/images/background.jpeg";
inline constexpr const char* kLogo = "assets/images/logo.png";
inline constexpr const char* kProfilePicture = "assets/images/profile.jpg";
// The text of every refusal's red toast.
inline constexpr const char* kCancelled = "The operation has been cancelled!";

// The icon of a form's button: a Font Awesome code point and the set it is drawn from.
struct ButtonIcon {
  char32_t glyph;
  vireo::IconSet set;
};
inline constexpr ButtonIcon kEnvelopeIcon{61664, vireo::IconSet::FontAwesomeRegular};
inline constexpr ButtonIcon kUserIcon{61447, vireo::IconSet::FontAwesomeRegular};
inline constexpr ButtonIcon kLockIcon{61475, vireo::IconSet::FontAwesome};

// The whole screen: it holds the screen's key-listener node, so it hears every remote key
// that nothing inside it took.
class AccountPage : public vireo::Focus {
  Q_OBJECT
 public:
  AccountPage(QWidget* parent, vireo::FocusNode* listenerNode);

  // The full-height column at the right, a 2.5th of the page's width.
  QWidget* panel() const { return panel_; }
  QVBoxLayout* panelLayout() const { return panelLayout_; }
  vireo::BlurredImage* background() const { return background_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  vireo::BlurredImage* background_;
  QWidget* panel_;
  QVBoxLayout* panelLayout_;
};

// The picture "logo.png", 40 high; `white` paints every pixel of it white.
QWidget* makeLogo(QWidget* parent, bool white);
// A title line of the forms (white, 15, heaviest weight).
QLabel* makeTitle(const QString& text, QWidget* parent);

// A form's action: a 40 x 40 box with a spinner while busy and an icon otherwise, and a
// label beside it; a white border while the remote focus is on it.
class AccountButton : public QWidget {
  Q_OBJECT
 public:
  AccountButton(ButtonIcon icon, QWidget* parent);
  ButtonIcon icon() const { return icon_; }

  void setLabel(const QString& text);
  QString label() const { return label_; }
  void setBusy(bool busy);
  bool isBusy() const { return busy_; }
  void setFocusedLook(bool focused);
  bool focusedLook() const { return focused_; }
  void setOnTap(std::function<void()> fn) { onTap_ = std::move(fn); }
  // A button of its own colour: filled with `fill`, its 2-px border white while focused
  // and `fill` otherwise, its label centred.
  void setFill(const QColor& fill);

  QSize sizeHint() const override { return {240, 45}; }
  // Where its glyph is drawn, inside the lighter square at its left.
  QRectF iconRect() const { return square().adjusted(11, 11, -11, -11); }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QRectF square() const { return {2.5, (height() - 40) / 2.0, 40, 40}; }
  ButtonIcon icon_;
  QString label_;
  bool busy_ = false;
  bool focused_ = false;
  QColor fill_;  // invalid: the forms' translucent look
  int spin_ = 0;
  vireo::Timer* spinner_ = nullptr;
  std::function<void()> onTap_;
};

// The box under the fields with a warning icon and a refusal's message.
class ErrorBox : public QWidget {
  Q_OBJECT
 public:
  explicit ErrorBox(QWidget* parent);
  void setMessage(const QString& text);
  QString message() const;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QLabel* text_;
};

// The platform toast at the bottom: green after a success, red after a refusal.
void showToast(QWidget* anywhere, const QString& text, bool success);

// True for a key-down that carries a TV key code; prints "Focus Node 0 " and the code.
// The account screens read no other key.
bool takeRemoteKey(const vireo::KeyEvent& k);
// Printed where a move is refused at an edge; no sound is played.
void playSound();

// At least `n` characters, counted as the user sees them.
bool hasAtLeast(const QString& text, int n);

}  // namespace account
