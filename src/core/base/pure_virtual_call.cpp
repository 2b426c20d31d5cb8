// Where a call to a pure virtual function ends: the C++ run-time's own ending, defined again in
// each library with vtables so that their empty slots point into the library itself.
//
// Kept hidden, each library binds its slots here when it is linked. Bound to the run-time's
// copy instead, every empty slot of the engine's and the packages' vtables was a symbol
// relocation that the loader worked through at every start: thousands of them.
#include <unistd.h>

#include <exception>

extern "C" [[noreturn]] __attribute__((visibility("hidden"))) void __cxa_pure_virtual() {
  static constexpr char kText[] = "pure virtual method called\n";
  // As the run-time does: a bare write, since the program's state is not to be trusted here.
  [[maybe_unused]] const auto written = ::write(STDERR_FILENO, kText, sizeof kText - 1);
  std::terminate();
}
