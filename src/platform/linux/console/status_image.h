// The status line (row 1) as a terminal is to show it, held back until it
// goes out.
//
// Each update stands in for the ones before it: where its text is shorter,
// the rest of the row still shows what the earlier updates wrote. Two images
// are kept, so that a signal handler that takes the pending one while the
// program makes the next always finds a whole one.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <string_view>

namespace tav {

class StatusImage {
 public:
  static constexpr std::size_t kCapacity = 256;

  // text.size() <= kCapacity.
  void Replace(std::string_view text);

  // Gives the pending text to show(text), if there is one; none is pending
  // from then on.
  template <typename Show>
  void TakePending(Show show) {
    const int pending = pending_.load(std::memory_order_acquire);
    if (pending < 0) return;
    const Image& image = images_[static_cast<std::size_t>(pending)];
    show(std::string_view(image.text.data(), image.length));
    pending_.store(-1, std::memory_order_relaxed);
  }

 private:
  struct Image {
    std::array<char, kCapacity> text;
    std::size_t length = 0;
  };

  std::array<Image, 2> images_;
  std::atomic<int> pending_{-1};  // index of the pending image, or -1
};

}  // namespace tav
