// Heap arrays that start on a page boundary, for the buffers that read(2)
// and write(2) copy to and from.
//
// The kernel copies a large block at full speed only when the user buffer
// is well aligned; a buffer from the ordinary heap starts 16 bytes into a
// page, and each read into it can then take several times as long.
#ifndef VORMIX_TAPE_PAGE_BUFFER_H_
#define VORMIX_TAPE_PAGE_BUFFER_H_

#include <cstddef>
#include <cstdlib>
#include <memory>

namespace vormix {

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

template <typename T>
using PageArray = std::unique_ptr<T[], FreeDeleter>;

// An uninitialised array of n elements of a byte type, page-aligned.
template <typename T>
PageArray<T> NewPageArray(size_t n) {
  static_assert(sizeof(T) == 1, "a buffer of bytes");
  constexpr size_t kPage = 4096;
  const size_t wholePages = (n + kPage - 1) / kPage * kPage;  // as asked
  return PageArray<T>(static_cast<T*>(std::aligned_alloc(kPage, wholePages)));
}

}  // namespace vormix

#endif  // VORMIX_TAPE_PAGE_BUFFER_H_
