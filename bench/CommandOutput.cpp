// Reading a shell command's output through popen.

#include "CommandOutput.h"

#include <cstdio>

namespace bench {

std::string commandOutput(const std::string& command) {
    std::string output;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        output += buffer;
    }
    ::pclose(pipe);
    return output;
}

} // namespace bench
