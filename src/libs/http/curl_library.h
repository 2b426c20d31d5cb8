// libcurl, opened on the first transfer rather than with the engine: a run that makes no HTTP
// request loads neither it nor the twenty libraries it needs, most of the engine's start-up.
#pragma once

#include <curl/curl.h>

namespace quillon::http {

struct TCurlLibrary {
  decltype(&::curl_global_init) global_init;
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_easy_reset) easy_reset;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_multi_init) multi_init;
  decltype(&::curl_multi_cleanup) multi_cleanup;
  decltype(&::curl_multi_add_handle) multi_add_handle;
  decltype(&::curl_multi_remove_handle) multi_remove_handle;
  decltype(&::curl_multi_perform) multi_perform;
  decltype(&::curl_multi_poll) multi_poll;
  decltype(&::curl_multi_info_read) multi_info_read;
  decltype(&::curl_slist_append) slist_append;
  decltype(&::curl_slist_free_all) slist_free_all;
};

// Loads the library once, with its global set-up done. Raises EHttpClientException (12004,
// internal error) naming the library and the loader's reason when it cannot be loaded.
const TCurlLibrary& Curl();

}  // namespace quillon::http
