// Feeds arbitrary bytes to the command-line reader as arguments (one per line). It accepts
// or refuses them the same way each time, and a refusal always says why.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/app_options.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  while (!text.empty()) {
    const auto end = text.find('\n');
    args.emplace_back(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  std::string error, again;
  const auto first = engine::app_options::parse(args, &error);
  const auto second = engine::app_options::parse(args, &again);
  if (first.has_value() != second.has_value()) std::abort();
  if (!first) {
    if (error.empty() || error != again) std::abort();
    return 0;
  }
  if (first->seed != second->seed || first->scene != second->scene || first->frames != second->frames ||
      first->demo_args != second->demo_args || first->assets != second->assets)
    std::abort();
  if (!(first->frame_dt > 0 && first->frame_dt <= 1)) std::abort();  // the reader's own bound
  return 0;
}
