#include "platform/crash/ThrowSite.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <typeinfo>

namespace {

thread_local ThrowSite t_site;

} // namespace

const ThrowSite &lastThrowSite()
{
    return t_site;
}

// Records the stack of every C++ throw on its thread, so a report names where an exception was
// raised rather than where it was caught. The runtime's own routine is the next in search order.
extern "C" [[noreturn]] void __cxa_throw(void *object, std::type_info *type, void (*destructor)(void *))
{
    using Throw = void (*)(void *, std::type_info *, void (*)(void *));
    static const Throw runtimeThrow = reinterpret_cast<Throw>(dlsym(RTLD_NEXT, "__cxa_throw"));
    if (!runtimeThrow)
        __builtin_trap(); // a statically linked runtime: nothing to throw with
    t_site.object = object;
    t_site.frameCount = backtrace(t_site.frames, ThrowSite::MaxFrames);
    runtimeThrow(object, type, destructor);
    __builtin_unreachable();
}
