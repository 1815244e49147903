#pragma once

#include <cstdint>
#include <string_view>

// What a run keeps of the engine's result for n decimals: its first n + 2 characters, "3." and the
// n decimals. The characters after them belong to no decimal. The view lives as long as result.
inline std::string_view KeptText(std::string_view result, std::int32_t n)
{
    return result.substr(0, static_cast<std::size_t>(n) + 2);
}
