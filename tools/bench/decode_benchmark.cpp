// Decoding a large front-page answer into records, next to parsing the same text with
// QJsonDocument alone, in the same run; then the peak memory of each for a 6 MB and a
// 50 MB answer, each measured in a child process of its own.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QJsonDocument>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

#include "home_answer.h"
#include "model/json_reader.h"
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

// The parse of the records' decoder alone.
void BM_ParseOnly(benchmark::State& state) {
  (void)answer();
  for (auto _ : state) {
    std::optional<model::JsonDocument> doc = model::JsonDocument::parse(answer());
    benchmark::DoNotOptimize(doc);
  }
  report(state);
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

// The record building alone, from an already parsed document.
void BM_RecordsFromParsedDocument(benchmark::State& state) {
  const std::optional<model::JsonDocument> doc = model::JsonDocument::parse(answer());
  for (auto _ : state) {
    std::optional<HomeData> home = HomeData::fromJson(*model::asObject(doc->root()));
    benchmark::DoNotOptimize(home);
  }
  report(state);
}
BENCHMARK(BM_RecordsFromParsedDocument)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration for the comparison printed at the end.
class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (!r.error_occurred) times[r.benchmark_name()] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
  }
  std::map<std::string, std::pair<double, double>> times;  // real, CPU
};

long kilobytesIn(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const size_t n = std::strlen(field);
  while (std::getline(status, line))
    if (line.compare(0, n, field) == 0) return std::stol(line.substr(n + 1));
  return -1;
}

// Peak resident memory, above what the process held before, of one run of `work`, in
// a child so that earlier runs leave nothing behind.
template <class Work>
double peakMegabytes(Work work) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    // Memory freed by earlier runs would be reused without showing as new pages.
    malloc_trim(0);
    // Writing 5 resets the peak to the present size.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = kilobytesIn("VmRSS:");
    work();
    const long peak = kilobytesIn("VmHWM:");
    const double mb = (peak - before) / 1024.0;
    if (write(fds[1], &mb, sizeof mb) != sizeof mb) _exit(1);
    _exit(0);
  }
  close(fds[1]);
  double mb = -1;
  if (read(fds[0], &mb, sizeof mb) != sizeof mb) mb = -1;
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return mb;
}

void printPeakMemory(const QByteArray& text) {
  const double qt = peakMegabytes([&] {
    QJsonDocument doc = QJsonDocument::fromJson(text);
    benchmark::DoNotOptimize(doc);
  });
  const double records = peakMegabytes([&] {
    std::optional<HomeData> home = HomeData::fromBody(text);
    if (!home) _exit(2);
    benchmark::DoNotOptimize(home);
  });
  std::printf("peak memory, %.1f MB answer: QJsonDocument parse %.1f MB, records from text %.1f MB\n",
              text.size() / (1024.0 * 1024.0), qt, records);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto qt = reporter.times.find("BM_QJsonDocumentParse");
  const auto records = reporter.times.find("BM_DecodeHomeIntoRecords");
  // CPU time as well: on a busy machine the wall clock also counts other programs.
  if (qt != reporter.times.end() && records != reporter.times.end() && qt->second.first > 0 && qt->second.second > 0)
    std::printf("\nrecords from text take %.2fx the time of QJsonDocument parsing the same text alone "
                "(%.2fx in CPU time)\n",
                records->second.first / qt->second.first, records->second.second / qt->second.second);
  std::printf("\n");
  printPeakMemory(answer());
  printPeakMemory(bench::makeHomeAnswer(50 * 1024 * 1024, 2));
  benchmark::Shutdown();
  return 0;
}
