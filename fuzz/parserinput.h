#pragma once

#include <cstddef>
#include <cstdint>

// One fuzz input handed to the downloader's output parsers: the first byte
// picks the parser (and a little state), the rest is the text or file
// content. Shared by the libFuzzer target and the test that replays the
// saved inputs of tests/data/fuzz.
namespace ParserInput {

void feed(const uint8_t *data, size_t size);

} // namespace ParserInput
