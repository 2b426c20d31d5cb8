// The C library's heap shaped for one run of the runner: one arena for all threads, and address
// space for the run taken at once, in a range the system may back with huge pages.
#pragma once

namespace quillon {

// Call first thing in main, before any thread starts. Does nothing under another allocator
// (a sanitizer's), whose settings are not the C library's.
void PrepareProcessHeap();

}  // namespace quillon
