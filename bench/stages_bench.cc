// The stages of a run measured in-process on a workload written by
// weave_workload (the directory given by WEAVE_WORKLOAD, default the
// current one): a Nodeweave line in zone and in segment mode, first on a
// nodelist it reads and indexes, then on one an earlier line read; all the
// routing sources, resolution with minimisation, and the writer with the
// unrouted list. The whole-run figures come from bench/run.sh.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "driver/config_reader.h"
#include "model/link_table.h"
#include "output/dialects/dialects.h"
#include "output/writer_frame.h"
#include "resolve/minimise_tree.h"
#include "resolve/resolve_routing.h"
#include "run/line_reader.h"
#include "run/run_state.h"
#include "sources/link_lines.h"
#include "sources/nodelist.h"
#include "sources/route_rules.h"

namespace weave {
namespace {

struct ConfigLine {
  std::string keyword;
  std::string argument;
};

std::vector<ConfigLine> ReadConfigLines() {
  std::vector<ConfigLine> lines;
  std::ifstream in("weavegen.cfg");
  std::string text;
  while (std::getline(in, text)) {
    std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos || text[start] == ';') continue;
    std::size_t end = text.find_first_of(" \t", start);
    std::size_t arg = end == std::string::npos ? text.size() : text.find_first_not_of(" \t", end);
    if (arg == std::string::npos) arg = text.size();
    lines.push_back({text.substr(start, end - start), text.substr(arg) + "\n"});
  }
  return lines;
}

// Fills the tables from the workload's sources in pass order, as the
// configuration reader would, without the destination.
void LoadSources(RunState& run, const std::vector<ConfigLine>& lines) {
  struct Step {
    const char* keyword;
    KeywordHandler handler;
  };
  static const Step kPasses[][2] = {
      {{"Link", HandleLink}, {"DefaultFlavor", HandleDefaultFlavor}},
      {{"Nodeweave", HandleNodeweave}, {"RouteFile", HandleRouteFile}},
      {{"TrustFile", HandleTrustFile}, {nullptr, nullptr}},
      {{"DefaultRoute", HandleDefaultRoute}, {nullptr, nullptr}},
  };
  run.minimizeSetting = 1;
  for (const ConfigLine& line : lines) {
    if (line.keyword == "Address") {
      const char* cursor = line.argument.c_str();
      run.ownAddresses.Add(ParseAddress(run, cursor));
    } else if (line.keyword == "RouteType") {
      if (const Dialect* dialect = MatchDialect(line.argument.c_str())) {
        run.routeKind = dialect->kind;
      }
    }
  }
  for (const auto& pass : kPasses) {
    for (const ConfigLine& line : lines) {
      for (const Step& step : pass) {
        if (step.keyword && line.keyword == step.keyword) {
          step.handler(run, line.argument.c_str());
        }
      }
    }
  }
}

// The tables and settings a later stage starts from.
void CopyTables(const RunState& from, RunState& to) {
  to.ownAddresses = from.ownAddresses;
  to.links = from.links;
  to.routes = from.routes;
  to.defaultFlavorSetting = from.defaultFlavorSetting;
  to.minimizeSetting = from.minimizeSetting;
  to.routeKind = from.routeKind;
  to.tmailNamedForm = from.tmailNamedForm;
}

class NullOutput : public OutputFile {
 public:
  bool Write(const char*, std::size_t) override { return true; }
  bool Sync() override { return true; }
  bool Close() override { return true; }
};

std::unique_ptr<RunState> FreshRun() {
  auto run = std::make_unique<RunState>();
  run->console.Capture();
  run->AllocateStorage();
  return run;
}

void BM_NodelistScan(benchmark::State& state, const char* definition, bool held) {
  for (auto _ : state) {
    state.PauseTiming();
    auto run = FreshRun();
    const char* own = "2:5020/1";
    run->ownAddresses.Add(ParseAddress(*run, own));
    // A line before that read the file, for another net.
    if (held) HandleNodeweave(*run, "nodelist/nodelist.* Z 2 5050\n");
    state.ResumeTiming();
    benchmark::DoNotOptimize(HandleNodeweave(*run, definition));
  }
}
BENCHMARK_CAPTURE(BM_NodelistScan, zone, "nodelist/nodelist.* Z 2 5020\n", false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NodelistScan, segment, "nodelist/nodelist.* N 2 5040\n", false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NodelistScan, zone_held, "nodelist/nodelist.* Z 2 5020\n", true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NodelistScan, segment_held, "nodelist/nodelist.* N 2 5040\n", true)
    ->Unit(benchmark::kMillisecond);

// What reading and indexing cannot go below: reading the file through the
// same buffer, and splitting it into lines as well.
void BM_NodelistRead(benchmark::State& state, bool splitLines) {
  for (auto _ : state) {
    std::unique_ptr<InputFile> file = HostFileSystem().OpenRead("nodelist/nodelist.352");
    std::size_t lines = 0;
    if (splitLines) {
      LineReader reader(*file, 65536);
      std::string_view line;
      while (reader.Next(999, line) == ReadStatus::kPiece) ++lines;
    } else {
      std::vector<char> buffer(65536);
      while (file->Read(buffer.data(), buffer.size()) > 0) ++lines;
    }
    benchmark::DoNotOptimize(lines);
  }
}
BENCHMARK_CAPTURE(BM_NodelistRead, bytes, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NodelistRead, lines, true)->Unit(benchmark::kMillisecond);

void BM_Sources(benchmark::State& state) {
  std::vector<ConfigLine> lines = ReadConfigLines();
  for (auto _ : state) {
    state.PauseTiming();
    auto run = FreshRun();
    state.ResumeTiming();
    LoadSources(*run, lines);
    benchmark::DoNotOptimize(run->routes.count());
  }
}
BENCHMARK(BM_Sources)->Unit(benchmark::kMillisecond);

void BM_ResolveAndMinimise(benchmark::State& state) {
  auto loaded = FreshRun();
  LoadSources(*loaded, ReadConfigLines());
  for (auto _ : state) {
    state.PauseTiming();
    auto run = FreshRun();
    CopyTables(*loaded, *run);
    state.ResumeTiming();
    ResolveRouting(*run);
    MinimiseTree(*run);
  }
}
BENCHMARK(BM_ResolveAndMinimise)->Unit(benchmark::kMillisecond);

void BM_Write(benchmark::State& state) {
  auto resolved = FreshRun();
  LoadSources(*resolved, ReadConfigLines());
  ResolveRouting(*resolved);
  MinimiseTree(*resolved);
  for (auto _ : state) {
    state.PauseTiming();
    auto run = FreshRun();
    CopyTables(*resolved, *run);
    run->splice.output.Open(std::make_unique<NullOutput>());
    state.ResumeTiming();
    WriteDialect(*run);
    WriteUnroutedList(*run);
  }
}
BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace weave

int main(int argc, char** argv) {
  const char* dir = std::getenv("WEAVE_WORKLOAD");
  if (dir && chdir(dir) != 0) {
    std::perror(dir);
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
