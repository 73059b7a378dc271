// Faults the fuzz targets have found in an effect, reported to its owner and not mended
// yet. A check that meets one of them says so once and lets the input go on, so that a run
// keeps looking for other faults; TESSERA_FUZZ_STRICT=1 in the environment makes them
// crashes again. A row goes once its fault is mended.
#pragma once

namespace tessera::fuzz {

struct KnownFault {
  const char* effect;  // registry symbol
  const char* fault;   // the check's name
  const char* what;
};

inline constexpr KnownFault kKnownFaults[] = {
    {"rotate", "planes-outside",
     "RenderPlanes on planes away from the origin with an update rectangle near the 32-bit limits writes "
     "outside the colour plane"},
};

// True when `fault` of the effect in progress is a known one (said once per run).
bool Tolerated(const char* fault);

}  // namespace tessera::fuzz
