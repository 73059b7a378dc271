// The benchmark program: the limits, every registered effect through the host stand-in,
// the shared recolour kernels and (in the peers build) the peer libraries, in one run.
//
//   tessera-bench [--table=FILE] [--machine=TEXT] [Google Benchmark flags]
//
// --table writes a Markdown table of the medians (or the single runs) beside the targets;
// scripts/bench.sh runs it with repetitions and writes bench/RESULTS.md.
#include <benchmark/benchmark.h>

#include <cstring>
#include <ctime>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/render-frame.h"
#include "bench/targets.h"
#include "host/host.h"

namespace tessera::bench {

// Runs the registered benchmark cases in one process and, on request, turns their counters into a
// Markdown table. main takes its own two options out of the arguments, loads the host, registers
// the cases and runs them through TableReporter, which prints as usual and stores one figure per
// case name. WriteTable then looks figures up by name, so the slash-separated names tie the cases
// to their targets and to the memcpy ratio. The host has to outlive both the run and the cached
// frames.
void RegisterLimitCases();
void RegisterEffectCases(host::Host& host);
void RegisterKernelCases(host::Host& host);
void RegisterPeerCases();  // empty unless the peers build

namespace {

struct Figure {
  double nsPerPixel = 0;
  double mpxPerSecond = 0;
};

// Keeps the console output and remembers one figure per case: the median when the run
// has repetitions, else the run itself.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      // A failed run has no usable figure, and of the aggregates only the median is wanted: mean,
      // standard deviation and the rest share the same function name and would overwrite it.
      if (run.error_occurred || (run.run_type == Run::RT_Aggregate && !median)) continue;
      const auto ns = run.counters.find("ns_per_px");
      const auto mpx = run.counters.find("Mpx_per_s");
      if (ns == run.counters.end() || mpx == run.counters.end()) continue;
      const std::string name = run.run_name.function_name;
      // The map serves as a set: once a name has its median, a single run of that name can no
      // longer replace the figure. Until then each single run overwrites the one before.
      if (median) medians_[name] = true;
      if (median || medians_.count(name) == 0) figures_[name] = {ns->second.value, mpx->second.value};
    }
  }
  const std::map<std::string, Figure>& Figures() const { return figures_; }

 private:
  std::map<std::string, Figure> figures_;
  std::map<std::string, bool> medians_;
};

std::string Fixed(double v, int places) {
  std::ostringstream out;
  out << std::fixed << std::setprecision(places) << v;
  return out.str();
}

