// Numbers in command-line and script text, strictly: the whole text is the
// number, with no spaces, and it fits its type. Internal to engine_host.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

namespace engine {

/// A whole number in decimal, an optional leading "+" allowed. Any thread.
template <class T>
bool parseInteger(const std::string& text, T& out) {
    if (text.empty()) return false;
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (*begin == '+') ++begin;
    auto result = std::from_chars(begin, end, out);
    return result.ec == std::errc() && result.ptr == end;
}

/// A finite number as strtof reads it. Any thread.
inline bool parseFloat(const std::string& text, float& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
}

}  // namespace engine
