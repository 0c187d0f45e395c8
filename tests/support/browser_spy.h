#pragma once
// Takes the place of the system browser: records what it would have been asked to open.
#include <QList>
#include <QObject>
#include <QUrl>

class BrowserSpy : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  void open(const QUrl& url) { opened.append(url); }
};
