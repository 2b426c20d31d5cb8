#include "quillon/process_heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace quillon {
namespace {

// Address space only: a page becomes memory when it is first written, as before. It holds a
// 100,000-action run with its log.
constexpr std::size_t kReservation = std::size_t(256) << 20;
constexpr std::size_t kDefaultTopPad = std::size_t(128) << 10;
constexpr std::size_t kDefaultMmapThreshold = std::size_t(128) << 10;
constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;
// A block's size field before its bytes.
constexpr std::uintptr_t kChunkOverhead = 2 * sizeof(std::size_t);

// The block before the first huge page, held for the process's life and never read. Volatile
// here and on the probe below keeps the compiler from dropping allocations whose results go
// unused.
void* volatile smallPagesGap = nullptr;

std::uintptr_t Break() { return reinterpret_cast<std::uintptr_t>(::sbrk(0)); }

}  // namespace

void PrepareProcessHeap() {
  // The run thread allocates most messages and the main and log threads free them. With an
  // arena per thread each free went back to a heap another thread had touched, and every arena
  // faulted in its own pages, page by page; one arena lets the reservation below serve them all.
  if (::mallopt(M_ARENA_MAX, 1) != 1) return;
  // A fresh page costs a fault each, and on a virtual machine a fault is dear: a 10,000-action
  // run faulted 6,500 times, most of them on the heap. The heap takes its address space in one
  // step now, and the system may back that range with huge pages, a fault each 2 MiB.
  // Freed space at its top stays for the rest of the run instead of going back and faulting in
  // again (a threshold on the trim also fixes where large blocks go: to their own mappings
  // from 128 KiB on, as the C library starts).
  if (::mallopt(M_TRIM_THRESHOLD, int(2 * kReservation)) != 1 || ::mallopt(M_TOP_PAD, int(kReservation)) != 1) return;
  const std::uintptr_t before = Break();
  // One block larger than the space left, given back at once: the heap grows by the pad.
  const std::size_t probeSize = ::mallinfo2().keepcost + 1024;
  void* volatile probe = std::malloc(probeSize);
  // The heap wrote a size field just past the block.
  const std::uintptr_t written = reinterpret_cast<std::uintptr_t>(probe) + probeSize + kChunkOverhead;
  std::free(probe);
  // Later growth takes what it needs, as before: a refused reservation must not fail the run's
  // allocations for want of a quarter of a gigabyte.
  ::mallopt(M_TOP_PAD, int(kDefaultTopPad));
  const std::uintptr_t after = Break();
  if (after < before + kReservation) return;  // the heap is not one range grown by the break
  // A huge page serves a fault only where none of its small pages is in use yet: the range
  // starts at the first boundary past every byte the heap has written so far.
  const std::uintptr_t top = after - ::mallinfo2().keepcost;
  const std::uintptr_t begin = (written + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t end = after & ~(kHugePage - 1);
  // Refused where huge pages are off: the pages are then faulted in one by one, as before.
  if (end <= begin || ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE) != 0) return;
  // What the heap hands out next starts there too, not in the small pages before it: a block
  // that is never written (so never memory) fills the gap for the process's life.
  if (begin < top + 2 * kChunkOverhead) return;
  ::mallopt(M_MMAP_THRESHOLD, int(2 * kHugePage));
  smallPagesGap = std::malloc(begin - top - kChunkOverhead);
  ::mallopt(M_MMAP_THRESHOLD, int(kDefaultMmapThreshold));
}

}  // namespace quillon
