// The instance size a class reports: on Win32 the size the platform has always allocated
// for the class (checked to hold the instance); natively what the instance needs.
#pragma once

#include <cstdint>

namespace tessera {

template <class Instance, std::uint32_t kWin32Size>
constexpr std::uint32_t InstanceSize() {
#if defined(_WIN32) && defined(__i386__)
  static_assert(sizeof(Instance) <= kWin32Size, "the instance fits the size the class reports");
  return kWin32Size;
#else
  return static_cast<std::uint32_t>(sizeof(Instance));
#endif
}

}  // namespace tessera
