/*
 * Converts whole numbers to zero-padded decimal text and back, keeping no state.
 */
#include "platform/Numbers.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

std::string Format(long value, const std::string& pattern) {
    const size_t digits = static_cast<size_t>(std::count(pattern.begin(), pattern.end(), '0'));
    std::string body = std::to_string(value < 0 ? -value : value);
    // The sign is not counted as a digit: -5 with "000" gives "-005"; longer numbers stay whole.
    if (body.size() < digits) body.insert(0, digits - body.size(), '0');
    return value < 0 ? "-" + body : body;
}

long Val(const std::string& text) {
    // Stops at the first character that is no digit: "12a" gives 12.
    return std::strtol(text.c_str(), nullptr, 10);
}

}  // namespace platform
