#pragma once

#include <stdexcept>
#include <string>

namespace eng {

// A window, context, device or file that could not be had. The message names
// what failed and why, ready to show as the one line a user reads.
class PlatformError : public std::runtime_error {
  public:
    explicit PlatformError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace eng
