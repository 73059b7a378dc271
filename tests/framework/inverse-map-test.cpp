/*
 * Checks the table that maps each cell of a 32 by 32 by 32 colour cube to a palette entry, along
 * with the cell index of a colour. A test's palette goes through Build, which packs it into entry
 * bytes and runs BuildInverseTable between guard values. The result is then set against one of two
 * models: BruteForce, the true nearest entry, or ReferenceScan, an outward search that may stop
 * early. The two differ on some palettes, so equality with BruteForce is asked only where no cell
 * is missed, and elsewhere its distances serve as a lower bound.
 */
#include "framework/inverse-map.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace tessera {
namespace {

constexpr int kCells = kInverseCellCount;
constexpr int kAxisCells = 32;
constexpr int kTop = kAxisCells - 1;
constexpr int kCellWidth = 8;          // 8-bit values per cell along an axis
constexpr int kCentreOffset = 4;       // centre of a cell from its lowest value
constexpr int kChannelLevels = 256;
// Larger than any real squared distance, which is at most 3 * 252 * 252 = 190512, so the first
// entry compared with a cell improves it.
constexpr std::uint32_t kUnreached = 0xFFFFFFFFu;
constexpr std::uint8_t kFlagsByte = 0xA5;   // must not be read as a colour
constexpr std::uint32_t kDistanceGuard = 0xDEADBEEFu;
constexpr std::uint8_t kTableGuard = 0x5A;
constexpr int kGuardCount = 64;

// Channels are 0 to 255 but held as int, so differences from a cell centre can go negative without
// casts.
struct Colour {
  int r;
  int g;
  int b;
};
using Palette = std::vector<Colour>;

struct NamedPalette {
  const char* name;
  Palette palette;
};

// Red is the most significant coordinate and blue the least, so neighbours along blue are adjacent
// in the table. CellAt(27, 3, 30) is 27648 + 96 + 30 = 27774.
constexpr int CellAt(int red, int green, int blue) {
  return red * kAxisCells * kAxisCells + green * kAxisCells + blue;
}

// Cell 0 covers 0 to 7 and has its centre at 4; cell 31 covers 248 to 255 and has its centre at
// 252.
int Centre(int coord) { return coord * kCellWidth + kCentreOffset; }

std::uint32_t SquaredDistance(const Colour& c, int red, int green, int blue) {
  const int dr = c.r - Centre(red);
  const int dg = c.g - Centre(green);
  const int db = c.b - Centre(blue);
  return static_cast<std::uint32_t>(dr * dr + dg * dg + db * db);
}

// Splits the index back into red, green and blue coordinates, the inverse of CellAt.
std::uint32_t SquaredDistance(const Colour& c, int cell) {
  return SquaredDistance(c, cell / (kAxisCells * kAxisCells), cell / kAxisCells % kAxisCells,
                         cell % kAxisCells);
}

int HomeCell(const Colour& c) {
  return CellAt(c.r / kCellWidth, c.g / kCellWidth, c.b / kCellWidth);
}

// Four bytes per entry: red, green, blue, then a flags byte. The flags value is not zero, so
// reading it as a channel or using a stride of 3 would disturb the distances.
std::vector<std::uint8_t> EntryBytes(const Palette& palette) {
  std::vector<std::uint8_t> bytes;
  for (const Colour& c : palette) {
    bytes.push_back(static_cast<std::uint8_t>(c.r));
    bytes.push_back(static_cast<std::uint8_t>(c.g));
    bytes.push_back(static_cast<std::uint8_t>(c.b));
    bytes.push_back(kFlagsByte);
  }
  return bytes;
}

// Both vectors are indexed by cell: distance holds the squared distance of the entry named in
// index, or kUnreached if no entry was scanned.
struct Table {
  std::vector<std::uint32_t> distance;
  std::vector<std::uint8_t> index;
};

// Builds into buffers with guard values on both sides; the entry bytes are exactly `count`
// entries long, so a sanitizer sees any read past them.
Table Build(const Palette& palette, int count) {
  // count is passed on separately from the palette's size, so tests can ask for zero, negative or
  // excess counts. An empty palette becomes an explicit null pointer.
  const std::vector<std::uint8_t> bytes = EntryBytes(palette);
  std::vector<std::uint32_t> distance(kCells + 2 * kGuardCount, kDistanceGuard);
  std::vector<std::uint8_t> index(kCells + 2 * kGuardCount, kTableGuard);
  BuildInverseTable(bytes.empty() ? nullptr : bytes.data(), count,
                    distance.data() + kGuardCount, index.data() + kGuardCount);
  // The guards catch writes just before or just after either buffer, up to 64 elements away.
  for (int i = 0; i < kGuardCount; ++i) {
    EXPECT_EQ(distance[i], kDistanceGuard) << "distance guard before, " << i;
    EXPECT_EQ(distance[kGuardCount + kCells + i], kDistanceGuard) << "distance guard after, " << i;
    EXPECT_EQ(index[i], kTableGuard) << "table guard before, " << i;
    EXPECT_EQ(index[kGuardCount + kCells + i], kTableGuard) << "table guard after, " << i;
  }
  Table table;
  // Drops the guards, so cell numbers index the returned vectors directly.
  table.distance.assign(distance.begin() + kGuardCount, distance.end() - kGuardCount);
  table.index.assign(index.begin() + kGuardCount, index.end() - kGuardCount);
  return table;
}

Table Build(const Palette& palette) { return Build(palette, static_cast<int>(palette.size())); }

// Nearest entry of every cell by exhaustive search, the lower index on ties.
Table BruteForce(const Palette& palette) {
  // Index 0 and kUnreached are also what the table holds when there are no entries.
  Table table{std::vector<std::uint32_t>(kCells, kUnreached), std::vector<std::uint8_t>(kCells, 0)};
  for (int cell = 0; cell < kCells; ++cell) {
    for (std::size_t i = 0; i < palette.size(); ++i) {
      const std::uint32_t d = SquaredDistance(palette[i], cell);
      // Strictly less, so on equal distances the earlier entry stays.
      if (d < table.distance[cell]) {
        table.distance[cell] = d;
        table.index[cell] = static_cast<std::uint8_t>(i);
      }
    }
  }
  return table;
}

// The scan rules written plainly: coordinates instead of running cells and increments, and
// every distance computed afresh from the colour.
class ReferenceScan {
 public:
  // Entries must be scanned in palette order: each one competes with the distances left by those
  // before it, and that decides both ties and where its scan stops.
  explicit ReferenceScan(const Palette& palette)
      : table_{std::vector<std::uint32_t>(kCells, kUnreached), std::vector<std::uint8_t>(kCells, 0)} {
    for (std::size_t i = 0; i < palette.size(); ++i) ScanEntry(static_cast<int>(i), palette[i]);
  }
  const Table& table() const { return table_; }

