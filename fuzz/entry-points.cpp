// libFuzzer's entry points, shared by every target: the host is made before the first
// input, and each input runs with the target's own weights.
#include "fuzz/driver.h"
#include "fuzz/fuzz-session.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tessera::fuzz::Session::Get();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tessera::fuzz::RunInput(data, size, tessera::fuzz::kTargetMix);
}
