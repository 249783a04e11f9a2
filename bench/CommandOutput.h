// What a shell command prints.

#pragma once

#include <string>

namespace bench {

// Runs command through the shell and returns what it printed (standard output, and standard
// error where the command sends it there); empty when it could not be started.
std::string commandOutput(const std::string& command);

} // namespace bench