 private:
  // A tie is not closer, which keeps the lower index. It also means that a cell this entry has
  // just claimed no longer counts as an improvement when a later pass meets it again.
  bool Closer(int r, int g, int b) const {
    return table_.distance[CellAt(r, g, b)] > SquaredDistance(colour_, r, g, b);
  }
  void Claim(int r, int g, int b) {
    table_.distance[CellAt(r, g, b)] = SquaredDistance(colour_, r, g, b);
    table_.index[CellAt(r, g, b)] = static_cast<std::uint8_t>(index_);
  }

  // Claims one run of improving cells along blue and reports whether there was one. With restart
  // the search begins at the colour's own blue cell, otherwise where the previous successful row
  // began. A false result means that the whole row was searched, first up to the top and then down
  // to 0.
  bool ScanRow(int r, int g, bool restart) {
    if (restart) blueStart_ = colour_.b / kCellWidth;
    int b = blueStart_;
    while (b <= kTop && !Closer(r, g, b)) ++b;
    bool found = b <= kTop;
    // Moves the start to the first improving cell, so the next row begins near the region. If
    // nothing was found upward, the start stays for the downward search.
    if (found) blueStart_ = b;
    for (; b <= kTop && Closer(r, g, b); ++b) Claim(r, g, b);

    // If the upward search skipped cells before its first hit, the cell below the new start has
    // already failed, and the downward claim ends at once.
    b = blueStart_ - 1;
    // Only a row with no hit upward may skip cells on the way down. After a hit, the downward part
    // just extends the same run, so a separate run further down is left alone.
    if (!found) {
      while (b >= 0 && !Closer(r, g, b)) --b;
      if (b >= 0) {
        found = true;
        blueStart_ = b;
      }
    }
    for (; b >= 0 && Closer(r, g, b); --b) Claim(r, g, b);
    return found;
  }

