// The module's resources as the native build embeds them (generated from resources/).
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessera::platform {

struct EmbeddedResource {
  const char* type;
  std::int32_t id;
  const std::uint8_t* data;
  std::uint32_t size;
};

extern const EmbeddedResource kEmbeddedResources[];
extern const std::size_t kEmbeddedResourceCount;

}  // namespace tessera::platform
