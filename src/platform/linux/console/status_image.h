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

#include "text/byte_copy.h"

namespace tav {

class StatusImage {
 public:
  static constexpr std::size_t kCapacity = 256;

  // text.size() <= kCapacity. Once per source line, so it is made inline
  // but for keeping the end of a longer text before it.
  void Replace(std::string_view text) {
    const Image* pending = pending_.load(std::memory_order_relaxed);
    Image& image = pending == &images_[0] ? images_[1] : images_[0];
    CopyBytes(image.text.data(), text);
    image.length = text.size();
    if (pending != nullptr && pending->length > text.size()) KeepEndOfEarlier(*pending, image);
    pending_.store(&image, std::memory_order_release);
  }

  // Gives the pending text to show(text), if there is one; none is pending
  // from then on.
  template <typename Show>
  void TakePending(Show show) {
    const Image* pending = pending_.load(std::memory_order_acquire);
    if (pending == nullptr) return;
    show(std::string_view(pending->text.data(), pending->length));
    pending_.store(nullptr, std::memory_order_relaxed);
  }

 private:
  struct Image {
    std::array<char, kCapacity> text;
    std::size_t length = 0;
  };

  // The rest of the row still shows what the earlier text wrote past the
  // end of the later one.
  static void KeepEndOfEarlier(const Image& earlier, Image& later);

  std::array<Image, 2> images_;
  std::atomic<const Image*> pending_{nullptr};  // of images_
};

}  // namespace tav
