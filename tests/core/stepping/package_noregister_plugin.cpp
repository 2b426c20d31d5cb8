// A library with an initialization but no registration entry.
extern "C" void Initialize() {}
