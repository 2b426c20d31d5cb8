// Defaults every program of the address-sanitizer build starts with; ASAN_OPTIONS still
// overrides them.
//
// The image package's libraries (GraphicsMagick's codecs and OpenMP) reach their thread-local
// storage through TLS descriptors, which the sanitizer's tracking of dynamic TLS blocks misreads:
// the leak check at exit then walks a block at a bogus address and crashes, after every test has
// passed. Without that tracking the leak check still scans every thread's stack, registers and
// static TLS.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
