#pragma once
// The launcher: a row of streaming services over rotating adverts. Choosing one stores
// it and opens its skin.
#include <QColor>
#include <QJsonObject>
#include <QStringList>
#include <qcoro/qcorotask.h>
#include <vector>

#include <vireo/focus.h>
#include <vireo/screen.h>
#include <vireo/step.h>

class QLabel;
class QHBoxLayout;
namespace vireo {
class NetworkImage;
}
namespace skin {
class TryAgainPanel;
}

class AndroidTVLauncher2 : public vireo::Screen {
 public:
  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("AndroidTVLauncher2"); }
};

// The services in order of first arrival, keyed by name.
class ServiceMap {
 public:
  void insert(const QString& name, const QJsonObject& record);
  int size() const { return static_cast<int>(names_.size()); }
  bool isEmpty() const { return names_.isEmpty(); }
  const QStringList& keys() const { return names_; }
  QJsonObject at(int i) const { return records_.value(names_.at(i)); }
  QJsonObject value(const QString& name) const { return records_.value(name); }

 private:
  QStringList names_;
  QHash<QString, QJsonObject> records_;
};

class AndroidTVLauncherState : public vireo::State {
  Q_OBJECT
 public:
  AndroidTVLauncherState();

  QStringList _adUrls;
  int _adIndex = 0;
  ServiceMap _services;
  QHash<QString, QString> _serviceIcons;
  std::vector<vireo::FocusNode*> _serviceFocusNodes;
  vireo::FocusNode* _listenerFocusNode;
  int _selectedIndex = 0;
  QString _versionText = QStringLiteral("Loading...");
  // Why the services could not be read (the line of the try-again panel), or empty.
  QString servicesFailure;
  bool servicesLoading = false;
  vireo::FocusNode* tryAgainFocusNode;

  static QCoro::Task<void> initSettings();
  QCoro::Task<void> _getAppVersion();
  vireo::Step<> _fetchAdvertisements();
  vireo::Step<> _fetchServices();
  void _startAdRotation();
  static QCoro::Task<void> saveApiUrl(QString url, QString name, QString logo, QString icon,
                                      QString primarycolor);
  // "#RRGGBB" to a colour; text that is not hexadecimal gives opaque black.
  static QColor _hexToColor(const QString& text);
  // "assets/icons/<name>.png", the name reduced to safe characters.
  static QString iconPathFor(const QString& name);
  bool _handleRemoteKeyEvent(const vireo::KeyEvent& event);
  // Reads the services again (and the adverts when none arrived); one load at a time.
  void tryAgain();
  // Chooses the service at `index`; `byKey` adds the console lines of a key choice.
  void chooseService(int index, bool byKey);

 protected:
  void initState() override;
  void build() override;
  void dispose() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void focusSelected();
  void showServicesFailure(const QString& why);
  void placeTryAgain();
  void reportIfReady();
  vireo::NetworkImage* background_ = nullptr;
  vireo::Focus* listener_ = nullptr;
  QWidget* tileRow_ = nullptr;
  QHBoxLayout* tileLayout_ = nullptr;
  QLabel* version_ = nullptr;
  skin::TryAgainPanel* tryAgainPanel_ = nullptr;
  vireo::Focus* tryAgainFocus_ = nullptr;
  QList<QWidget*> tiles_;
};
