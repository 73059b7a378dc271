// One of a list of values, picked by the differential tests' seeded generators, so that the
// edge values of a parameter come up as often as the random ones.
#pragma once

#include <initializer_list>
#include <random>

namespace tessera::testing::differential {

inline int Pick(std::mt19937& random, std::initializer_list<int> values) {
  return *(values.begin() + random() % values.size());
}

}  // namespace tessera::testing::differential
