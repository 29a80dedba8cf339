#include "platform/desktop/Scale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>

namespace platform {

std::optional<double> SettingNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !std::isfinite(value)) return std::nullopt;
    return value;
}

bool UsableFactor(const std::string& text) {
    const std::optional<double> value = SettingNumber(text);
    return value && *value > 0;
}

int DpiSetting(const std::string& text) {
    if (!UsableFactor(text)) return 0;
    const double dpi = *SettingNumber(text);
    return dpi > kMaxDpi ? 0 : static_cast<int>(dpi);
}

namespace {

// The number of a factor's text, or nothing where it is not set or not usable.
std::optional<double> Factor(const std::string& text) {
    return UsableFactor(text) ? SettingNumber(text) : std::nullopt;
}

double Rounded(double factor, const std::string& policy) {
    if (policy == "PassThrough") return factor;
    if (policy == "Floor") return std::floor(factor);
    if (policy == "Ceil") return std::ceil(factor);
    if (policy == "RoundPreferFloor") {
        return factor - std::floor(factor) <= 0.5 ? std::floor(factor) : std::ceil(factor);
    }
    return std::round(factor);  // the policy the program sets: halves go up
}

// The factor QT_SCREEN_SCALE_FACTORS gives the screen: an entry with its name, or else the first
// entry without a name (the toolkit lists the primary screen first).
std::optional<double> ListedFactor(const std::string& list, const std::string& screenName) {
    std::optional<double> byPlace;
    bool firstUnnamed = true;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find_first_of(";,", start);
        if (end == std::string::npos) end = list.size();
        const std::string entry = list.substr(start, end - start);
        start = end + 1;
        const std::size_t equals = entry.find('=');
        if (equals == std::string::npos) {
            if (firstUnnamed && !entry.empty()) byPlace = Factor(entry);
            firstUnnamed = false;
        } else if (!screenName.empty() && entry.substr(0, equals) == screenName) {
            if (auto named = Factor(entry.substr(equals + 1))) return named;
        }
    }
    return byPlace;
}

}  // namespace

std::optional<double> DesktopScale(const ScaleSettings& s) {
    const double platform = s.platformScale > 0 ? s.platformScale : 1;
    const double global = platform * Factor(s.scaleFactor).value_or(1.0);
    if (auto listed = ListedFactor(s.screenScaleFactors, s.screenName)) return global * *listed;
    if (SettingNumber(s.enableHighDpi).value_or(1.0) <= 0) return global;
    if (SettingNumber(s.usePhysicalDpi).value_or(0.0) > 0) return std::nullopt;
    double dpi = 96;
    if (auto forced = Factor(s.fontDpi)) {
        dpi = *forced;
    } else if (s.logicalDpi > 0) {
        dpi = s.logicalDpi;
    }
    return global * Rounded(dpi / 96.0, s.roundingPolicy);
}

int WholeScale(double desktopScale, int width, int height) {
    constexpr double kSlack = 1e-6;
    if (!(desktopScale >= 1)) return 1;
    // Counted down from the largest that fits, so that no product of the desktop's scale (which
    // may be any size a setting asks for) is ever formed in whole numbers.
    const int fits = std::min(width / kLayoutWidth, height / kLayoutHeight);
    const double desktop = std::floor(desktopScale + kSlack);
    return std::max(1, desktop < fits ? static_cast<int>(desktop) : fits);
}

std::string GlobalFactorText(int scale, int platformScale) {
    if (platformScale < 1) platformScale = 1;
    // For the scales outputs have, the quotient times the output's scale is the whole number
    // again to the last bit.
    const double factor = static_cast<double>(scale) / platformScale;
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", factor);
    // The shortest text that reads back as the same number.
    for (int digits = 1; digits < 17; ++digits) {
        char shorter[32];
        std::snprintf(shorter, sizeof shorter, "%.*g", digits, factor);
        if (std::strtod(shorter, nullptr) == factor) return shorter;
    }
    return text;
}

int RepaintGridFor(int scale, int platformScale) {
    if (scale < 1 || platformScale < 1) return 1;
    return platformScale / std::gcd(scale, platformScale);
}

}  // namespace platform
