// Byte counts as the tool reads and writes them: "512M", "2G", "65536" in; "1.5 GiB" out.
#pragma once

#include <cstdint>
#include <string>

namespace tessera::cli {

// A count of bytes with an optional K, M or G suffix (powers of 1024), at least `low`;
// UsageError naming `option` otherwise.
std::uint64_t ParseByteSize(const std::string& option, const std::string& text, std::uint64_t low);

// The count in the largest unit that keeps it at or above 1: "1 GiB", "1.5 MiB", "300 bytes".
std::string DescribeBytes(std::uint64_t bytes);

}  // namespace tessera::cli
