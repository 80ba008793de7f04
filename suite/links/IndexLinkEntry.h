#pragma once

#include <cstdint>

class IndexLinkSearch;

// What the two link libraries' C entry points do, over their own index search.
namespace IndexLinkEntry {

// SetAppHandle: the window the next link call's window is parented to (0: none).
void setAppHandle(std::uintptr_t handle);

// The link call: shows the index's window modally over the handed window, opened on number
// when there is one, and writes the chosen index number (at most 24 characters and a zero) into
// buffer; writes nothing when the user chooses none. Errors are shown in a box, never thrown
// to the caller.
void link(const IndexLinkSearch &search, const char *number, const char *userName, const char *caller, char *buffer);

// The most characters written into the caller's buffer before the terminating zero.
constexpr int MaxNumberLength = 24;

} // namespace IndexLinkEntry

#define INDEX_LINK_EXPORT extern "C" __attribute__((visibility("default")))
