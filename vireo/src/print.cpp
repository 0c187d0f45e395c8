#include "vireo/print.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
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
// One pattern per secret, longest secret first.
QList<QRegularExpression>& patterns() {
  static QList<QRegularExpression> p;
  return p;
}

// Matches the secret however a URL, a form body or Qt's display of a URL wrote it: each
// character as itself or percent-encoded (hex in either case), a blank also as "+".
// Qt's error texts show a URL half-decoded, so no single encoded form would do.
QRegularExpression patternFor(const QString& secret) {
  QString re;
  for (const uint cp : secret.toUcs4()) {
    const QString ch = QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1);
    QString encoded;
    for (const char byte : ch.toUtf8())
      encoded += QStringLiteral("%%1").arg(static_cast<uchar>(byte), 2, 16, QLatin1Char('0'));
    re += QStringLiteral("(?:") + QRegularExpression::escape(ch) + QLatin1Char('|') +
          QRegularExpression::escape(encoded);
    if (ch == QLatin1String(" ")) re += QStringLiteral("|\\+");
    re += QLatin1Char(')');
  }
  return QRegularExpression(re, QRegularExpression::CaseInsensitiveOption |
                                    QRegularExpression::UseUnicodePropertiesOption);
}

void rebuildPatterns() {
  patterns().clear();
  for (const QString& s : secrets()) patterns().append(patternFor(s));
}
QList<QStringList*>& captures() {
  static QList<QStringList*> c;
  return c;
}
}  // namespace

void addSecret(const QString& secret) {
  if (secret.isEmpty()) return;
  QMutexLocker lock(&mutex());
  if (secrets().contains(secret)) return;
  secrets().append(secret);
  // Longest first, so a secret that contains another is removed whole.
  std::stable_sort(secrets().begin(), secrets().end(),
                   [](const QString& a, const QString& b) { return a.size() > b.size(); });
  rebuildPatterns();
}

void removeSecret(const QString& secret) {
  QMutexLocker lock(&mutex());
  if (secrets().removeAll(secret) > 0) rebuildPatterns();
}

QString redact(QString text) {
  QMutexLocker lock(&mutex());
  for (const QRegularExpression& re : patterns()) text.replace(re, QStringLiteral("…"));
  return text;
}

void print(const QString& line) { printLines(QStringList{line}); }

void printLines(const QStringList& lines) {
  if (lines.isEmpty()) return;
  QStringList safe;
  safe.reserve(lines.size());
  for (const QString& line : lines) safe.append(redact(line));
  {
    QMutexLocker lock(&mutex());
    for (QStringList* c : captures()) c->append(safe);
  }
  QByteArray bytes;
  for (const QString& line : safe) {
    bytes += line.toUtf8();
    bytes += '\n';
  }
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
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
