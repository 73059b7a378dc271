// The runs of a destination row whose source positions fall inside the sampled area, so
// that the kernels sample them with no test per pixel.
//
// Column x of a row has positions u + x * du and v + x * dv (32 bits that wrap, as the
// walk steps them), inside while 0 <= u >> 8 < columns and 0 <= v >> 8 < rows. For one axis
// that is: the position's 32 bits, read unsigned, below the axis's limit (columns << 8, at
// most 2^31). Read unsigned, the positions climb (or fall) by |du| a column and jump by
// 2^32 where they wrap, so the next column where the side changes is found by a division.
#pragma once

#include <cstdint>

namespace tessera {

struct PositionAxis {
  std::int32_t start, step;  // the position of column 0 and its step per column
  std::uint32_t limit;       // positions below it, read unsigned, are inside
};

// The limit of an axis of `cells` pixels (none inside for 0 or fewer).
std::uint32_t InsideLimit(std::int32_t cells);

// How many columns from x on (at least 1, at most width - x) lie on the side of the axis
// that column x lies on; `inside` says which side that is.
std::int32_t SameSideColumns(const PositionAxis& axis, std::int32_t x, std::int32_t width, bool& inside);

// The runs that cover columns 0 .. width - 1 of a row, left to right, each either wholly
// inside both axes or wholly outside one of them.
class RowRuns {
 public:
  RowRuns(const PositionAxis& u, const PositionAxis& v, std::int32_t width) : u_(u), v_(v), width_(width) {}
  // The next run's first column and length, and whether it is inside; false after the last.
  bool Next(std::int32_t& x, std::int32_t& n, bool& inside) {
    if (x_ >= width_) return false;
    bool insideU = false, insideV = false;
    const std::int32_t nu = SameSideColumns(u_, x_, width_, insideU);
    const std::int32_t nv = SameSideColumns(v_, x_, width_, insideV);
    x = x_;
    n = nu < nv ? nu : nv;
    inside = insideU && insideV;
    x_ += n;
    return true;
  }

 private:
  PositionAxis u_, v_;
  std::int32_t width_;
  std::int32_t x_ = 0;
};

}  // namespace tessera
