// Line Skip's pattern of skipped and drawn rows, and its walk band by band.
//
// With the period P = skip + draw, the line number of row r is L = r + offset; a row is
// skipped when L mod P is below skip, drawn otherwise. Remainders take the sign of the
// dividend, as the machine's division does, so negative line numbers follow the rules
// below as written rather than continuing the pattern. Sums are taken in 64 bits.
#pragma once

#include <cstdint>

namespace tessera {

struct LinePattern {
  std::int32_t draw;    // at least 1
  std::int32_t skip;    // at least 0
  std::int32_t offset;  // any value
};

// The pattern drawn from the values of a frame: fewer than 1 drawn line draws 1, fewer than
// 0 skipped lines skip none.
inline LinePattern PatternOf(std::int32_t draw, std::int32_t skip, std::int32_t offset) {
  return {draw < 1 ? 1 : draw, skip < 0 ? 0 : skip, offset};
}

inline std::int64_t PeriodOf(const LinePattern& p) { return static_cast<std::int64_t>(p.skip) + p.draw; }

// The hit test's rule for one row: (row + offset) mod P below skip. A negative remainder is
// always below skip.
inline bool IsSkippedRow(const LinePattern& p, std::int32_t row) {
  return (static_cast<std::int64_t>(row) + p.offset) % PeriodOf(p) < p.skip;
}

// Walks `rows` rows whose first has the row number `top`, calling skipBand(first, count) and
// drawBand(first, count) for each band in order (first counted from the walk's first row).
// phase = (top + offset) mod P. A phase above skip starts inside a drawn band with
// draw - (phase - skip) rows left; otherwise the walk starts with skip - phase rows to skip
// (more than skip when the phase is negative). Then whole periods follow: skip rows, then
// draw rows. Every period uses at least one row, so the walk ends.
template <class SkipBand, class DrawBand>
void ForEachBand(const LinePattern& p, std::int32_t top, std::int32_t rows, SkipBand&& skipBand,
                 DrawBand&& drawBand) {
  const std::int64_t phase = (static_cast<std::int64_t>(top) + p.offset) % PeriodOf(p);
  std::int64_t toSkip = 0;
  std::int64_t toDraw = p.draw;
  if (phase > p.skip) {
    toDraw = p.draw - (phase - p.skip);
  } else {
    toSkip = p.skip - phase;
  }
  std::int64_t row = 0;
  while (row < rows) {
    const std::int64_t skipped = toSkip < rows - row ? toSkip : rows - row;
    if (skipped > 0) skipBand(static_cast<std::int32_t>(row), static_cast<std::int32_t>(skipped));
    row += skipped;
    const std::int64_t drawn = toDraw < rows - row ? toDraw : rows - row;
    if (drawn > 0) drawBand(static_cast<std::int32_t>(row), static_cast<std::int32_t>(drawn));
    row += drawn;
    toSkip = p.skip;
    toDraw = p.draw;
  }
}

}  // namespace tessera
