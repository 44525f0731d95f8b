// A listing made in memory.
#include "channels/listing_buffer.h"

namespace tav {
namespace {

// The block the output gathers before it hands its bytes on: small, since
// every byte is copied once more anyway.
constexpr std::size_t kBlock = 16 * 1024;

// A file that keeps what is written to it, new and only written from its
// start to its end, so that cutting it and seeking its end change nothing.
class HeldFile final : public RegularOutputFile {
 public:
  explicit HeldFile(std::string& bytes) : bytes_(bytes) {}

  Condition Write(const char* data, std::size_t size, std::size_t& written) override {
    bytes_.append(data, size);
    written = size;
    return Condition::Ok;
  }
  Condition Truncate() override { return Condition::Ok; }
  Condition SeekToEnd() override { return Condition::Ok; }
  Condition Close() override { return Condition::Ok; }

 private:
  std::string& bytes_;
};

}  // namespace

ListingBuffer::ListingBuffer() : bytes_(std::make_unique<std::string>()) { Clear(); }

void ListingBuffer::Clear(std::size_t room) {
  bytes_->clear();
  bytes_->reserve(room);
  channel_ = std::make_unique<DiskFileOutput>(std::make_unique<HeldFile>(*bytes_), kBlock, std::string(), std::nullopt,
                                             false);
}

std::size_t ListingBuffer::Size() const { return bytes_->size() + channel_->Held(); }

std::string_view ListingBuffer::Finish() {
  channel_->Close();
  return *bytes_;
}

}  // namespace tav
