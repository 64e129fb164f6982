#pragma once

#include <curl/curl.h>

namespace kindrel {

// libcurl, loaded when the first download starts. Linked to the program it
// would be loaded at every start of the window, with the two dozen
// libraries it needs, for a download that most runs never make.
class CurlLibrary {
public:
  // Loaded and initialised once; null when libcurl cannot be loaded.
  static const CurlLibrary *Get();

  decltype(&::curl_easy_init) easy_init = nullptr;
  decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&::curl_easy_setopt) easy_setopt = nullptr;
  decltype(&::curl_easy_perform) easy_perform = nullptr;
  decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&::curl_easy_header) easy_header = nullptr;

private:
  CurlLibrary() = default;
  bool Load();
};

} // namespace kindrel
