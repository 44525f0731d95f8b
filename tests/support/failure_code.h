// The error code an action raises, for tests.
#pragma once

#include <functional>

#include "channels/failure.h"

namespace tav::test {

// The code of the failure the action raises, or None when it raises none.
inline ErrorCode CodeOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Failure& failure) {
    return failure.code;
  }
  return ErrorCode::None;
}

}  // namespace tav::test
