// Built into the module by the fuzz presets only (see lane-isa-hook.h).
#include "fuzz/lane-isa-hook.h"

#include "compositing/lanes/instruction-set.h"

extern "C" __attribute__((visibility("default"))) void TesseraFuzzLowerLaneIsa(int ceiling) {
  tessera::LaneIsaCeiling() = static_cast<tessera::LaneIsa>(ceiling);
}
