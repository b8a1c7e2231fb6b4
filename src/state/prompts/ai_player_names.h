// The two name lists the computer opponent takes its display name from (144 and 101 names).
#pragma once
#include <array>
#include <cstddef>
#include <string_view>

namespace pel {

inline constexpr std::size_t kAIPlayerNamesM = 144;
inline constexpr std::size_t kAIPlayerNamesF = 101;
extern const std::array<std::string_view, kAIPlayerNamesM> kAIPlayerNameListM;
extern const std::array<std::string_view, kAIPlayerNamesF> kAIPlayerNameListF;

}  // namespace pel
