#include "ui/TextUtils.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

void merge_string(std::string& s, const std::string& t, int k) {
    // A k outside 0..length would index before the start or past the end;
    // clamp it so the insertion stays inside the text.
    long position = static_cast<long>(s.size()) - static_cast<long>(k);
    if (position < 0) position = 0;
    if (position > static_cast<long>(s.size())) position = static_cast<long>(s.size());
    s.insert(static_cast<size_t>(position), t);
}

std::string parseNumberToString(int n) {
    // Group the magnitude and put the sign in front, so -1234 reads -1,234
    // and not -,1234. Widened first: the magnitude of INT_MIN needs 64 bits.
    long long value = n;
    bool negative = value < 0;
    std::string text = std::to_string(negative ? -value : value);
    if (text.size() > 3) merge_string(text, ",", 3);
    if (text.size() > 7) merge_string(text, ",", 7);
    if (text.size() > 11) merge_string(text, ",", 11);
    return negative ? "-" + text : text;
}

namespace {
// Leading blanks, an optional sign and the digits up to the first other
// character; no digits give 0. Values beyond 32 bits are clamped instead of
// overflowing.
int decimalField(const std::string& field) {
    errno = 0;
    long long value = std::strtoll(field.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}
}  // namespace

std::vector<int> parseStringToIntArrayWithSplash(std::string s, const std::string& sep) {
    std::vector<int> result;
    if (sep.empty()) {
        // Nothing to split at: the whole text is one field.
        if (!s.empty()) result.push_back(decimalField(s));
        return result;
    }
    while (!s.empty()) {
        size_t at = s.find(sep[0]);
        if (at == std::string::npos) {
            result.push_back(decimalField(s));
            break;
        }
        result.push_back(decimalField(s.substr(0, at)));
        s.erase(0, at + 1);
    }
    return result;
}
