// A library with SetAppHandle and no link export.

#include <cstdint>

extern "C" __attribute__((visibility("default"))) void SetAppHandle(std::uintptr_t) { }
