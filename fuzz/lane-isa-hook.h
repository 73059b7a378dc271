// The one entry point a fuzzing build of the module adds to the five: it lowers the
// instruction set the lanes may use (as the differential tests do inside one process), so
// that a fuzz input can draw through the SSE2 and scalar bodies on a processor with AVX2.
#pragma once

namespace tessera::fuzz {

// The ceiling as a LaneIsa value (compositing/lanes/instruction-set.h); the processor still
// bounds it.
using LowerLaneIsaFn = void (*)(int ceiling);
inline constexpr const char kLowerLaneIsaName[] = "TesseraFuzzLowerLaneIsa";

}  // namespace tessera::fuzz
