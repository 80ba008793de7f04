/*
 * Owns the single instance in a function-local holder; initialisation creates it once and
 * publishes the raw pointer, and finalisation clears the pointer before destroying it.
 */
#include "framework/forms/KvApplicationInfo.h"

#include <memory>

TKvApplicationInfo *ApplicationInfo = nullptr;

namespace {
std::unique_ptr<TKvApplicationInfo> &instance()
{
    static std::unique_ptr<TKvApplicationInfo> owned;
    return owned;
}
} // namespace

void KvApplicationInfoInitialization()
{
    if (!instance())
        instance() = std::make_unique<TKvApplicationInfo>();
    ApplicationInfo = instance().get();
}

void KvApplicationInfoFinalization()
{
    ApplicationInfo = nullptr;
    instance().reset();
}
