// Raising a failure.
#include "channels/failure.h"

namespace tav {

void RaiseError(ErrorCode code, Operation operation) { throw Failure(code, operation); }

void RaiseReaderGone(ErrorCode code, Operation operation) { throw Failure(code, operation, true); }

void RaiseAgain(const Failure& failure, Operation operation) {
  throw Failure(failure.code, operation, failure.reader_gone);
}

}  // namespace tav
