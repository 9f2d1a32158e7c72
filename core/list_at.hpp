#pragma once
// Checked access to a list that scene data indexes: a bad index ends the calling callback
// with an error that names the field, the index and the list's size.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace trackshot {

template <class T>
[[nodiscard]] bool has_index(const std::vector<T>& list, long long index) {
  return index >= 0 && index < static_cast<long long>(list.size());
}

template <class T>
T& list_at(std::vector<T>& list, long long index, std::string_view field) {
  if (!has_index(list, index))
    throw std::out_of_range(std::string(field) + " has no entry at index " + std::to_string(index) +
                            " (it holds " + std::to_string(list.size()) + ")");
  return list[static_cast<std::size_t>(index)];
}

}  // namespace trackshot
