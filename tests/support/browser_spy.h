#pragma once
// Takes the place of the system browser: records what it would have been asked to open.
#include <QList>
#include <QObject>
#include <QUrl>
#include <functional>

class BrowserSpy : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
  // Runs on each link, as the desktop's opener would (a test keeps the link on its way there).
  std::function<void(const QUrl&)> onOpen;
 public slots:
  void open(const QUrl& url) {
    opened.append(url);
    if (onOpen) onOpen(url);
  }
};
