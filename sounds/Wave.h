#pragma once
// Writing mono 16-bit PCM wave files, the one format the cues ship in. Plain C++ on purpose: the
// generator runs at build time and must need nothing but the compiler.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace soundgen {

// The bytes of a canonical 44-byte-header RIFF/WAVE file holding `samples` at `rate` Hz.
inline std::vector<std::uint8_t> EncodeWave(const std::vector<std::int16_t>& samples, int rate) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(44 + dataBytes);
    auto put16 = [&bytes](std::uint32_t v) {
        bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    };
    auto put32 = [&put16](std::uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    auto tag = [&bytes](const char* four) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(four[i]));
    };

    tag("RIFF");
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);                                    // size of the PCM format block
    put16(1);                                     // PCM
    put16(1);                                     // mono
    put32(static_cast<std::uint32_t>(rate));      // frames per second
    put32(static_cast<std::uint32_t>(rate) * 2);  // bytes per second
    put16(2);                                     // bytes per frame
    put16(16);                                    // bits per sample
    tag("data");
    put32(dataBytes);
    for (std::int16_t s : samples) put16(static_cast<std::uint16_t>(s));
    return bytes;
}

inline bool WriteWave(const std::string& path, const std::vector<std::int16_t>& samples, int rate) {
    const std::vector<std::uint8_t> bytes = EncodeWave(samples, rate);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace soundgen
