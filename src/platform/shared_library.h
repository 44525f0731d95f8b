// A shared library opened at run time and its calls looked up by name: the
// way the program reaches the libraries it loads only when a run needs them
// (the print spooler's client, the PDF renderer's), so that every other run
// maps none of them. A library once opened stays loaded until the program
// ends, whatever becomes of this object.
#pragma once

#include <string>

namespace tav {

class SharedLibrary {
 public:
  // Opens the library of that file name, as the dynamic loader finds it.
  explicit SharedLibrary(const char* file_name);

  bool Opened() const { return handle_ != nullptr; }
  // Why it could not be opened, in the loader's words.
  const std::string& OpenFailure() const { return open_failure_; }

  // Sets call to the library's function of that name, or to nullptr.
  template <typename Function>
  void LookUp(Function*& call, const char* name) {
    call = reinterpret_cast<Function*>(Symbol(name));
  }
  // The first name that a look-up did not find, or nullptr.
  const char* FirstMissing() const { return first_missing_; }

 private:
  void* Symbol(const char* name);

  void* handle_;
  std::string open_failure_;
  const char* first_missing_ = nullptr;
};

}  // namespace tav
