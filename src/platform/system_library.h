// A system library opened by its name when a run first needs it, and its functions found by
// name: a run that never needs the library never pays for loading and binding it.
#pragma once

#include <string>

namespace quillon {

class TSystemLibrary {
 public:
  // Opens the library, never to close it: it stays until the process exits, as if linked.
  explicit TSystemLibrary(const char* name);

  // Sets function to the library's export symbol, or to null; the first one missing, or the
  // library itself, is the failure.
  template <typename F>
  void Bind(const char* symbol, F& function) {
    function = reinterpret_cast<F>(Find(symbol));
  }
  // Empty when the library opened and every function asked for was found.
  const std::string& Failure() const { return failure_; }

 private:
  void* Find(const char* symbol);

  const char* name_;
  void* handle_ = nullptr;
  std::string failure_;
};

}  // namespace quillon
