// The status line (row 1) as a terminal is to show it.
#include "platform/linux/console/status_image.h"

#include <cstring>

namespace tav {

void StatusImage::Replace(std::string_view text) {
  const int pending = pending_.load(std::memory_order_relaxed);
  const int next = pending == 0 ? 1 : 0;
  Image& image = images_[static_cast<std::size_t>(next)];
  if (!text.empty()) std::memcpy(image.text.data(), text.data(), text.size());  // an empty text may have no bytes
  image.length = text.size();
  if (pending >= 0) {
    const Image& earlier = images_[static_cast<std::size_t>(pending)];
    if (earlier.length > text.size()) {
      std::memcpy(image.text.data() + text.size(), earlier.text.data() + text.size(), earlier.length - text.size());
      image.length = earlier.length;
    }
  }
  pending_.store(next, std::memory_order_release);
}

}  // namespace tav