  // Applies the same outward search to the rows of one red plane. Rows without a hit are passed
  // over until the first hit; after that, the first row without one ends that direction.
  bool ScanPlane(int r, bool restart) {
    if (restart) greenStart_ = colour_.g / kCellWidth;
    bool found = false;
    const int upFrom = greenStart_;
    for (int g = upFrom; g <= kTop; ++g) {
      // Only the first row of each direction restarts blue; later rows inherit blueStart_ and so
      // follow a slanting region.
      if (ScanRow(r, g, g == upFrom)) {
        // Later planes start from the first row that was hit, not from the colour's own green
        // cell.
        if (!found) greenStart_ = g;
        found = true;
      } else if (found) {
        break;
      }
    }
    // Taken after the upward loop, because that loop may have moved greenStart_. If it moved, the
    // row below it had no hit before, so the downward loop stops there.
    const int downFrom = greenStart_ - 1;
    for (int g = downFrom; g >= 0; --g) {
      if (ScanRow(r, g, g == downFrom)) {
        // Reached only when no upward row had a hit, so the start for the next plane moves below
        // the present one.
        if (!found) greenStart_ = g;
        found = true;
      } else if (found) {
        break;
      }
    }
    return found;
  }

  // Works through the planes from the colour's own red cell up to the top, then from the one below
  // it down to 0. For the first entry every cell still holds kUnreached, so no direction stops
  // early and the entry claims the whole cube.
  void ScanEntry(int index, const Colour& colour) {
    index_ = index;
    colour_ = colour;
    const int home = colour.r / kCellWidth;
    bool found = false;
    for (int r = home; r <= kTop; ++r) {
      if (ScanPlane(r, r == home)) {
        found = true;
      } else if (found) {
        break;
      }
    }
    // found carries over from the upward loop: after a hit there, the first downward plane without
    // one ends the scan. With no hit so far, the search goes on down until it meets one. Green
    // restarts on the first plane of this direction.
    for (int r = home - 1; r >= 0; --r) {
      if (ScanPlane(r, r == home - 1)) {
        found = true;
      } else if (found) {
        break;
      }
    }
  }

