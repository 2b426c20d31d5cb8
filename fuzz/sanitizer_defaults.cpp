// Defaults every fuzz target starts with; ASAN_OPTIONS still overrides them.
//
// The quarantine keeps freed memory from being handed out again, so a use after free is caught.
// An input frees at most a few megabytes, so 16 MB still spans every input whole; the default
// 256 MB made each allocation land on a page not touched for a long time, and the page faults
// and the sanitizer's fill of that fresh memory were most of an input's time in the targets
// that load documents.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }
