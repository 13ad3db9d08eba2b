#pragma once

#include <iosfwd>

#include "app/command_line.h"

namespace app {

// Plays as the options say: opens the saved progress, builds the played
// scene, runs it in a window or headless, writes the screenshot and raises the
// quit hooks. Returns the exit status: 0, or 1 after a failure, which is
// reported as one line on `err`.
int runStepstone(const AppOptions& options, std::ostream& err, std::ostream& out);

}  // namespace app
