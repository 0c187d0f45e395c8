#include "vireo/print.h"

#include <QHash>
#include <QMutex>
#include <QUrl>
#include <algorithm>
#include <cstdio>

namespace vireo {
namespace {
QMutex& mutex() {
  static QMutex m;
  return m;
}
QStringList& secrets() {
  static QStringList s;
  return s;
}
QList<QStringList*>& captures() {
  static QList<QStringList*> c;
  return c;
}
}  // namespace

void addSecret(const QString& secret) {
  if (secret.isEmpty()) return;
  QMutexLocker lock(&mutex());
  const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(secret));
  for (const QString& s : {secret, encoded})
    if (!secrets().contains(s)) secrets().append(s);
  // Longest first, so a secret that contains another is removed whole.
  std::sort(secrets().begin(), secrets().end(),
            [](const QString& a, const QString& b) { return a.size() > b.size(); });
}

void removeSecret(const QString& secret) {
  QMutexLocker lock(&mutex());
  secrets().removeAll(secret);
  secrets().removeAll(QString::fromLatin1(QUrl::toPercentEncoding(secret)));
}

QString redact(QString text) {
  QMutexLocker lock(&mutex());
  for (const QString& s : secrets()) text.replace(s, QStringLiteral("…"));
  return text;
}

void print(const QString& line) {
  const QString safe = redact(line);
  {
    QMutexLocker lock(&mutex());
    for (QStringList* c : captures()) c->append(safe);
  }
  const QByteArray bytes = safe.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// One list per capture, keyed by the capture object.
static QHash<const PrintCapture*, QStringList*>& captureLists() {
  static QHash<const PrintCapture*, QStringList*> m;
  return m;
}

PrintCapture::PrintCapture() {
  QMutexLocker lock(&mutex());
  auto* list = new QStringList;
  captureLists().insert(this, list);
  captures().append(list);
}

PrintCapture::~PrintCapture() {
  QMutexLocker lock(&mutex());
  QStringList* list = captureLists().take(this);
  captures().removeAll(list);
  delete list;
}

QStringList PrintCapture::lines() const {
  QMutexLocker lock(&mutex());
  return *captureLists().value(this);
}

bool PrintCapture::contains(const QString& fragment) const {
  for (const QString& l : lines())
    if (l.contains(fragment)) return true;
  return false;
}

int PrintCapture::indexOf(const QString& line) const { return lines().indexOf(line); }

void PrintCapture::clear() {
  QMutexLocker lock(&mutex());
  captureLists().value(this)->clear();
}

}  // namespace vireo
