#pragma once
// The network code (engine/net, the platform's background downloads) calls libcurl through the
// pointers below, which Load fills on first use: a process that sends no request does not pay for
// loading libcurl and the libraries it needs (about 25 shared objects) at start.

#include <curl/curl.h>

#include <string>

#define OSTREL_CURL_FUNCTIONS(X) \
    X(curl_global_init)          \
    X(curl_easy_init)            \
    X(curl_easy_cleanup)         \
    X(curl_easy_setopt)          \
    X(curl_easy_getinfo)         \
    X(curl_easy_perform)         \
    X(curl_easy_strerror)        \
    X(curl_mime_init)            \
    X(curl_mime_addpart)         \
    X(curl_mime_name)            \
    X(curl_mime_data)            \
    X(curl_mime_filedata)        \
    X(curl_mime_filename)        \
    X(curl_mime_type)            \
    X(curl_mime_free)            \
    X(curl_slist_append)         \
    X(curl_slist_free_all)       \
    X(curl_multi_init)           \
    X(curl_multi_add_handle)     \
    X(curl_multi_remove_handle)  \
    X(curl_multi_perform)        \
    X(curl_multi_poll)           \
    X(curl_multi_info_read)      \
    X(curl_multi_strerror)

namespace engine::curl {

// The entry points, each of the library's own type; null until Load has succeeded.
#define OSTREL_CURL_DECLARE(name) extern decltype(&::name) name;
OSTREL_CURL_FUNCTIONS(OSTREL_CURL_DECLARE)
#undef OSTREL_CURL_DECLARE

// Loads the library of the major version the headers describe and resolves every entry point, once
// for the process (any thread). False, with `error` saying what is missing, when it is not installed:
// every later call fails the same way.
bool Load(std::string* error);

}  // namespace engine::curl
