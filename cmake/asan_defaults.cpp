// Defaults every program of the address-sanitizer build starts with; ASAN_OPTIONS still
// overrides them. Every program links this one definition: a second one would not link.
//
// The image package's libraries (GraphicsMagick's codecs and OpenMP) reach their thread-local
// storage through TLS descriptors, which the sanitizer's tracking of dynamic TLS blocks misreads:
// the leak check at exit then walks a block at a bogus address and crashes, after every test has
// passed. Without that tracking the leak check still scans every thread's stack, registers and
// static TLS.
//
// Fuzz targets keep a smaller quarantine of freed memory. It still spans every input whole (an
// input frees at most a few megabytes), so a use after free is caught; with the default 256 MB
// each allocation landed on a page not touched for a long time, and the page faults and the
// sanitizer's fill of that fresh memory were most of an input's time in the targets that load
// documents.
#ifdef QUILLON_FUZZ_TARGETS
#define QUILLON_FUZZ_ASAN_OPTIONS ":quarantine_size_mb=16"
#else
#define QUILLON_FUZZ_ASAN_OPTIONS ""
#endif

extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0" QUILLON_FUZZ_ASAN_OPTIONS; }
