// DecodeBursts: DecodeKey over bytes typed in bursts.
#include "support/typed_bursts.h"

#include <cstdio>
#include <cstdlib>
#include <set>

#include "platform/key_decoder.h"

namespace tav::test {
namespace {

class BurstBytes : public KeySequenceBytes {
 public:
  explicit BurstBytes(const std::vector<std::string>& bursts) {
    for (const std::string& burst : bursts) {
      pauses_.insert(bytes_.size());
      bytes_ += burst;
    }
  }

  bool AtEnd() const { return next_ == bytes_.size(); }
  std::size_t Position() const { return next_; }

  // A key's first byte is waited for as long as it takes.
  unsigned char First() {
    taken_ = false;
    return static_cast<unsigned char>(bytes_[next_++]);
  }

  std::optional<unsigned char> NextInSequence() override {
    taken_ = !AtEnd() && !pauses_.contains(next_);
    if (!taken_) return std::nullopt;
    return static_cast<unsigned char>(bytes_[next_++]);
  }

  void PutBack() override {
    if (!taken_) {
      std::fprintf(stderr, "a byte given back that the decoder did not take, at %zu\n", next_);
      std::abort();
    }
    taken_ = false;
    --next_;
  }

 private:
  std::string bytes_;
  std::set<std::size_t> pauses_;  // positions a pause comes before
  std::size_t next_ = 0;
  bool taken_ = false;  // the last byte asked for was taken and may be given back
};

}  // namespace

std::vector<DecodedKey> DecodeBursts(const std::vector<std::string>& bursts) {
  BurstBytes bytes(bursts);
  std::vector<DecodedKey> keys;
  while (!bytes.AtEnd()) {
    std::size_t start = bytes.Position();
    Key key = DecodeKey(bytes.First(), bytes);
    keys.push_back({key, start});
  }
  return keys;
}

}  // namespace tav::test
