#include "engine/core/shared_library.h"

#include <dlfcn.h>

namespace engine {

bool SharedLibrary::Open(const std::string& file, std::string* error) {
    file_ = file;
    // Never unloaded: its functions may be running on other threads until the process ends. Functions
    // are bound at their first call, not all of them (and those of the libraries it needs) at once.
    handle_ = dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
    if (handle_) return true;
    const char* why = dlerror();
    if (error) *error = why ? std::string(why) : "cannot load " + file;
    return false;
}

void* SharedLibrary::Symbol(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

}  // namespace engine
