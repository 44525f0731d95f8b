// Raising a failure.
#include "channels/failure.h"

namespace tav {

void RaiseError(ErrorCode code, Operation operation) { throw Failure(code, operation); }

void RaiseErrorSaying(ErrorCode code, Operation operation, std::string detail) {
  // The false fills reader_gone, which the constructor takes before the detail.
  throw Failure(code, operation, false, std::move(detail));
}

void RaiseReaderGone(ErrorCode code, Operation operation) { throw Failure(code, operation, true); }

void RaiseAgain(const Failure& failure, Operation operation) {
  // Only the operation changes; reader_gone and detail are passed on, since left out they would
  // default to false and empty.
  throw Failure(failure.code, operation, failure.reader_gone, failure.detail);
}

}  // namespace tav
