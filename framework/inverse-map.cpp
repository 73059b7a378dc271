#include "framework/inverse-map.h"

namespace tessera {
namespace {

constexpr int kCellsPerAxis = 32;
constexpr int kTopCoord = kCellsPerAxis - 1;
constexpr int kBlueStride = 1;
constexpr int kCellWidth = 1 << kInverseCellShift;            // 8 colour values per cell
constexpr int kHalfCellWidth = kCellWidth / 2;                // centre = 8 * coord + 4
constexpr int kCellWidthSquared = kCellWidth * kCellWidth;    // 64
// (8(s + 1) + 4 - v)^2 - (8s + 4 - v)^2 = 2 * ((s + 1) * 64 - 8v): each further step along an
// axis changes the distance by 2 * 64 more than the one before.
constexpr std::uint32_t kStepGrowth = 2 * kCellWidthSquared;
constexpr std::uint32_t kUnreached = 0xFFFFFFFFu;
constexpr int kRedOffset = 0;
constexpr int kGreenOffset = 1;
constexpr int kBlueOffset = 2;
constexpr std::uint8_t kNoEntryIndex = 0;

// A cell and the current entry's squared distance to its centre. Distances are exact
// squares below 2^18, so stepping them by negative changes in unsigned 32-bit arithmetic
// wraps back to the true value.
struct Cursor {
  int cell;
  std::uint32_t distance;
};

// One axis of the entry's own cell: its coordinate and the change of distance for the step
// from it one cell up.
struct Axis {
  int home;
  std::uint32_t step;
};

// A start that the scans move: its coordinate and the step up from it.
struct Start {
  int coord;
  std::uint32_t step;
};

struct EntryScan {
  std::uint32_t* distance;
  std::uint8_t* table;
  std::uint8_t index;
  Axis red;
  Axis green;
  Axis blue;
  Cursor home;          // the entry's own cell
  Start greenStart;     // row a plane begins at; reset at the first plane of each red direction
  Start blueStart;      // cell a row begins at; reset at the first row of each green direction
};

enum class Direction { kUp, kDown };

int Delta(Direction direction) { return direction == Direction::kUp ? 1 : -1; }

bool OnAxis(int coord) { return coord >= 0 && coord <= kTopCoord; }

// `step` is always the change for the step from the cursor's coordinate one cell up, so
// going down first takes the step below, kStepGrowth less.
void Step(Cursor& at, std::uint32_t& step, int stride, Direction direction) {
  if (direction == Direction::kUp) {
    at.cell += stride;
    at.distance += step;
    step += kStepGrowth;
  } else {
    step -= kStepGrowth;
    at.cell -= stride;
    at.distance -= step;
  }
}

// Moves two cursors in step along the same axis.
void Step(Cursor& a, Cursor& b, std::uint32_t& step, int stride, Direction direction) {
  std::uint32_t sameStep = step;
  Step(b, sameStep, stride, direction);
  Step(a, step, stride, direction);
}

bool Improves(const EntryScan& scan, const Cursor& at) {
  return scan.distance[at.cell] > at.distance;
}

Axis AxisOf(int value, std::uint32_t& squaredOffset) {
  const int home = value >> kInverseCellShift;
  const int offset = value - (home * kCellWidth + kHalfCellWidth);
  squaredOffset = static_cast<std::uint32_t>(offset * offset);
  const int step = 2 * ((home + 1) * kCellWidthSquared - kCellWidth * value);
  return Axis{home, static_cast<std::uint32_t>(step)};
}

// Walks along the row to the first cell the entry improves; false when it runs off the row.
bool FindImproved(const EntryScan& scan, Cursor& at, std::uint32_t& step, int& b,
                  Direction direction) {
  for (; OnAxis(b); b += Delta(direction), Step(at, step, kBlueStride, direction)) {
    if (Improves(scan, at)) return true;
  }
  return false;
}

// Claims cells along the row until the first one the entry does not improve.
void ClaimRun(EntryScan& scan, Cursor at, std::uint32_t step, int b, Direction direction) {
  for (; OnAxis(b) && Improves(scan, at); b += Delta(direction), Step(at, step, kBlueStride, direction)) {
    scan.distance[at.cell] = at.distance;
    scan.table[at.cell] = scan.index;
  }
}

// `row` is the row's cell at the blue start; it follows the start when the start moves.
bool ScanRow(EntryScan& scan, Cursor& row, bool restart) {
  if (restart) scan.blueStart = Start{scan.blue.home, scan.blue.step};

  Cursor at = row;
  std::uint32_t step = scan.blueStart.step;
  int b = scan.blueStart.coord;
  bool found = FindImproved(scan, at, step, b, Direction::kUp);
  if (found && b > scan.blueStart.coord) {
    scan.blueStart = Start{b, step};
    row = at;
  }
  ClaimRun(scan, at, step, b, Direction::kUp);

  at = row;
  step = scan.blueStart.step;
  Step(at, step, kBlueStride, Direction::kDown);
  b = scan.blueStart.coord - 1;
  if (!found) {
    found = FindImproved(scan, at, step, b, Direction::kDown);
    if (found) {
      scan.blueStart = Start{b, step};
      row = at;
    }
  }
  ClaimRun(scan, at, step, b, Direction::kDown);
  return found;
}

// Rows of one green direction, from `column`, the first row's cell in the entry's own blue
// column. The plane's first find in another row than the green start moves the start there,
// with `plane`, the plane's cell at the start in that column.
void ScanRows(EntryScan& scan, Cursor& plane, Cursor column, std::uint32_t step, int from,
              Direction direction, bool& found) {
  Cursor row = column;   // follows the blue start
  bool firstRow = true;
  for (int g = from; OnAxis(g); g += Delta(direction)) {
    if (ScanRow(scan, row, firstRow)) {
      if (!found && g != scan.greenStart.coord) {
        scan.greenStart = Start{g, step};
        plane = column;
      }
      found = true;
    } else if (found) {
      break;
    }
    firstRow = false;
    Step(column, row, step, kInverseGreenStride, direction);
  }
}

// The found flag spans both directions of the plane; so does the entry's over its planes.
bool ScanPlane(EntryScan& scan, Cursor& plane, bool restart) {
  if (restart) scan.greenStart = Start{scan.green.home, scan.green.step};
  bool found = false;
  ScanRows(scan, plane, plane, scan.greenStart.step, scan.greenStart.coord, Direction::kUp, found);

  Cursor below = plane;
  std::uint32_t step = scan.greenStart.step;
  Step(below, step, kInverseGreenStride, Direction::kDown);
  ScanRows(scan, plane, below, step, scan.greenStart.coord - 1, Direction::kDown, found);
  return found;
}

// Planes of one red direction; once anything is found, the first empty plane ends it.
void ScanPlanes(EntryScan& scan, Cursor plane, std::uint32_t step, int from, Direction direction,
                bool& found) {
  bool firstPlane = true;
  for (int r = from; OnAxis(r); r += Delta(direction)) {
    if (ScanPlane(scan, plane, firstPlane)) {
      found = true;
    } else if (found) {
      break;
    }
    firstPlane = false;
    Step(plane, step, kInverseRedStride, direction);
  }
}

void ScanEntry(EntryScan& scan) {
  bool found = false;
  ScanPlanes(scan, scan.home, scan.red.step, scan.red.home, Direction::kUp, found);

  Cursor below = scan.home;
  std::uint32_t step = scan.red.step;
  Step(below, step, kInverseRedStride, Direction::kDown);
  ScanPlanes(scan, below, step, scan.red.home - 1, Direction::kDown, found);
}

}  // namespace

void BuildInverseTable(const std::uint8_t* entries, int count,
                       std::uint32_t* distance, std::uint8_t* table) {
  if (distance == nullptr || table == nullptr) return;
  for (int cell = 0; cell < kInverseCellCount; ++cell) distance[cell] = kUnreached;

  if (entries == nullptr || count <= 0) {
    // Nothing would claim the cells; answer a defined index rather than leave them unset.
    for (int cell = 0; cell < kInverseCellCount; ++cell) table[cell] = kNoEntryIndex;
    return;
  }
  // An index is one byte; entries past the last one it can name are ignored.
  if (count > kInverseMaxEntries) count = kInverseMaxEntries;

  for (int i = 0; i < count; ++i) {
    const std::uint8_t* entry = entries + i * kInverseEntrySize;
    EntryScan scan{};
    scan.distance = distance;
    scan.table = table;
    scan.index = static_cast<std::uint8_t>(i);
    std::uint32_t redSquared = 0;
    std::uint32_t greenSquared = 0;
    std::uint32_t blueSquared = 0;
    scan.red = AxisOf(entry[kRedOffset], redSquared);
    scan.green = AxisOf(entry[kGreenOffset], greenSquared);
    scan.blue = AxisOf(entry[kBlueOffset], blueSquared);
    scan.home = Cursor{scan.red.home * kInverseRedStride +
                           scan.green.home * kInverseGreenStride + scan.blue.home,
                       redSquared + greenSquared + blueSquared};
    ScanEntry(scan);
  }
}

}  // namespace tessera
