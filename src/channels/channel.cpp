// One open channel: what every kind of channel can be asked.
#include "channels/channel.h"

namespace tav {

const std::string& Channel::Path() const {
  static const std::string kNoPath;
  return kNoPath;
}

}  // namespace tav
