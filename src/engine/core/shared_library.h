#pragma once
// Shared libraries opened at their first use instead of being linked: a process that never needs
// one does not load it, nor the libraries it needs, at start. Callers keep their entry points as
// pointers of the functions' own types and fill them once, through LoadOnce.

#include <mutex>
#include <string>

namespace engine {

// One library, open for the rest of the process once opened: threads may call into it until the end.
class SharedLibrary {
public:
    // Opens `file` (a name the dynamic linker searches, such as "libcurl.so.4"); false, with
    // `error` saying why, when it cannot be loaded.
    bool Open(const std::string& file, std::string* error);

    // Sets `function` to the entry point `name`, or to null when the library has none; in that
    // case the first such name, with the library's file, is kept in `missing` when it is empty.
    template <class F>
    void Resolve(const char* name, F*& function, std::string& missing) const {
        function = reinterpret_cast<F*>(Symbol(name));
        if (!function && missing.empty()) missing = std::string(name) + " in " + file_;
    }

    const std::string& file() const { return file_; }

private:
    void* Symbol(const char* name) const;

    std::string file_;
    void* handle_ = nullptr;
};

// Runs a loading step once for the process, from any thread, and answers with its outcome ever after.
class LoadOnce {
public:
    // `open` returns what failed, empty on success. False, with `error` set to that failure.
    template <class Open>
    bool Run(Open open, std::string* error) {
        std::call_once(once_, [&] { failure_ = open(); });
        if (!failure_.empty() && error) *error = failure_;
        return failure_.empty();
    }

private:
    std::once_flag once_;
    std::string failure_;
};

}  // namespace engine
