// A register's first lanes through a copy on the stack, for the sets without masked loads
// and stores (scalar, SSE2): a set takes them by deriving from FirstLanesByCopy<itself>.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tessera::lanes {

template <class Ops>
struct FirstLanesByCopy {
  // The first m (< kLanes) lanes or alpha bytes, the rest 0; and the first m lanes stored.
  static auto LoadLanesFirst(const std::uint8_t* p, std::int32_t m) {
    std::uint8_t b[Ops::kBytes] = {};
    std::memcpy(b, p, static_cast<std::size_t>(m) * 4);
    return Ops::LoadLanes(b);
  }
  template <class V>
  static void StoreLanesFirst(std::uint8_t* p, V v, std::int32_t m) {
    std::uint8_t b[Ops::kBytes];
    Ops::StoreLanes(b, v);
    std::memcpy(p, b, static_cast<std::size_t>(m) * 4);
  }
  static auto LoadBytesAs32First(const std::uint8_t* p, std::int32_t m) {
    std::uint8_t b[Ops::kLanes] = {};
    std::memcpy(b, p, static_cast<std::size_t>(m));
    return Ops::LoadBytesAs32(b);
  }
};

}  // namespace tessera::lanes
