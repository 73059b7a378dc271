// A plain reference of the plasma layers for Snow and Seurat tests, written straight from
// the arithmetic with no module code: the never-seeded random source, seeding, drift, the
// cosine sway and the cell a layer shows at a sprite pixel (by the closed formula, not by
// walking). The map itself is the committed resource file.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tessera::testing::plasma_reference {

constexpr int kMapWidth = 320;
constexpr int kMapHeight = 200;

// The committed map, read from the source tree; empty when it cannot be read.
inline std::vector<std::uint8_t> CommittedMap() {
  const std::string path = std::string(TESSERA_SOURCE_DIR) + "/resources/plasma-map.bin";
  std::vector<std::uint8_t> bytes;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    std::uint8_t buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
  }
  return bytes;
}

// The random source as a thread that has drawn nothing yet sees it.
struct Random {
  std::uint32_t state = 1;
  int Next() {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7fff);
  }
};

struct Layers {
  std::vector<float> phases;  // 2 per layer: horizontal, vertical
  std::vector<float> steps;
  int Count() const { return static_cast<int>(phases.size() / 2); }
};

// All phases first (r mod 256), then all steps (r / 16383 + 0.711).
inline Layers Seed(int n, Random& random) {
  Layers l;
  for (int j = 0; j < 2 * n; ++j) l.phases.push_back(static_cast<float>(random.Next() % 256));
  for (int j = 0; j < 2 * n; ++j) l.steps.push_back(static_cast<float>(random.Next() / 16383 + 0.711));
  return l;
}
// n layers seeded on a thread that has drawn no random values.
inline Layers FirstSeed(int n) {
  Random random;
  return Seed(n, random);
}

inline void Advance(Layers& l, float speedFactor) {
  for (std::size_t j = 0; j < l.phases.size(); ++j)
    l.phases[j] = static_cast<float>(static_cast<double>(l.phases[j]) +
                                     static_cast<double>(speedFactor) * static_cast<double>(l.steps[j]));
}

// cos((float)(2i * 3.141592654 / 256)) * 256, truncated.
inline int Cos(int i) {
  const double angle = (i + i) * 3.141592654 / 256.0;
  return static_cast<int>(std::cos(static_cast<double>(static_cast<float>(angle))) * 256.0);
}
// A phase's integer part, its low 8 bits (phases in tests stay far inside 32 bits).
inline int PhaseIndex(float phase) { return static_cast<int>(static_cast<long long>(phase)) & 255; }
inline int Mod(long long v, int n) {
  const long long r = v % n;
  return static_cast<int>(r < 0 ? r + n : r);
}
inline int FloorShift8(long long v) { return static_cast<int>(v >= 0 ? v / 256 : -((-v + 255) / 256)); }

// The sway of layer i: (cos[a] * 80) >> 8 columns, (cos[b] * 40) >> 8 rows.
inline int SwayColumns(const Layers& l, int i) { return FloorShift8(Cos(PhaseIndex(l.phases[2 * i])) * 80LL); }
inline int SwayRows(const Layers& l, int i) { return FloorShift8(Cos(PhaseIndex(l.phases[2 * i + 1])) * 40LL); }

// The map cell layer i shows at sprite pixel (x, y) of a spriteW x spriteH sprite: the map
// centred on the sprite, shifted by the sway, repeated in both directions.
inline int Cell(const Layers& l, int i, int spriteW, int spriteH, int x, int y) {
  const int mapLeft = spriteW / 2 - kMapWidth / 2;
  const int mapTop = spriteH / 2 - kMapHeight / 2;
  const int column = Mod(static_cast<long long>(x) - mapLeft + SwayColumns(l, i), kMapWidth);
  const int row = Mod(static_cast<long long>(y) - mapTop + SwayRows(l, i), kMapHeight);
  return row * kMapWidth + column;
}

inline int Sum(const std::vector<std::uint8_t>& map, const Layers& l, int spriteW, int spriteH, int x, int y) {
  int sum = 0;
  for (int i = 0; i < l.Count(); ++i) sum += map[static_cast<std::size_t>(Cell(l, i, spriteW, spriteH, x, y))];
  return sum;
}

// Runs f on a new thread, whose random source has drawn nothing yet.
template <class F>
void OnFreshThread(F&& f) {
  std::thread t(std::forward<F>(f));
  t.join();
}

// An effect's update on a fresh thread: the layers it seeds are the sequence's first.
template <class Effect, class Properties>
auto SetOnFreshThread(Effect& effect, const Properties& properties) {
  decltype(effect.SetParams(properties)) flags{};
  OnFreshThread([&] { flags = effect.SetParams(properties); });
  return flags;
}

}  // namespace tessera::testing::plasma_reference
