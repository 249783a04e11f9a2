// PNG encoding of SDL surfaces on zlib; not in the browser build.

#include "platform/PngWriter.h"

#include <SDL.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

// The browser build has no zlib, and no scenario driver to take screenshots.
#ifndef __EMSCRIPTEN__
#include <zlib.h>

namespace engine {

namespace {

// Turns a surface into a complete PNG in memory and, for write, puts those bytes into a file.
// encode converts the pixels to RGBA, lays them out as scanlines in rows_, deflates these into
// compressed_ and frames the result as chunks in file_, which write passes on to writeAll. The
// three buffers are members, so a later picture reuses their room and overwrites the bytes an
// earlier encode returned. In the browser build both methods just set why and report failure.
void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// A chunk: length, type, data, and the CRC of type and data.
void chunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::uint8_t* data,
           std::size_t size) {
    // The length counts the data alone, while the CRC starts at the type: for IHDR the length is
    // 13 and the CRC covers 17 bytes.
    put32(out, static_cast<std::uint32_t>(size));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out.data() + start, static_cast<uInt>(out.size() - start));
    put32(out, static_cast<std::uint32_t>(crc));
}

bool writeAll(const std::vector<std::uint8_t>& bytes, const std::string& path, std::string& why) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        why = std::strerror(errno);
        return false;
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Saved at once because fclose may change errno. Buffered bytes may reach the disk only in
    // fclose, so its failure counts too, but it doesn't replace the reason of an earlier failed
    // fwrite.
    int error = errno;
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        why = std::strerror(error);
    }
    return written;
}

} // namespace

bool PngWriter::write(SDL_Surface* surface, const std::string& path, std::string& why) {
    const std::vector<std::uint8_t>* bytes = encode(surface, why);
    return bytes != nullptr && writeAll(*bytes, path, why);
}

const std::vector<std::uint8_t>* PngWriter::encode(SDL_Surface* surface, std::string& why) {
    // Bytes R, G, B, A in memory order, whatever the machine's byte order.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (rgba == nullptr) {
        why = SDL_GetError();
        return nullptr;
    }
    const auto width = static_cast<std::size_t>(rgba->w);
    const auto height = static_cast<std::size_t>(rgba->h);
    const std::size_t rowBytes = width * 4;
    // One filter byte precedes each row: 2 by 3 pixels give rowBytes 8 and 3 * 9 = 27 bytes.
    rows_.resize(height * (rowBytes + 1));
    for (std::size_t y = 0; y < height; ++y) {
        std::uint8_t* row = rows_.data() + y * (rowBytes + 1);
        row[0] = 0; // filter: none
        // Copied row by row because SDL may pad rows, making pitch larger than rowBytes.
        std::memcpy(row + 1, static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    rowBytes);
    }
    SDL_FreeSurface(rgba);

    // The worst-case length. compress2 lowers size to the real one, so compressed_ usually has
    // unused bytes at its end and IDAT must take size, not compressed_.size().
    uLongf size = compressBound(static_cast<uLong>(rows_.size()));
    compressed_.resize(size);
    if (compress2(compressed_.data(), &size, rows_.data(), static_cast<uLong>(rows_.size()),
                  level_) != Z_OK) {
        why = "cannot compress the picture";
        return nullptr;
    }
    static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    file_.assign(kSignature, kSignature + sizeof kSignature);
    std::vector<std::uint8_t> header;
    put32(header, static_cast<std::uint32_t>(width));
    put32(header, static_cast<std::uint32_t>(height));
    // 8 bits a channel, RGBA, deflate, adaptive filtering, no interlace.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    chunk(file_, "IHDR", header.data(), header.size());
    chunk(file_, "IDAT", compressed_.data(), size);
    chunk(file_, "IEND", nullptr, 0);
    return &file_;
}

} // namespace engine

#else

namespace engine {

bool PngWriter::write(SDL_Surface*, const std::string&, std::string& why) {
    why = "the browser build writes no PNG files";
    return false;
}

const std::vector<std::uint8_t>* PngWriter::encode(SDL_Surface*, std::string& why) {
    why = "the browser build writes no PNG files";
    return nullptr;
}

} // namespace engine

#endif