// "rgb/per_pixel/32/1024" -> variant "rgb", size "1024".
std::string Field(const std::string& name, int index) {
  std::size_t start = 0;
  // Each pass moves start just past the next slash. For index 2 of "rgb/per_pixel/32/1024" start
  // goes 0, 4, 14 and the slash at 16 ends the field, giving "32". A name with too few fields
  // gives an empty string, which matches none of the filters in WriteTable.
  for (int i = 0; i < index; ++i) {
    start = name.find('/', start);
    if (start == std::string::npos) return "";
    ++start;
  }
  const std::size_t end = name.find('/', start);
  return name.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void WriteTable(const std::map<std::string, Figure>& figures, const std::string& path, const std::string& machine) {
  std::ofstream out(path);
  char date[32];
  const std::time_t now = std::time(nullptr);
  std::strftime(date, sizeof date, "%Y-%m-%d", std::gmtime(&now));
  out << "# Benchmark results\n\n"
      << "Written by `scripts/bench.sh` on " << date << ", " << machine << ".\n"
      << "Single-threaded, native build, soft random alpha (uniform bytes), medians.\n"
      << "`x memcpy` is the figure over a memcpy of the same number of 32-bit pixels in the same run.\n\n";

  out << "## Targets (32-bit destination, per-pixel family, 1024 square)\n\n"
      << "| case | ns/px | target | met | against |\n|---|---:|---:|---|---|\n";
  for (const Target& t : kTargets) {
    // A target without a figure in this run still gets its row, with a dash in the met column. A
    // figure equal to its target counts as met.
    const auto found = figures.find(std::string(t.variant) + kTargetCase);
    out << "| " << t.variant << " | " << (found == figures.end() ? "not registered" : Fixed(found->second.nsPerPixel, 3))
        << " | " << Fixed(t.nsPerPixel, 2) << " | "
        << (found == figures.end() ? "-" : found->second.nsPerPixel <= t.nsPerPixel ? "yes" : "**no**") << " | "
        << t.against << " |\n";
  }
  out << "\n8- and 16-bit per-pixel kernels at most " << Fixed(kNarrowFormatFactor, 0)
      << " times their 32-bit figure (1024 square):\n\n| case | ns/px | limit | met |\n|---|---:|---:|---|\n";
  for (const auto& [name, f] : figures) {
    if (Field(name, 1) != "per_pixel" || Field(name, 3) != "1024") continue;
    const std::string depth = Field(name, 2);
    if (depth != "8" && depth != "16") continue;
    // The limit is relative to the same variant's own 32-bit figure from this run, not to a fixed
    // number, so a narrow case whose 32-bit partner did not run is left out.
    const auto wide = figures.find(Field(name, 0) + kTargetCase);
    if (wide == figures.end()) continue;
    const double limit = kNarrowFormatFactor * wide->second.nsPerPixel;
    out << "| " << name << " | " << Fixed(f.nsPerPixel, 3) << " | " << Fixed(limit, 3) << " | "
        << (f.nsPerPixel <= limit ? "yes" : "**no**") << " |\n";
  }

  out << "\n## Every case\n\n| case | ns/px | Mpx/s | x memcpy |\n|---|---:|---:|---:|\n";
  for (const auto& [name, f] : figures) {
    const std::string size = name.substr(name.rfind('/') + 1);
    // The divisor depends on the size alone: an 8-bit case at 1024 is also divided by the 32-bit
    // memcpy at 1024, and the memcpy row itself shows 1.0. Without a positive memcpy figure the
    // column holds a dash, which avoids a division by zero.
    const auto limit = figures.find("limit/memcpy/32/" + size);
    out << "| " << name << " | " << Fixed(f.nsPerPixel, 3) << " | " << Fixed(f.mpxPerSecond, 1) << " | "
        << (limit == figures.end() || limit->second.nsPerPixel <= 0 ? "-"
                                                                     : Fixed(f.nsPerPixel / limit->second.nsPerPixel, 1))
        << " |\n";
  }
}

}  // namespace
}  // namespace tessera::bench

int main(int argc, char** argv) {
  std::string table, machine = "this machine";
  std::vector<char*> rest;
  // Starts at 0 so that the program name stays first in rest, where Initialize expects it.
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--table=", 8) == 0) {
      table = argv[i] + 8;
    } else if (std::strncmp(argv[i], "--machine=", 10) == 0) {
      machine = argv[i] + 10;
    } else {
      rest.push_back(argv[i]);
    }
  }
  int restCount = static_cast<int>(rest.size());
  benchmark::Initialize(&restCount, rest.data());

  tessera::host::Host host;
  // Checked before registration, because the kernel and effect cases keep a pointer to this host
  // and the effect cases are built from its list of effects.
  if (!host.Loaded()) {
    std::cerr << "tessera-bench: " << host.LoadError() << "\n";
    return 1;
  }
  tessera::bench::RegisterLimitCases();
  tessera::bench::RegisterKernelCases(host);
  tessera::bench::RegisterEffectCases(host);
  tessera::bench::RegisterPeerCases();

  tessera::bench::TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // The cached frames hold palettes made from this host's services, so they must go while host is
  // still alive; as a local it is destroyed when main returns.
  tessera::bench::ReleaseFrames();
  if (!table.empty()) tessera::bench::WriteTable(reporter.Figures(), table, machine);
  return 0;
}
