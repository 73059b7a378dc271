// Progress of a long render on standard error: one line that updates in place,
//   "tessera: frame 12 of 300, 3.1 s so far, about 74 s to go"
// and a closing line that says what was written and how long it took,
//   "tessera: wrote 300 frames to swirl.webp in 77.4 s".
// Both show when standard error is a terminal, or when asked for; a pipe or a log file
// gets neither unless asked, so that scripts see only what went wrong.
#pragma once

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace tessera::cli {

enum class ProgressMode { kWhenTerminal, kAlways, kNever };

class ProgressLine {
 public:
  ProgressLine(std::ostream& err, ProgressMode mode, std::int32_t frames);

  bool Shown() const { return shown_; }
  // Frame n of the run is drawn.
  void Frame(std::int32_t n);
  // Ends the updating line and says what was written.
  void Done(const std::string& written);
  // Ends the updating line, if any, before another message.
  void Interrupt();

 private:
  double Seconds() const;
  std::ostream& err_;
  bool shown_;
  bool open_ = false;  // the updating line is on screen, without its line end
  std::int32_t frames_;
  std::size_t width_ = 0;  // of the last line drawn, to blank what a shorter one leaves
  std::chrono::steady_clock::time_point start_, lastDrawn_;
};

}  // namespace tessera::cli
