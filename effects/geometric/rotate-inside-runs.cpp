#include "effects/geometric/rotate-inside-runs.h"

#include "interface/wrapping.h"

namespace tessera {
namespace {

constexpr int kPositionShift = 8;                  // 1/256 pixel
constexpr std::int32_t kMostCells = 1 << 23;       // cells whose positions all fit 31 bits
constexpr std::uint64_t kWrap = std::uint64_t{1} << 32;

}  // namespace

std::uint32_t InsideLimit(std::int32_t cells) {
  if (cells <= 0) return 0;
  return static_cast<std::uint32_t>(cells < kMostCells ? cells : kMostCells) << kPositionShift;
}

std::int32_t SameSideColumns(const PositionAxis& axis, std::int32_t x, std::int32_t width, bool& inside) {
  const std::uint32_t p = static_cast<std::uint32_t>(Add32(axis.start, Mul32(axis.step, x)));
  inside = p < axis.limit;
  const std::int64_t left = static_cast<std::int64_t>(width) - x;
  if (axis.step == 0 || axis.limit == 0) return static_cast<std::int32_t>(left);
  std::uint64_t columns = 0;
  if (axis.step > 0) {
    // Climbing: inside until the limit, outside until the wrap back to 0.
    const std::uint64_t d = static_cast<std::uint64_t>(axis.step);
    const std::uint64_t distance = (inside ? axis.limit : kWrap) - p;
    columns = (distance + d - 1) / d;
  } else {
    // Falling: inside down to 0, outside down to the limit.
    const std::uint64_t d = static_cast<std::uint64_t>(-static_cast<std::int64_t>(axis.step));
    columns = (inside ? p : p - axis.limit) / d + 1;
  }
  return columns < static_cast<std::uint64_t>(left) ? static_cast<std::int32_t>(columns)
                                                    : static_cast<std::int32_t>(left);
}

}  // namespace tessera
