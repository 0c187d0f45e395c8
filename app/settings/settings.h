#pragma once
// The settings panel: subtitle size, colour and background (each stored the moment it
// changes), then the privacy page, the contact form and the version.
//
//   navigator->push(vireo::make<Settings>());   // or settingsRouteBuilder()
//
// It takes no arguments; Escape and Back close it.
#include <QColor>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include <vireo/screen.h>

class QLabel;
namespace account {
class AccountPage;
}
namespace vireo {
class FocusNode;
}

class Settings : public vireo::Screen {
 public:
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("Settings"); }
};

// A new Settings screen for a page route (the grids' settings action).
std::shared_ptr<const vireo::Screen> settingsRouteBuilder();

namespace settings {

inline const QString kSizeKey = QStringLiteral("subtitle_size");
inline const QString kColorKey = QStringLiteral("subtitle_color");
inline const QString kBackgroundKey = QStringLiteral("subtitle_background");
inline constexpr int kMinSize = 5;
inline constexpr int kMaxSize = 45;

// The eleven subtitle colours, index 0 black to 10 teal.
const QList<QColor>& colorTable();
// The twelve backgrounds: 0 transparent (shown as the picture below), then the colours.
inline constexpr int kBackgroundCount = 12;
inline constexpr const char* kTransparentPicture = "assets/images/transparent.png";
// Background `index` as a colour; index 0 is fully transparent.
QColor backgroundColor(int index);

}  // namespace settings

// One row: an icon, the title over its subtitle; highlighted while selected. The rows
// with a value add a left arrow, the value and a right arrow; a tap on an arrow steps it.
class SettingRow : public QWidget {
  Q_OBJECT
 public:
  SettingRow(QString title, QString subtitle, char32_t icon, QWidget* parent);

  bool selected() const { return selected_; }
  void setSelected(bool selected);
  QString title() const;
  QString subtitle() const;
  // -1 for the left arrow, +1 for the right one.
  void setOnStep(std::function<void(int)> fn) { onStep_ = std::move(fn); }
  void setOnTap(std::function<void()> fn) { onTap_ = std::move(fn); }
  QWidget* leftArrow() const { return left_; }
  QWidget* rightArrow() const { return right_; }

 protected:
  // Adds the arrows around `value` at the right end.
  void addStepper(QWidget* value);
  // The fill behind a highlighted row.
  virtual QColor highlight() const { return Qt::black; }
  void paintEvent(QPaintEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  bool selected_ = false;
  char32_t icon_;
  QLabel* title_;
  QLabel* subtitle_;
  QWidget* left_ = nullptr;
  QWidget* right_ = nullptr;
  std::function<void(int)> onStep_;
  std::function<void()> onTap_;
};

class SettingSizeWidget : public SettingRow {
  Q_OBJECT
 public:
  SettingSizeWidget(bool selected, QString title, QString subtitle, char32_t icon, int value, QWidget* parent);
  int value() const { return value_; }
  void setValue(int value);
  QString shownValue() const;

 private:
  int value_;
  QLabel* number_;
};

// A round swatch that moves to a new colour over 250 ms, or shows a picture.
class SettingSwatch;

class SettingColorWidget : public SettingRow {
  Q_OBJECT
 public:
  SettingColorWidget(int value, bool selected, QWidget* parent);
  int value() const { return value_; }
  void setValue(int value);
  QColor shownColor() const;

 private:
  int value_;
  SettingSwatch* swatch_;
};

class SettingBackgroundWidget : public SettingRow {
  Q_OBJECT
 public:
  SettingBackgroundWidget(int value, bool selected, QWidget* parent);
  int value() const { return value_; }
  void setValue(int value);
  QColor shownColor() const;
  // True while the transparent picture fills the swatch (index 0).
  bool showsPicture() const;

 private:
  int value_;
  SettingSwatch* swatch_;
};

class SettingWidget : public SettingRow {
  Q_OBJECT
 public:
  SettingWidget(bool selected, QString title, QString subtitle, char32_t icon, std::function<void()> tap,
                QWidget* parent);

 protected:
  QColor highlight() const override { return QColor(0, 0, 0, 128); }
};

class SettingsState : public vireo::State {
  Q_OBJECT
 public:
  SettingsState();

  int size = 33;
  int color = 0;
  int background = 0;
  int focusedRow = 0;
  vireo::FocusNode* focusNode;

  // Reads the three stored values, in order; an absent one stops the reading there.
  void initSettings();
  void _goToPrivacyPolicy();
  void _goToContactUs();
  // The value of row 0, 1 or 2 one step left (-1) or right (+1), stored at once.
  void step(int row, int direction);

  SettingSizeWidget* sizeRow() const { return sizeRow_; }
  SettingColorWidget* colorRow() const { return colorRow_; }
  SettingBackgroundWidget* backgroundRow() const { return backgroundRow_; }
  // The six rows, top to bottom.
  QList<SettingRow*> rows() const;

 protected:
  void initState() override;
  void build() override;

 private:
  bool handleKey(const vireo::KeyEvent& k);
  account::AccountPage* page_ = nullptr;
  SettingSizeWidget* sizeRow_ = nullptr;
  SettingColorWidget* colorRow_ = nullptr;
  SettingBackgroundWidget* backgroundRow_ = nullptr;
  SettingWidget* privacyRow_ = nullptr;
  SettingWidget* contactRow_ = nullptr;
  SettingWidget* versionRow_ = nullptr;
};
