#include "CurlLibrary.h"

#include <dlfcn.h>

namespace kindrel {

namespace {

template <typename Function> bool Resolve(void *library, const char *name, Function &function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

} // namespace

bool CurlLibrary::Load() {
  // The soname of the ABI the program was built against; never unloaded.
  void *library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!library)
    return false;
  decltype(&::curl_global_init) global_init = nullptr;
  if (!Resolve(library, "curl_global_init", global_init) ||
      !Resolve(library, "curl_easy_init", easy_init) ||
      !Resolve(library, "curl_easy_cleanup", easy_cleanup) ||
      !Resolve(library, "curl_easy_setopt", easy_setopt) ||
      !Resolve(library, "curl_easy_perform", easy_perform) ||
      !Resolve(library, "curl_easy_getinfo", easy_getinfo) ||
      !Resolve(library, "curl_easy_header", easy_header))
    return false;
  // Before any session: it is not safe to race with the first one.
  return global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
}

const CurlLibrary *CurlLibrary::Get() {
  static const CurlLibrary *const loaded = [] {
    static CurlLibrary library;
    return library.Load() ? &library : nullptr;
  }();
  return loaded;
}

} // namespace kindrel