  Table table_;
  Colour colour_{};
  int index_ = 0;
  int greenStart_ = 0;
  int blueStart_ = 0;
};

// Compares whole tables and names the first differing cell.
::testing::AssertionResult SameTable(const Table& actual, const Table& expected) {
  // Indices and distances must both agree. Checking the distance too exposes a wrong stored
  // distance even when the chosen entry is right.
  for (int cell = 0; cell < kCells; ++cell) {
    if (actual.index[cell] != expected.index[cell] ||
        actual.distance[cell] != expected.distance[cell]) {
      return ::testing::AssertionFailure()
             << "cell " << cell << ": index " << int{actual.index[cell]} << " distance "
             << actual.distance[cell] << ", expected index " << int{expected.index[cell]}
             << " distance " << expected.distance[cell];
    }
  }
  return ::testing::AssertionSuccess();
}

std::uint8_t Channel(std::mt19937& rng) { return static_cast<std::uint8_t>(rng() % kChannelLevels); }

// Uniform colours, or a cluster about one colour: clusters make thin improving regions,
// where the scans stop early.
Palette RandomPalette(std::mt19937& rng, int count, int spread) {
  // Braced initialisers are evaluated left to right, so the channels take their random numbers in
  // a fixed order and a seed gives the same palette everywhere. The centre uses three numbers even
  // when the colours are uniform.
  const Colour centre{Channel(rng), Channel(rng), Channel(rng)};
  // Moves a channel by -spread to +spread and clamps it to 0 to 255. With a spread of 24 the
  // remainder is 0 to 48, so the shift is -24 to 24. Clamping can make duplicate colours near the
  // ends.
  auto near = [&](int v) {
    const int moved = v + static_cast<int>(rng() % (2 * spread + 1)) - spread;
    return moved < 0 ? 0 : moved >= kChannelLevels ? kChannelLevels - 1 : moved;
  };
  Palette palette;
  for (int i = 0; i < count; ++i) {
    if (spread <= 0) {
      palette.push_back({Channel(rng), Channel(rng), Channel(rng)});
    } else {
      palette.push_back({near(centre.r), near(centre.g), near(centre.b)});
    }
  }
  return palette;
}

std::vector<Palette> SeededPalettes() {
  constexpr unsigned kSeed = 20240611u;
  constexpr int kPerShape = 12;
  struct Shape {
    int maxCount;
    int spread;  // 0 for uniform colours
  };
  const Shape shapes[] = {{256, 0}, {16, 0}, {4, 24}, {12, 40}, {64, 12}, {256, 96}};
  // One generator feeds all 72 palettes in turn, so adding or reordering shapes changes every
  // palette that follows.
  std::mt19937 rng(kSeed);
  std::vector<Palette> palettes;
  for (const Shape& shape : shapes) {
    for (int i = 0; i < kPerShape; ++i) {
      // From 1 to maxCount, so no palette is empty; the property test relies on this when it reads
      // entry 0.
      const int count = 1 + static_cast<int>(rng() % static_cast<unsigned>(shape.maxCount));
      palettes.push_back(RandomPalette(rng, count, shape.spread));
    }
  }
  return palettes;
}

// Gives 216 cube colours followed by 32 greys, 248 entries in all. Cube entry (r, g, b) has index
// 36r + 6g + b, and grey k has index 216 + k.
Palette CubeAndGreys() {
  constexpr int kCubeLevels = 6;
  constexpr int kCubeStep = 51;
  constexpr int kGreys = 32;
  constexpr int kGreyStep = 8;
  Palette palette;
  for (int r = 0; r < kCubeLevels; ++r) {
    for (int g = 0; g < kCubeLevels; ++g) {
      for (int b = 0; b < kCubeLevels; ++b) {
        palette.push_back({r * kCubeStep, g * kCubeStep, b * kCubeStep});
      }
    }
  }
  for (int k = 0; k < kGreys; ++k) palette.push_back({k * kGreyStep, k * kGreyStep, k * kGreyStep});
  return palette;
}

// Three close entries in which the third one's improving region is thin enough that its
// scan stops short of two of its cells.
const Palette kThinRegion = {{116, 32, 255}, {149, 105, 250}, {121, 60, 255}};
// Its centre is (220, 28, 244). Entry 2 is nearest at 9801 + 1024 + 121 = 10946, just ahead of
// entry 0 at 10816 + 16 + 121 = 10953.
constexpr int kThinRegionMissedCell = CellAt(27, 3, 30);

TEST(InverseCellOf, IndexesByTopFiveBitsOfEachChannel) {
  struct Case {
    std::uint8_t r, g, b;
    int cell;
  };
  // The low three bits of a channel must not matter: (7, 8, 15) has coordinates 0, 1, 1 and so
  // cell 32 + 1 = 33, while (7, 7, 7) still falls in cell 0.
  const Case cases[] = {
      {0, 0, 0, 0},          {255, 255, 255, 32767}, {7, 8, 15, 33},     {8, 0, 0, 1024},
      {0, 8, 0, 32},         {0, 0, 8, 1},           {7, 7, 7, 0},       {248, 0, 0, 31 * 1024},
      {128, 64, 32, 16 * 1024 + 8 * 32 + 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InverseCellOf(c.r, c.g, c.b), c.cell) << int{c.r} << "," << int{c.g} << "," << int{c.b};
  }
  static_assert(InverseCellOf(255, 255, 255) == kInverseCellCount - 1, "usable as a constant");
}

TEST(InverseCellOf, EveryColourFallsInTheCellAroundIt) {
  for (int r = 0; r < kChannelLevels; ++r) {
    for (int g = 0; g < kChannelLevels; ++g) {
      for (int b = 0; b < kChannelLevels; ++b) {
        const int cell = InverseCellOf(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                       static_cast<std::uint8_t>(b));
        ASSERT_GE(cell, 0);
        ASSERT_LT(cell, kCells);
        // Each channel lies 4 below to 3 above its cell's centre.
        ASSERT_LE(SquaredDistance({r, g, b}, cell),
                  3u * kCentreOffset * kCentreOffset) << r << "," << g << "," << b;
        // Ties the helpers' cell layout to InverseCellOf; the expected tables in the other tests
        // depend on the two agreeing.
        ASSERT_EQ(CellAt(r / kCellWidth, g / kCellWidth, b / kCellWidth), cell);
      }
    }
  }
}

// In both palettes black is the first entry and white the last. Black is 3 * 16 = 48 from its
// corner centre and white 3 * 9 = 27 from its own, and the entries between are much further from
// both.
TEST(InverseTableCorners, BlackAndWhiteEntriesHoldTheCornerCells) {
  constexpr int kWhite = 255;
  std::mt19937 rng(7u);
  Palette midtones{{0, 0, 0}};
  constexpr int kMidLow = 64;
  constexpr int kMidRange = 128;
  for (int i = 1; i < kWhite; ++i) {
    midtones.push_back({kMidLow + static_cast<int>(rng() % kMidRange),
                        kMidLow + static_cast<int>(rng() % kMidRange),
                        kMidLow + static_cast<int>(rng() % kMidRange)});
  }
  // This is entry 255, so the test also shows that the last entry of a 256-colour palette is read
  // and its index fits the byte.
  midtones.push_back({kWhite, kWhite, kWhite});

  constexpr int kGreyCount = 16;
  constexpr int kGreyStep = kWhite / (kGreyCount - 1);
  Palette greys;
  for (int i = 0; i < kGreyCount; ++i) greys.push_back({i * kGreyStep, i * kGreyStep, i * kGreyStep});

  const NamedPalette cases[] = {{"midtones between", midtones}, {"greys between", greys}};
  for (const NamedPalette& c : cases) {
    SCOPED_TRACE(c.name);
    const Table table = Build(c.palette);
    EXPECT_EQ(table.index[CellAt(0, 0, 0)], 0);
    EXPECT_EQ(table.index[CellAt(kTop, kTop, kTop)], c.palette.size() - 1);
  }

  // A nearer entry takes the corner: (250, 250, 250) is nearer the centre 252 than white.
  Palette nearerWhite = midtones;
  // Its distance to the corner centre is 3 * 4 = 12, against 27 for white.
  nearerWhite[1] = {250, 250, 250};
  EXPECT_EQ(Build(nearerWhite).index[CellAt(kTop, kTop, kTop)], 1);
}

TEST(InverseTableCubeAndGreys, EveryCellHoldsTheNearestLowerIndexOnTies) {
  const Palette palette = CubeAndGreys();
  EXPECT_TRUE(SameTable(Build(palette), BruteForce(palette)));
}

// In these palettes the copied colour's region is wide enough for its first scan to reach
// every cell of it, so the copy finds nothing left to claim.
TEST(InverseTableDuplicates, TheLowerIndexKeepsEveryCell) {
  struct Case {
    NamedPalette named;
    int lower;
    int higher;
  };
  Palette cubeWithCopy = CubeAndGreys();  // black is already entries 0 and 216
  // Entry 100 is the cube colour (102, 204, 204); its copy replaces grey 14.
  cubeWithCopy[230] = cubeWithCopy[100];
  std::mt19937 rng(11u);
  Palette randomWithCopy = RandomPalette(rng, 40, 0);
  randomWithCopy[33] = randomWithCopy[5];
  const Case cases[] = {
      {{"pair only", {{90, 10, 200}, {90, 10, 200}}}, 0, 1},
      {{"pair between others", {{0, 0, 0}, {30, 160, 90}, {255, 255, 255}, {30, 160, 90}}}, 1, 3},
      {{"cube black", CubeAndGreys()}, 0, 216},
      {{"cube copy", cubeWithCopy}, 100, 230},
      {{"random copy", randomWithCopy}, 5, 33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named.name);
    const Table table = Build(c.named.palette);
    // The exhaustive search shows which cells belong to the copied colour. Each of them must hold
    // the lower index, while the higher one may appear nowhere in the table.
    const Table nearest = BruteForce(c.named.palette);
    int lowerCells = 0;
    for (int cell = 0; cell < kCells; ++cell) {
      ASSERT_NE(table.index[cell], c.higher) << "cell " << cell;
      if (nearest.index[cell] == c.lower) {
        ASSERT_EQ(table.index[cell], c.lower) << "cell " << cell;
        ++lowerCells;
      }
    }
    EXPECT_GT(lowerCells, 0) << "the copied colour wins somewhere";
  }
}

// The rules, not the nearest search: where an entry's scan stops short, a later copy of the
// same colour still finds the cells, because its own scan keeps looking until it finds one.
TEST(InverseTableDuplicates, ACopyClaimsCellsTheFirstScanMissed) {
  Palette palette = kThinRegion;
  // The copy becomes entry 3. Cells that entry 2 claimed are ties for it, so they do not count as
  // hits and its search carries on past them.
  palette.push_back(kThinRegion[2]);
  const Table table = Build(palette);
  EXPECT_TRUE(SameTable(table, ReferenceScan(palette).table()));
  EXPECT_EQ(table.index[kThinRegionMissedCell], 3);
}

TEST(InverseTableRules, ScansStopAtTheEdgeOfAnImprovingRegion) {
  const Table table = Build(kThinRegion);
  const Table nearest = BruteForce(kThinRegion);
  EXPECT_TRUE(SameTable(table, ReferenceScan(kThinRegion).table()));
  // The case is only worth having if the rules really differ from the nearest search here.
  EXPECT_EQ(nearest.index[kThinRegionMissedCell], 2);
  // Entry 0 keeps the cell although entry 2 is nearer by 7, because the scan of entry 2 ended
  // before reaching it.
  EXPECT_EQ(table.index[kThinRegionMissedCell], 0);
  EXPECT_LT(nearest.distance[kThinRegionMissedCell], table.distance[kThinRegionMissedCell]);
}

// Close clusters in which one rule decides cells: dropping it changes the table.
TEST(InverseTableRules, ClustersWhereOneRuleDecides) {
  // The names refer to state in ReferenceScan: the found flag shared by both red loops, and
  // greenStart_, which either green loop can move.
  const NamedPalette cases[] = {
      {"red found flag spans both directions",
       {{105, 69, 155}, {108, 64, 156}, {107, 69, 159}, {106, 69, 157}}},
      {"green start moves down when the upward rows found nothing",
       {{84, 161, 111}, {85, 163, 116}, {85, 162, 114}}},
      {"green start moves up to the first row found", {{219, 32, 97}, {220, 21, 49}, {210, 28, 67}}},
      {"thin region", kThinRegion},
  };
  for (const NamedPalette& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(SameTable(Build(c.palette), ReferenceScan(c.palette).table()));
  }
}

TEST(InverseTableRules, SeededPalettesMatchThePlainScan) {
  const std::vector<Palette> palettes = SeededPalettes();
  int stoppedShort = 0;
  for (std::size_t p = 0; p < palettes.size(); ++p) {
    SCOPED_TRACE(::testing::Message() << "palette " << p << " of " << palettes[p].size());
    const Table reference = ReferenceScan(palettes[p]).table();
    EXPECT_TRUE(SameTable(Build(palettes[p]), reference));
    // Counts palettes, not cells, on which the scan model and the exhaustive search disagree.
    stoppedShort += !SameTable(reference, BruteForce(palettes[p]));
  }
  // Some palettes must reach the cells where the rules and the nearest search part.
  EXPECT_GT(stoppedShort, 0);
}

// What the rules guarantee whatever the palette: every cell holds a real entry at its exact
// distance; the first entry reaches every cell; each entry's own cell is at least as near as
// that entry; and no cell is nearer than its true nearest entry.
TEST(InverseTableRules, PropertiesHoldForEveryPalette) {
  std::vector<Palette> palettes = SeededPalettes();
  palettes.push_back(CubeAndGreys());
  palettes.push_back(kThinRegion);
  for (std::size_t p = 0; p < palettes.size(); ++p) {
    const Palette& palette = palettes[p];
    SCOPED_TRACE(::testing::Message() << "palette " << p << " of " << palette.size());
    const Table table = Build(palette);
    const Table nearest = BruteForce(palette);
    for (int cell = 0; cell < kCells; ++cell) {
      ASSERT_LT(table.index[cell], palette.size()) << "cell " << cell;
      ASSERT_EQ(table.distance[cell], SquaredDistance(palette[table.index[cell]], cell)) << "cell " << cell;
      // Holds because entry 0 claims every cell first and a later claim can only lower the
      // distance.
      ASSERT_LE(table.distance[cell], SquaredDistance(palette[0], cell)) << "cell " << cell;
      ASSERT_GE(table.distance[cell], nearest.distance[cell]) << "cell " << cell;
    }
    // An entry's scan begins at its own cell, so that cell is compared whatever the stopping rules
    // do later.
    for (const Colour& c : palette) {
      const int home = HomeCell(c);
      ASSERT_LE(table.distance[home], SquaredDistance(c, home)) << "home cell " << home;
    }
  }
}

TEST(InverseTableCounts, ShortPalettesUseOnlyTheirEntries) {
  std::mt19937 rng(3u);
  const NamedPalette cases[] = {
      {"one entry", {{200, 40, 120}}},
      {"black and white", {{0, 0, 0}, {255, 255, 255}}},
      {"eight primaries", {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255},
                           {255, 255, 0}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255}}},
      {"seventeen random", RandomPalette(rng, 17, 0)},
  };
  for (const NamedPalette& c : cases) {
    SCOPED_TRACE(c.name);
    // Well-separated entries leave no thin regions, so the rules give the nearest entry.
    EXPECT_TRUE(SameTable(Build(c.palette), BruteForce(c.palette)));
  }
}

