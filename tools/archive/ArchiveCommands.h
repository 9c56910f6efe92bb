#pragma once

#include <string>
#include <vector>

namespace tool {

// The data archives and compressed files. Each command takes the words after its name and
// returns the exit code; a failure is a ToolError or UsageError.
int Create(std::vector<std::string> args);
int List(const std::vector<std::string>& args);
int Extract(const std::vector<std::string>& args);
int Pack(const std::vector<std::string>& args);
int Unpack(const std::vector<std::string>& args);

}  // namespace tool
