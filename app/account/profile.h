#pragma once
// The logged-in user's menu: information, name, subscriptions, password and log-out.
#include <QRect>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

#include <vireo/paint.h>
#include <vireo/resumable.h>
#include <vireo/step.h>

class QVBoxLayout;
class QLabel;
namespace account {
class AccountPage;
}
namespace vireo {
class FocusNode;
}

class Profile : public vireo::Screen {
 public:
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Profile"); }
};

// One row of the menu or of the information panel.
class ProfileItemWidget : public QWidget {
  Q_OBJECT
 public:
  ProfileItemWidget(bool selected, QString title, QString subtitle, char32_t icon, std::function<void()> onTap,
                    QWidget* parent);
  bool selected() const { return selected_; }
  const QString& title() const { return title_; }
  const QString& subtitle() const { return subtitle_; }
  char32_t icon() const { return icon_; }
  void setSelected(bool selected);
  QSize sizeHint() const override { return {260, 56}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  bool selected_;
  QString title_;
  QString subtitle_;
  char32_t icon_;
  std::function<void()> onTap_;
};

class ProfileState : public vireo::ResumableState {
  Q_OBJECT
 public:
  ProfileState();

  bool info = false;
  bool logged = false;
  bool premium = false;
  QString name;
  QString type;
  QString avatar;  // "IMAGE_USER" while someone is logged in, else empty
  QString username;
  vireo::FocusNode* keyListenerFocusNode;
  double selected = 0;

  void getLogged();
  void _showInfos();
  void _goToEditProfile();
  void _goToSubscriptions();
  void _goToChangePassword();
  void _logout();
  vireo::Step<> logout();
  bool loggingOut() const { return loggingOut_; }

  // The rows shown now (menu items or information rows), top to bottom.
  QList<ProfileItemWidget*> rows() const;
  QWidget* panel() const;
  QString headerName() const;
  // Where the avatar's picture and the name's text lie in the panel.
  QRect avatarPicture() const;
  QRect nameText() const;

  bool onWillPop() override;

 protected:
  void initState() override;
  void build() override;
  void onResume() override;

 private:
  bool handleKey(const vireo::KeyEvent& k);
  void tapItem(int index);
  account::AccountPage* page_ = nullptr;
  QWidget* avatar_ = nullptr;
  QLabel* name_ = nullptr;
  QWidget* ground_ = nullptr;
  QVBoxLayout* rowsLayout_ = nullptr;
  // What the rows were made from: a cursor move only marks another row.
  QString rowsMadeFor_;
  bool loggingOut_ = false;
};
