#pragma once
// The archive code calls libzip through the pointers below, which Load fills on first use: a
// process that never opens an archive does not load libzip, nor the libraries it needs (the
// crypto library among them), at start.

#include <zip.h>

#include <string>

#define OSTREL_ZIP_FUNCTIONS(X)              \
    X(zip_open)                              \
    X(zip_close)                             \
    X(zip_discard)                           \
    X(zip_strerror)                          \
    X(zip_error_init_with_code)              \
    X(zip_error_strerror)                    \
    X(zip_error_fini)                        \
    X(zip_get_num_entries)                   \
    X(zip_stat_index)                        \
    X(zip_file_get_external_attributes)      \
    X(zip_compression_method_supported)      \
    X(zip_fopen_index)                       \
    X(zip_fread)                             \
    X(zip_fclose)                            \
    X(zip_file_strerror)                     \
    X(zip_dir_add)                           \
    X(zip_source_file)                       \
    X(zip_source_free)                       \
    X(zip_file_add)

namespace engine::libzip {

// The entry points, each of the library's own type; null until Load has succeeded.
#define OSTREL_ZIP_DECLARE(name) extern decltype(&::name) name;
OSTREL_ZIP_FUNCTIONS(OSTREL_ZIP_DECLARE)
#undef OSTREL_ZIP_DECLARE

// Loads the library the headers describe and resolves every entry point, once for the process (any
// thread). False, with `error` saying what is missing, when it is not installed: every later call
// fails the same way.
bool Load(std::string* error);

}  // namespace engine::libzip
