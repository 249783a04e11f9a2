#pragma once

// Files read and written whole as bytes, for the fault tests.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// A whole file as bytes, and back: empty when it cannot be read.
inline std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}
