// The status line (row 1) as a terminal is to show it.
#include "platform/linux/console/status_image.h"

#include <cstring>

namespace tav {

void StatusImage::KeepEndOfEarlier(const Image& earlier, Image& later) {
  std::memcpy(later.text.data() + later.length, earlier.text.data() + later.length, earlier.length - later.length);
  later.length = earlier.length;
}

}  // namespace tav
