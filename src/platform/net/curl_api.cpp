/*
 * Resolves the libcurl functions the program uses from a library loaded at run time, filling one
 * CurlApi that Curl() builds the first time and hands out afterwards.
 */
#include "platform/net/curl_api.h"

#include "platform/biblioteca_sob_demanda.h"

using namespace Qt::StringLiterals;

namespace {

// Each field is bound to the exported symbol of its curl_ name; the loader object is static, built
// once and kept.
CurlApi carrega()
{
    // libcurl.so.4 (Linux), libcurl.4.dylib (macOS), libcurl.dll and its other Windows names.
    static BibliotecaSobDemanda biblioteca(u"libcurl"_s,
                                           {{u"curl"_s, 4}, {u"libcurl"_s}, {u"libcurl-x64"_s}, {u"libcurl-4"_s}});
    BibliotecaSobDemanda &b = biblioteca;
    return CurlApi{
        b.liga<decltype(CurlApi::global_init)>("curl_global_init"),
        b.liga<decltype(CurlApi::easy_init)>("curl_easy_init"),
        b.liga<decltype(CurlApi::easy_setopt)>("curl_easy_setopt"),
        b.liga<decltype(CurlApi::easy_perform)>("curl_easy_perform"),
        b.liga<decltype(CurlApi::easy_cleanup)>("curl_easy_cleanup"),
        b.liga<decltype(CurlApi::easy_strerror)>("curl_easy_strerror"),
        b.liga<decltype(CurlApi::url)>("curl_url"),
        b.liga<decltype(CurlApi::url_set)>("curl_url_set"),
        b.liga<decltype(CurlApi::url_cleanup)>("curl_url_cleanup"),
        b.liga<decltype(CurlApi::url_strerror)>("curl_url_strerror"),
        b.liga<decltype(CurlApi::slist_append)>("curl_slist_append"),
        b.liga<decltype(CurlApi::slist_free_all)>("curl_slist_free_all"),
    };
}

}  // namespace

const CurlApi &Curl()
{
    // A function-local static is initialised once even with several threads; if carrega throws it
    // stays uninitialised and the next call retries.
    static const CurlApi api = carrega();
    return api;
}
