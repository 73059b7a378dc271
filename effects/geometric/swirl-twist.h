// The twist of one Swirl quadrant: the angle at each pixel as two single-precision sums,
// one down the rows and one along each row, so no pixel needs a division or an absolute
// value. The angle at (x, y) comes out, up to the rounding of the sums, as
//     swirlAngle * (1 - |x - cx| / hw) * (1 - |y - cy| / hh)
// with hw and hh the sprite's half width and height rounded up: a pyramid over the box.
#pragma once

#include <cstdint>

#include "effects/geometric/angle-tables.h"
#include "interface/wrapping.h"

namespace tessera {

// Half a side rounded up: ceil(n / 2), at least 1 for a side of 1.
inline std::int32_t HalfRoundedUp(std::int32_t n) { return (n >> 1) + (n & 1); }

class QuadrantTwist {
 public:
  // rowDistance is |top - cy| for the quadrant's first row; ys is +1 when the rows walk
  // toward the centre row, -1 when they walk away from it.
  QuadrantTwist(std::int32_t swirlAngle, std::int32_t halfWidth, std::int32_t halfHeight,
                std::int32_t rowDistance, std::int32_t ys)
      : halfWidth_(halfWidth) {
    const float perRow = static_cast<float>(swirlAngle) / static_cast<float>(halfHeight);
    rowTwist_ = static_cast<float>(Sub32(halfHeight, rowDistance)) * perRow;
    rowStep_ = static_cast<float>(ys) * perRow;
  }
  // columnDistance is |left - cx| for the quadrant's first column; xs as ys, for columns.
  void BeginRow(std::int32_t columnDistance, std::int32_t xs) {
    const float perColumn = rowTwist_ / static_cast<float>(halfWidth_);
    columnTwist_ = static_cast<float>(Sub32(halfWidth_, columnDistance)) * perColumn;
    columnStep_ = static_cast<float>(xs) * perColumn;
  }
  // The table index of the current pixel: the sum truncated toward zero, low 8 bits.
  std::int32_t Index() const { return TableIndex(TruncToInt32(columnTwist_)); }
  void NextColumn() { columnTwist_ = columnTwist_ + columnStep_; }
  void NextRow() { rowTwist_ = rowTwist_ + rowStep_; }
  // The current column sum and its step, for walks that advance several rows' sums at once.
  float ColumnTwist() const { return columnTwist_; }
  float ColumnStep() const { return columnStep_; }

 private:
  std::int32_t halfWidth_;
  float rowTwist_ = 0.0f, rowStep_ = 0.0f;
  float columnTwist_ = 0.0f, columnStep_ = 0.0f;
};

}  // namespace tessera
