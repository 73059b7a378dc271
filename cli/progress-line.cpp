#include "cli/progress-line.h"

#include <cstdio>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "cli/terminal.h"

namespace tessera::cli {
namespace {

// Often enough to look live, seldom enough that a fast run is not slowed by its terminal.
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

std::string Duration(double seconds) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(1) << seconds << " s";
  return text.str();
}

}  // namespace

ProgressLine::ProgressLine(std::ostream& err, ProgressMode mode, std::int32_t frames)
    : err_(err),
      shown_(mode == ProgressMode::kAlways || (mode == ProgressMode::kWhenTerminal && StandardErrorIsTerminal())),
      frames_(frames),
      start_(std::chrono::steady_clock::now()) {}

double ProgressLine::Seconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void ProgressLine::Frame(std::int32_t n) {
  if (!shown_) return;
  const auto now = std::chrono::steady_clock::now();
  if (open_ && n < frames_ && now - lastDrawn_ < kRedrawInterval) return;
  lastDrawn_ = now;
  const double elapsed = Seconds();
  std::string line = "tessera: frame " + std::to_string(n) + " of " + std::to_string(frames_) + ", " +
                     Duration(elapsed) + " so far";
  if (n < frames_)
    line += ", about " + Duration(elapsed / n * (frames_ - n)) + " to go";
  const std::size_t width = line.size();
  if (width < width_) line.append(width_ - width, ' ');
  width_ = width;
  err_ << '\r' << line << std::flush;
  open_ = true;
}

void ProgressLine::Interrupt() {
  if (!open_) return;
  err_ << "\n";
  open_ = false;
}

void ProgressLine::Done(const std::string& written) {
  if (!shown_) return;
  Interrupt();
  err_ << "tessera: wrote " << written << " in " << Duration(Seconds()) << "\n" << std::flush;
}

}  // namespace tessera::cli
