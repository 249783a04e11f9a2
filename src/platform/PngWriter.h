// Writing pictures as PNG files at a chosen compression level, for screenshots.

#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Surface;

namespace engine {

// Writes pictures as PNG files (8-bit RGBA, no filter) at a chosen zlib compression level:
// 1 writes several times faster than the usual 6, in files a little larger. Keeps its buffers
// from one picture to the next.
class PngWriter {
public:
    static constexpr int kFast = 1;

    explicit PngWriter(int level = kFast) : level_(level) {}
    // Writes surface (any pixel format SDL converts from) to path. False, with why set, when it
    // cannot be converted or the file cannot be written in full (a full disk shows here too).
    bool write(SDL_Surface* surface, const std::string& path, std::string& why);
    // The PNG file's bytes for surface, valid until the next call; null, with why set, when it
    // cannot be converted.
    const std::vector<std::uint8_t>* encode(SDL_Surface* surface, std::string& why);

private:
    int level_;
    std::vector<std::uint8_t> rows_;       // the filtered scanlines
    std::vector<std::uint8_t> compressed_; // the zlib stream
    std::vector<std::uint8_t> file_;
};

} // namespace engine
