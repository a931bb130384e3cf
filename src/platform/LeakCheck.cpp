/*
 * In sanitizer builds, walks the loaded modules and pins those whose names match a GL driver;
 * otherwise compiles to an empty function.
 */
#include "platform/LeakCheck.h"

#ifdef VEL_SANITIZED
#include <dlfcn.h>
#include <link.h>

#include <cstddef>
#include <cstring>
#endif

namespace platform {

void KeepGlDriverMapped() {
#ifdef VEL_SANITIZED
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const char* name = info->dlpi_name;
            if (name != nullptr && (std::strstr(name, "_dri.so") != nullptr || std::strstr(name, "libgallium") != nullptr))
                ::dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE); // never closed: it only pins the module
            // Zero makes dl_iterate_phdr go on to the next module.
            return 0;
        },
        nullptr);
#endif
}

} // namespace platform
