// Faults the fuzz targets have found in an effect and that its owner has not mended yet.
// A check that meets one of them reports it once and lets the input go on, so that a run
// keeps looking for other faults; TESSERA_FUZZ_STRICT=1 in the environment makes them
// crashes again. Remove a row once its fault is mended.
#pragma once

namespace tessera::fuzz {

struct KnownFault {
  const char* effect;  // registry symbol
  const char* fault;   // the check's name
  const char* what;
};

inline constexpr KnownFault kKnownFaults[] = {
    {"swirl", "render-no-pixels",
     "Render with clip argument 2 and a colour view without pixel memory answers -306 instead of 0"},
};

// True when `fault` of the effect in progress is a known one (and reports it once).
bool Tolerated(const char* fault);

}  // namespace tessera::fuzz
