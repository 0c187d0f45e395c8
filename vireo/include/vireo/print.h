#pragma once
// The console is the application's only log. Every line goes through `print`, which
// never lets a registered secret through, raw or in any URL or form encoding.
#include <QString>
#include <QStringList>
#include <functional>

namespace vireo {

void print(const QString& line);
// The same for each of `lines`, written out together: one write for a long listing.
void printLines(const QStringList& lines);

// Process-wide set of values that must never reach the console.
void addSecret(const QString& secret);
void removeSecret(const QString& secret);
// `text` with every registered secret replaced by "…", however it was encoded (each
// character raw or percent-encoded, a blank also as "+"; letters in either case).
QString redact(QString text);

// Collects printed lines while alive (tests); lines still reach stderr.
class PrintCapture {
 public:
  PrintCapture();
  ~PrintCapture();
  PrintCapture(const PrintCapture&) = delete;
  PrintCapture& operator=(const PrintCapture&) = delete;
  QStringList lines() const;
  bool contains(const QString& fragment) const;
  // Index of the first line equal to `line`, or -1.
  int indexOf(const QString& line) const;
  void clear();
};

}  // namespace vireo
