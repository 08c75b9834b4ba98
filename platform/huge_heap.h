// The heap of a command-line program in huge pages.
//
// Loading a transducer and the dictionaries touches a few megabytes of fresh
// memory once, and on a virtual machine every 4 KiB page touched for the
// first time costs about as much as reading a thousand arcs.  Where the
// system gives huge pages on request (transparent huge pages in "madvise"
// mode), the heap asks for them: a few faults of 2 MiB then take the place
// of hundreds.  Where it does not, the call changes nothing that matters.
#pragma once

#include <cstddef>

namespace tolmeda::platform {

// Call first thing in main, before anything large is allocated.  Large
// blocks then come from the heap instead of mappings of their own, the heap
// is reserved `reserve` bytes ahead and never given back while the program
// runs, and the reserved part is marked for huge pages.  Returns whether the
// marking was accepted.  Only for programs: a library never changes how its
// host process allocates.
bool use_huge_pages_for_heap(std::size_t reserve = std::size_t{32} << 20);

}  // namespace tolmeda::platform
