#pragma once

#include <cstring>
#include <dlfcn.h>
#include <link.h>

// The GL driver's libraries stay loaded until the process ends. The display's closing at shut-down
// would unload them, and what the driver keeps for itself (its buffer caches, filled as the views
// draw) would then look lost to the leak checker, in frames without a module to name.
inline void kyKeepGLDriverLoaded()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libGLX_mesa.so")))
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
