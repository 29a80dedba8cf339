#pragma once
// Whole numbers to text and back, as the status line and the score boxes show them.
#include <string>

namespace platform {

// Formats a whole number with a pattern of zeros ("0000": at least four digits, leading zeros).
std::string Format(long value, const std::string& pattern);
// Reads the leading number of a text, 0 when there is none.
long Val(const std::string& text);

}  // namespace platform
