// Byte arrays that start on a page boundary, for the buffers that read(2)
// and write(2) copy to and from.
//
// The kernel copies a large block at full speed only when the user buffer
// is well aligned; a buffer from the ordinary heap starts 16 bytes into a
// page, and each read into it can then take several times as long. The
// array is carved out of an ordinary heap block a page larger, so that the
// heap reuses the block for the next buffer of the same size instead of
// mapping, and faulting in, fresh pages each time.
#ifndef VORMIX_BASE_PAGE_BUFFER_H_
#define VORMIX_BASE_PAGE_BUFFER_H_

#include <cstddef>
#include <cstdint>
#include <memory>

namespace vormix {

template <typename T>
class PageArray {
  static_assert(sizeof(T) == 1, "an array of bytes");

 public:
  static constexpr size_t kPageSize = 4096;

  PageArray() = default;
  // n uninitialised bytes.
  explicit PageArray(size_t n)
      : block_(new T[n + kPageSize]), start_(PageStart(block_.get())) {}

  T* get() const { return start_; }
  T& operator[](size_t i) const { return start_[i]; }

 private:
  static T* PageStart(T* block) {
    const uintptr_t skip = -reinterpret_cast<uintptr_t>(block) % kPageSize;
    return block + skip;
  }

  std::unique_ptr<T[]> block_;
  T* start_ = nullptr;
};

}  // namespace vormix

#endif  // VORMIX_BASE_PAGE_BUFFER_H_
