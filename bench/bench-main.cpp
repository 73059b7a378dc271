// The benchmark program: the limits, every registered effect through the host stand-in,
// the shared recolour kernels and (in the peers build) the peer libraries, in one run.
//
//   tessera-bench [--table=FILE] [--figures=FILE] [--machine=TEXT] [Google Benchmark flags]
//
// --table writes a Markdown table of the fastest repetitions (or the single runs) beside the targets;
// --figures writes the same figures and targets as tab-separated lines for bench/charts.py.
// scripts/bench.sh runs it with repetitions and writes bench/RESULTS.md and the charts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench-counters.h"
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

// A million pixels a second take 1e3 ns each: Mpx/s = 1e3 / (ns per pixel).
constexpr double kMpxPerSecondTimesNsPerPixel = 1e3;

struct Figure {
  double nsPerPixel = 0;
  double mpxPerSecond = 0;
  double changedShare = -1;  // the share of pixels a frame changes; -1 where not counted
  double spread = -1;        // the repetitions' coefficient of variation; -1 without repetitions
  bool DrawsNothing() const { return changedShare == 0; }
};

// Keeps the console output and remembers one figure per case: the fastest repetition when
// the run has repetitions, else the run itself.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool aggregate = run.run_type == Run::RT_Aggregate;
      const bool fastest = aggregate && run.aggregate_name == kFastest;
      const bool cv = aggregate && run.aggregate_name == "cv";
      if (run.error_occurred || (aggregate && !fastest && !cv)) continue;
      const auto ns = run.counters.find("ns_per_px");
      if (ns == run.counters.end() || ns->second.value <= 0) continue;
      const std::string name = run.run_name.function_name;
      if (cv) {
        spreads_[name] = ns->second.value;
        continue;
      }
      const auto changed = run.counters.find(kChangedCounter);
      if (fastest) fastest_[name] = true;
      if (fastest || fastest_.count(name) == 0)
        // Mpx/s from the same figure: the fastest of each counter would pair the least ns/px
        // with the fewest Mpx/s.
        figures_[name] = {ns->second.value, kMpxPerSecondTimesNsPerPixel / ns->second.value,
                          changed == run.counters.end() ? -1.0 : changed->second.value};
    }
    for (const auto& [name, spread] : spreads_)
      if (figures_.count(name) != 0) figures_[name].spread = spread;
  }
  const std::map<std::string, Figure>& Figures() const { return figures_; }

 private:
  std::map<std::string, Figure> figures_;
  std::map<std::string, bool> fastest_;
  std::map<std::string, double> spreads_;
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

// A case's figure when it was measured and draws something.
const Figure* Speed(const std::map<std::string, Figure>& figures, const std::string& name) {
  const auto found = figures.find(name);
  return found == figures.end() || found->second.DrawsNothing() ? nullptr : &found->second;
}

const char* Met(bool met) { return met ? "yes" : "**no**"; }

// How far the repetitions of a case stray from each other, over every case that has them.
void WriteSpread(std::ostream& out, const std::map<std::string, Figure>& figures) {
  std::vector<double> spreads;
  for (const auto& [name, f] : figures)
    if (f.spread >= 0 && !f.DrawsNothing()) spreads.push_back(f.spread);
  if (spreads.empty()) return;
  std::sort(spreads.begin(), spreads.end());
  constexpr double kShare = 0.9;
  const auto at = [&](double share) { return 100 * spreads[static_cast<std::size_t>(share * (spreads.size() - 1))]; };
  out << "Spread of a case's repetitions (coefficient of variation of ns/px): median " << Fixed(at(0.5), 1) << " %, "
      << Fixed(100 * kShare, 0) << " % of cases within " << Fixed(at(kShare), 1) << " %, largest " << Fixed(at(1.0), 1)
      << " %.\n\n";
}

void WriteTargets(std::ostream& out, const std::map<std::string, Figure>& figures) {
  out << "## Targets (32-bit destination, per-pixel family, 1024 square, yardsticks from this run)\n\n"
      << "| case | ns/px | target | yardstick ns/px | ratio | met |\n|---|---:|---|---:|---:|---|\n";
  for (const Target& t : kTargets) {
    const Figure* effect = Speed(figures, std::string(t.variant) + kTargetFamily + kTargetTail);
    const Figure* yardstick = Speed(figures, std::string(t.yardstick) + kTargetTail);
    out << "| " << t.variant << " | " << (effect ? Fixed(effect->nsPerPixel, 3) : "not measured") << " | " << t.reading
        << " | " << (yardstick ? Fixed(yardstick->nsPerPixel, 3) : "not measured") << " | ";
    if (effect && yardstick && yardstick->nsPerPixel > 0) {
      const double ratio = effect->nsPerPixel / yardstick->nsPerPixel;
      out << Fixed(ratio, 2) << " | " << Met(ratio <= t.factor) << " |\n";
    } else {
      out << "- | - |\n";
    }
  }
}

void WriteNarrowFormats(std::ostream& out, const std::map<std::string, Figure>& figures) {
  out << "\n8- and 16-bit destinations within " << Fixed(kNarrowFormatFactor, 0)
      << "x their effect's 32-bit figure (per-pixel family, 1024 square):\n\n"
      << "| case | ns/px | 32-bit ns/px | ratio | met |\n|---|---:|---:|---:|---|\n";
  for (const auto& [name, f] : figures) {
    if (Field(name, 0).rfind("kernel.", 0) == 0 || Field(name, 1) != "per_pixel" || Field(name, 3) != "1024") continue;
    const std::string depth = Field(name, 2);
    if ((depth != "8" && depth != "16") || f.DrawsNothing()) continue;
    const Figure* wide = Speed(figures, Field(name, 0) + kTargetFamily + kTargetTail);
    if (wide == nullptr || wide->nsPerPixel <= 0) continue;
    const double ratio = f.nsPerPixel / wide->nsPerPixel;
    out << "| " << name << " | " << Fixed(f.nsPerPixel, 3) << " | " << Fixed(wide->nsPerPixel, 3) << " | "
        << Fixed(ratio, 2) << " | " << Met(ratio <= kNarrowFormatFactor) << " |\n";
  }
}