TEST(InverseTableCounts, EntriesPastTheLastIndexAreIgnored) {
  std::mt19937 rng(5u);
  const Palette full = RandomPalette(rng, kInverseMaxEntries, 0);
  constexpr int kExtra = 44;
  // Build passes the longer size as the count, so the limit has to be applied inside
  // BuildInverseTable.
  Palette longer = full;
  // Exact colours of cell centres would take those cells if they were read.
  for (int i = 0; i < kExtra; ++i) longer.push_back({Centre(i % kAxisCells), Centre(3), Centre(kTop)});
  EXPECT_TRUE(SameTable(Build(longer), Build(full)));
}

// Build fills the buffers with guard values first, so index 0 and kUnreached in every cell show
// that the table is still initialised when there is nothing to scan.
TEST(InverseTableCounts, NoEntriesGiveIndexZeroEverywhere) {
  struct Case {
    NamedPalette named;
    int count;
  };
  const Case cases[] = {
      {{"zero count", {{10, 20, 30}}}, 0},
      {{"negative count", {{10, 20, 30}}}, -4},
      {{"no entry bytes", {}}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named.name);
    const Table table = Build(c.named.palette, c.count);
    for (int cell = 0; cell < kCells; ++cell) {
      ASSERT_EQ(table.index[cell], 0) << "cell " << cell;
      ASSERT_EQ(table.distance[cell], kUnreached) << "cell " << cell;
    }
  }
}

TEST(InverseTableCounts, MissingBuffersWriteNothing) {
  const std::vector<std::uint8_t> bytes = EntryBytes({{1, 2, 3}});
  std::vector<std::uint32_t> distance(kCells, kDistanceGuard);
  std::vector<std::uint8_t> table(kCells, kTableGuard);
  // Each call leaves out one output, and the buffer that is present must keep its guard values:
  // nothing may be initialised before both pointers are checked.
  BuildInverseTable(bytes.data(), 1, distance.data(), nullptr);
  BuildInverseTable(bytes.data(), 1, nullptr, table.data());
  EXPECT_EQ(distance, std::vector<std::uint32_t>(kCells, kDistanceGuard));
  EXPECT_EQ(table, std::vector<std::uint8_t>(kCells, kTableGuard));
}

}  // namespace
}  // namespace tessera
