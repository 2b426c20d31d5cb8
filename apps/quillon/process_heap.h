// The C library's heap shaped for one run of the runner: one arena for all threads, and address
// space for the run taken at once, in a range the system may back with huge pages.
#pragma once

namespace quillon {

// Call before any thread starts, once the run is known to be more than a look at the usage or
// the version. Does nothing under another allocator (a sanitizer's), whose settings are not
// the C library's.
void PrepareProcessHeap();

}  // namespace quillon
