// Bytes that end where readable memory ends: the page after them cannot be read, so a read
// past the last byte faults at once (where the system lets a test fence a page; elsewhere
// they are plain heap bytes, which ASan guards against ordinary reads only). Vector bodies
// whose gathers ASan does not see are tested against it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__unix__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace tessera::testing {

class BytesBeforeAFence {
 public:
  explicit BytesBeforeAFence(std::size_t count) : count_(count) {
#if defined(__unix__)
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    mapped_ = (count + page - 1) / page * page + page;
    void* p = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p != MAP_FAILED) {
      base_ = static_cast<std::uint8_t*>(p);
      mprotect(base_ + mapped_ - page, page, PROT_NONE);
      data_ = base_ + mapped_ - page - count;
      return;
    }
#endif
    heap_.resize(count);
    data_ = heap_.data();
  }
  ~BytesBeforeAFence() {
#if defined(__unix__)
    if (base_ != nullptr) munmap(base_, mapped_);
#endif
  }
  BytesBeforeAFence(const BytesBeforeAFence&) = delete;
  BytesBeforeAFence& operator=(const BytesBeforeAFence&) = delete;

  std::uint8_t* data() { return data_; }
  std::size_t size() const { return count_; }

 private:
  std::size_t count_;
  std::uint8_t* data_ = nullptr;
  std::uint8_t* base_ = nullptr;  // the mapping, fence page last
  std::size_t mapped_ = 0;
  std::vector<std::uint8_t> heap_;
};

}  // namespace tessera::testing
