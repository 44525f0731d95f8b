// Keys decoded from bytes typed in bursts, the way a terminal sends them:
// the bytes of one burst follow each other at once, and between two bursts
// comes a pause longer than the rest of an escape sequence may take.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/keys.h"

namespace tav::test {

struct DecodedKey {
  Key key;
  std::size_t start;  // where its first byte lies in all the bytes typed
};

// Decodes keys until every byte is used. Aborts when the decoder gives back a
// byte it did not take, which would make a reader step before its buffer.
std::vector<DecodedKey> DecodeBursts(const std::vector<std::string>& bursts);

}  // namespace tav::test
