// Runs a check once for every instruction set of the lanes that the processor and the build
// have, the lanes held to it by LaneIsaCeiling, and lifts the ceiling again after.
#pragma once

#include "compositing/lanes/instruction-set.h"

namespace tessera::testing::differential {

template <class Check>
void ForEachInstructionSet(Check&& check) {
  for (LaneIsa isa : {LaneIsa::kScalar, LaneIsa::kSse2, LaneIsa::kAvx2}) {
    LaneIsaCeiling() = isa;
    if (BestLaneIsa() != isa) continue;  // the processor or the build lacks it
    check(isa);
  }
  LaneIsaCeiling() = LaneIsa::kAvx2;
}

}  // namespace tessera::testing::differential
