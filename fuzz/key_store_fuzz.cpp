// Feeds arbitrary bytes to the key store's file parser, once as a whole file and once as the
// body of a file with a correct header (so the checksum does not stop the fuzzer before the
// line parser). Whatever the parser accepts must survive a write and a second read unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/store/key_store.hpp"

namespace {

std::uint32_t crc32(std::string_view bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

std::string with_header(std::string_view body) {
  char crc[9];
  std::snprintf(crc, sizeof crc, "%08x", crc32(body));
  return "trackshot-keys 1 bytes=" + std::to_string(body.size()) + " crc32=" + crc + "\n" +
         std::string(body);
}

void check(std::string_view text) {
  std::string error;
  const auto values = engine::key_store::parse(text, &error);
  if (!values) {
    if (error.empty()) std::abort();  // a rejection always says why
    return;
  }
  const std::string written = engine::key_store::serialize(*values);
  const auto again = engine::key_store::parse(written, &error);
  if (!again || *again != *values) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check(bytes);
  check(with_header(bytes));
  return 0;
}
