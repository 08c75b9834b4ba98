#include "huge_heap.h"

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace tolmeda::platform {

#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
namespace {
// The block that fills the heap below its first huge page; kept where the
// compiler cannot see it unused, which would let it drop the allocation.
void* volatile padding = nullptr;
}  // namespace
#endif

bool use_huge_pages_for_heap(std::size_t reserve) {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  // Blocks below the mapping threshold come from the heap; the heap keeps
  // what it has, and grows by the reserve when it grows at all.
  if (mallopt(M_MMAP_THRESHOLD, static_cast<int>(reserve)) == 0) return false;
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(reserve * 2));
  mallopt(M_TOP_PAD, static_cast<int>(reserve));
  // A block of half the reserve makes the heap grow now, and shows where
  // its free room starts; freed, it goes back to that room untouched.
  void* probe = std::malloc(reserve / 2);
  if (probe == nullptr) return false;
  const auto start = reinterpret_cast<std::uintptr_t>(probe);
  std::free(probe);
  const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
  const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = end & ~(kHugePage - 1);
  if (last <= first || madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE) != 0) return false;
  // The room below the first huge page is taken by a block that is kept and
  // never written, so that what the program allocates next starts there.
  constexpr std::uintptr_t kSlack = 64;  // a block's header and rounding
  if (first - start > kSlack) {
    padding = std::malloc(first - start - kSlack);
  }
  return true;
#else
  (void)reserve;
  return false;
#endif
}

}  // namespace tolmeda::platform
