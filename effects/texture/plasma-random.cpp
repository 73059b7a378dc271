/*
 * Moves a per-thread state on at every call and returns its bits 16 to 30: from state 1, 2745024
 * >> 16 gives 41.
 */
#include "effects/texture/plasma-random.h"

namespace tessera {
namespace {

constexpr std::uint32_t kMultiplier = 214013;
constexpr std::uint32_t kIncrement = 2531011;
constexpr int kValueShift = 16;

thread_local std::uint32_t gState = 1;

}  // namespace

std::int32_t NextPlasmaRandom() {
  gState = gState * kMultiplier + kIncrement;  // unsigned: wraps modulo 2^32
  return static_cast<std::int32_t>((gState >> kValueShift) & kPlasmaRandomMax);
}

}  // namespace tessera
