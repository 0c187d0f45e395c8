// Any text as a stored continue-watching list: both readers must end cleanly, agree with
// each other, and what they read must survive being stored again.
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "model/continue_watching.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

// A record without a timestamp reads as the time of reading, which differs per read.
template <class Record>
QList<Record> withoutTime(QList<Record> records) {
  for (Record& r : records) r.timestamp = LocalTimestamp();
  return records;
}

template <class Record>
void readBoth(const QString& text) {
  using namespace continue_watching;
  const QList<Record> strict = parseStrict<Record>(text);
  const QList<Record> lenient = parseLenient<Record>(text);
  // The strict reader gives all or nothing; the lenient one at least what it gives.
  check(strict.isEmpty() || withoutTime(strict) == withoutTime(lenient),
        "strict list differs from lenient list");
  if (lenient.isEmpty()) return;
  const QByteArray stored = encodeList(lenient);
  const QList<Record> again = parseStrict<Record>(QString::fromUtf8(stored));
  check(again == lenient, "stored list does not read back");
  check(encodeList(again) == stored, "stored text is not stable");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!std::freopen("/dev/null", "w", stdout)) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  readBoth<ContinueWatchingKorvane>(text);
  readBoth<ContinueWatchingBrisolt>(text);
  // The timestamp text alone: what parses must be written and read back to the same instant.
  if (size <= 64) {
    if (const std::optional<LocalTimestamp> t = LocalTimestamp::parse(text)) {
      const std::optional<LocalTimestamp> back = LocalTimestamp::parse(t->toIsoString());
      check(back.has_value() && *back == *t, "timestamp text does not read back");
    }
  }
  return 0;
}
