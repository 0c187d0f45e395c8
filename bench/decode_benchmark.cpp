// Decoding a large front-page answer into records, next to parsing the same text with
// QJsonDocument alone, in the same run.
#include <benchmark/benchmark.h>

#include <QJsonDocument>

#include "home_answer.h"
#include "model/slide.h"

namespace {

const QByteArray& answer() {
  static const QByteArray text = bench::makeHomeAnswer(6 * 1024 * 1024);
  return text;
}

void report(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * answer().size());
  state.counters["answer_MB"] = static_cast<double>(answer().size()) / (1024.0 * 1024.0);
}

// The baseline: the JSON parser alone.
void BM_QJsonDocumentParse(benchmark::State& state) {
  (void)answer();  // made outside the timing
  for (auto _ : state) {
    QJsonDocument doc = QJsonDocument::fromJson(answer());
    benchmark::DoNotOptimize(doc);
  }
  report(state);
}
BENCHMARK(BM_QJsonDocumentParse)->Unit(benchmark::kMillisecond);

// What a home screen does: parse and build every slide, channel, genre and poster.
void BM_DecodeHomeIntoRecords(benchmark::State& state) {
  (void)answer();
  qsizetype posters = 0;
  for (auto _ : state) {
    std::optional<HomeData> home = HomeData::fromBody(answer());
    if (!home) {
      state.SkipWithError("the generated answer did not decode");
      return;
    }
    posters = 0;
    for (const Genre& g : home->genres) posters += g.posters.size();
    benchmark::DoNotOptimize(home);
  }
  report(state);
  state.counters["posters"] = static_cast<double>(posters);
}
BENCHMARK(BM_DecodeHomeIntoRecords)->Unit(benchmark::kMillisecond);

// The record building alone, from an already parsed document.
void BM_RecordsFromParsedDocument(benchmark::State& state) {
  const QJsonObject object = QJsonDocument::fromJson(answer()).object();
  for (auto _ : state) {
    std::optional<HomeData> home = HomeData::fromJson(object);
    benchmark::DoNotOptimize(home);
  }
  report(state);
}
BENCHMARK(BM_RecordsFromParsedDocument)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