// The cases measured at every size: the cost per pixel as the sprite grows.
void WriteScale(std::ostream& out, const std::map<std::string, Figure>& figures) {
  out << "\n## Cost per pixel against sprite size (32-bit, ns/px)\n\n| case |";
  for (int size : kSizes) out << " " << size << " |";
  out << " " << kSizes[std::size(kSizes) - 1] << " / " << kSizes[0] << " |\n|---|";
  for (std::size_t i = 0; i <= std::size(kSizes); ++i) out << "---:|";
  out << "\n";
  const std::string largest = "/" + std::to_string(kScaleOnlySize);
  for (const auto& [name, f] : figures) {
    if (name.size() < largest.size() || name.compare(name.size() - largest.size(), largest.size(), largest) != 0)
      continue;
    const std::string stem = name.substr(0, name.size() - largest.size());
    std::vector<const Figure*> row;
    for (int size : kSizes) row.push_back(Speed(figures, stem + "/" + std::to_string(size)));
    if (row.front() == nullptr || row.back() == nullptr) continue;
    out << "| " << stem << " |";
    for (const Figure* cell : row) out << " " << (cell ? Fixed(cell->nsPerPixel, 3) : "-") << " |";
    out << " " << Fixed(row.back()->nsPerPixel / row.front()->nsPerPixel, 2) << " |\n";
  }
}

void WriteTable(const std::map<std::string, Figure>& figures, const std::string& path, const std::string& machine) {
  std::ofstream out(path);
  char date[32];
  const std::time_t now = std::time(nullptr);
  std::strftime(date, sizeof date, "%Y-%m-%d", std::gmtime(&now));
  out << "# Benchmark results\n\n"
      << "Written by `scripts/bench.sh` on " << date << ", " << machine << ".\n"
      << "Single-threaded, native build, soft random alpha (uniform bytes), the fastest of each case's repetitions.\n"
      << "`x memcpy` is the figure over a memcpy of the same number of 32-bit pixels in the same run.\n"
      << "Peer cases are named by what they do: pixman's `_src` replaces the destination, its `_over`\n"
      << "blends into it (as the effects do), OpenCV's `_noblend` writes its result without blending.\n\n";
  WriteSpread(out, figures);
  WriteTargets(out, figures);
  WriteNarrowFormats(out, figures);
  WriteScale(out, figures);

  out << "\n## Cases that draw nothing\n\n"
      << "A frame of these leaves every pixel as it was (the format pairing draws nothing), so they\n"
      << "are no speed and stay out of the tables:\n\n";
  bool none = true;
  for (const auto& [name, f] : figures)
    if (f.DrawsNothing()) {
      out << (none ? "" : ", ") << "`" << name << "`";
      none = false;
    }
  out << (none ? "none" : "") << ".\n";

  out << "\n## Every case\n\n| case | ns/px | Mpx/s | x memcpy | spread % |\n|---|---:|---:|---:|---:|\n";
  for (const auto& [name, f] : figures) {
    if (f.DrawsNothing()) continue;
    const std::string size = name.substr(name.rfind('/') + 1);
    const Figure* limit = Speed(figures, std::string(kMemcpy) + "/32/" + size);
    out << "| " << name << " | " << Fixed(f.nsPerPixel, 3) << " | " << Fixed(f.mpxPerSecond, 1) << " | "
        << (limit == nullptr || limit->nsPerPixel <= 0 ? "-" : Fixed(f.nsPerPixel / limit->nsPerPixel, 1)) << " | "
        << (f.spread < 0 ? "-" : Fixed(100 * f.spread, 1)) << " |\n";
  }
}

// "figure<TAB>case<TAB>ns/px" for every case that draws, then
// "target<TAB>variant<TAB>yardstick case<TAB>factor<TAB>reading" for every target.
void WriteFigures(const std::map<std::string, Figure>& figures, const std::string& path) {
  std::ofstream out(path);
  for (const auto& [name, f] : figures)
    if (!f.DrawsNothing()) out << "figure\t" << name << "\t" << Fixed(f.nsPerPixel, 4) << "\n";
  for (const Target& t : kTargets)
    out << "target\t" << t.variant << kTargetFamily << kTargetTail << "\t" << t.yardstick << kTargetTail << "\t"
        << t.factor << "\t" << t.reading << "\n";
}

}  // namespace
}  // namespace tessera::bench

int main(int argc, char** argv) {
  std::string table, figures, machine = "this machine";
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--table=", 8) == 0) {
      table = argv[i] + 8;
    } else if (std::strncmp(argv[i], "--figures=", 10) == 0) {
      figures = argv[i] + 10;
    } else if (std::strncmp(argv[i], "--machine=", 10) == 0) {
      machine = argv[i] + 10;
    } else {
      rest.push_back(argv[i]);
    }
  }
  int restCount = static_cast<int>(rest.size());
  benchmark::Initialize(&restCount, rest.data());

  tessera::host::Host host;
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
  tessera::bench::ReleaseFrames();
  if (!table.empty()) tessera::bench::WriteTable(reporter.Figures(), table, machine);
  if (!figures.empty()) tessera::bench::WriteFigures(reporter.Figures(), figures);
  return 0;
}
