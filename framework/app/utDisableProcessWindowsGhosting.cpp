#include "framework/app/utDisableProcessWindowsGhosting.h"

#include <dlfcn.h>

void utDisableProcessWindowsGhostingInitialization()
{
    // Only a library that is already loaded is asked; nothing is loaded for this.
    void *user32 = dlopen("user32.dll", RTLD_LAZY | RTLD_NOLOAD);
    if (!user32)
        return;
    using DisableGhosting = void (*)();
    if (auto call = reinterpret_cast<DisableGhosting>(dlsym(user32, "DisableProcessWindowsGhosting")))
        call();
    dlclose(user32);
}
