// Writing a system device.
//
// A system device gets every item of a print statement at once, without its
// bytes 26. A write that takes fewer bytes than given closes the channel
// before 57 is raised.
#include "channels/device_output.h"

#include <algorithm>

#include "channels/column.h"
#include "platform/control_codes.h"

namespace tav {

void DeviceOutput::Write(std::string_view bytes) {
  column_ = ColumnAfter(column_, bytes);
  bytes_.assign(bytes);
  bytes_.erase(std::remove(bytes_.begin(), bytes_.end(), kEndOfFileMark), bytes_.end());
  if (!bytes_.empty()) SendOrRelease(bytes_, ErrorCode::DeviceIoError);
}

}  // namespace tav
