// A shared library opened at run time, through the dynamic loader.
#include "platform/shared_library.h"

#include <dlfcn.h>

namespace tav {

SharedLibrary::SharedLibrary(const char* file_name) : handle_(dlopen(file_name, RTLD_NOW | RTLD_LOCAL)) {
  if (handle_ == nullptr) open_failure_ = dlerror();
}

void* SharedLibrary::Symbol(const char* name) {
  void* symbol = handle_ != nullptr ? dlsym(handle_, name) : nullptr;
  if (symbol == nullptr && first_missing_ == nullptr) first_missing_ = name;
  return symbol;
}

}  // namespace tav
