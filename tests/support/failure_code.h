// The error code an action raises, for tests.
#pragma once

#include <functional>

#include "channels/failure.h"

namespace tav {

// The code of the failure the action raises, or 0 when it raises none.
inline int CodeOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Failure& failure) {
    return failure.code;
  }
  return 0;
}

}  // namespace tav
