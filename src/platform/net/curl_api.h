#pragma once

#include <curl/curl.h>

// The libcurl functions the program calls, from the library loaded the first time a mail or
// log-in check needs it (BibliotecaSobDemanda): the sign-in window opens without it.
struct CurlApi {
    decltype(&curl_global_init) global_init;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_perform) easy_perform;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_url) url;
    decltype(&curl_url_set) url_set;
    decltype(&curl_url_cleanup) url_cleanup;
    decltype(&curl_url_strerror) url_strerror;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;
};

// Loads the library the first time (once, from any thread). Throws AppError naming it when it
// cannot be loaded; a later call tries again.
const CurlApi &Curl();
