// One-byte writes to a print job, as a printer port makes them: libcups'
// own cupsWriteRequestData for each byte (the reference) against
// SpoolerJob::Write, raw and text, for 5 MB and 50 MB documents, on a raw
// queue of a scheduler of the benchmark's own that prints to /dev/null.
// Reports the bytes written per second and the process's peak memory.
#include <benchmark/benchmark.h>
#include <cups/cups.h>
#include <sys/resource.h>

#include <cstdio>
#include <optional>
#include <string>

#include "job/listing_page.h"
#include "platform/linux/spooler/spooler_job.h"
#include "support/cups_scheduler.h"

namespace tav {
namespace {

constexpr const char* kQueue = "bench";

test::CupsScheduler* scheduler = nullptr;

// A byte pattern like a listing's: printable runs and line ends.
char ByteAt(std::size_t i) { return i % 80 == 78 ? '\r' : i % 80 == 79 ? '\n' : static_cast<char>('a' + i % 26); }

void ReportMemory(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_kib"] = static_cast<double>(usage.ru_maxrss);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// Drops the finished jobs, so that the spool does not fill up.
void PurgeJobs() { scheduler->Run("cancel", {"-x", "-a", kQueue}); }

void LibcupsWriteRequestData(benchmark::State& state) {
  std::size_t size = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 10000,
                                nullptr);
    int job = cupsCreateJob(http, kQueue, "bench", 0, nullptr);
    cupsStartDocument(http, kQueue, job, "bench", CUPS_FORMAT_RAW, 1);
    for (std::size_t i = 0; i < size; ++i) {
      char byte = ByteAt(i);
      cupsWriteRequestData(http, &byte, 1);
    }
    if (cupsFinishDocument(http, kQueue) != IPP_STATUS_OK) state.SkipWithError("the document failed");
    httpClose(http);
    state.PauseTiming();
    PurgeJobs();
    state.ResumeTiming();
  }
  ReportMemory(state);
}

void SpoolerJobWrite(benchmark::State& state, bool raw) {
  std::size_t size = static_cast<std::size_t>(state.range(0));
  SpoolerWorker worker;
  for (auto _ : state) {
    SpoolerJob job(worker, {kQueue, {}}, {.raw = raw, .title = "bench", .sheet = kListingSheet}, {});
    for (std::size_t i = 0; i < size; ++i) {
      char byte = ByteAt(i);
      std::size_t written = 0;
      if (job.Write(&byte, 1, written) != Condition::Ok) state.SkipWithError("a write failed");
    }
    if (job.Finish() != Condition::Ok) state.SkipWithError("the job failed");
    state.PauseTiming();
    PurgeJobs();
    state.ResumeTiming();
  }
  ReportMemory(state);
}

BENCHMARK(LibcupsWriteRequestData)->Arg(5'000'000)->Arg(50'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SpoolerJobWrite, Raw, true)
    ->Arg(5'000'000)
    ->Arg(50'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SpoolerJobWrite, Text, false)
    ->Arg(5'000'000)
    ->Arg(50'000'000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tav

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::string missing = tav::test::CupsScheduler::Missing();
  if (!missing.empty()) {
    std::fprintf(stderr, "spooler_bench: %s\n", missing.c_str());
    return 1;
  }
  tav::test::CupsScheduler own;
  std::string failure = own.failure();
  if (failure.empty()) failure = own.Run("lpadmin", {"-p", tav::kQueue, "-E", "-v", "file:///dev/null"});
  if (!failure.empty()) {
    std::fprintf(stderr, "spooler_bench: %s\n", failure.c_str());
    return 1;
  }
  tav::scheduler = &own;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
