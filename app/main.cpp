/*
 * Turns the arguments after the program name into options, then either exits with the parser's
 * code or plays the game.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/stepstone_app.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const app::ParseResult parsed = app::parseCommandLine(args, std::cout, std::cerr);
    if (parsed.exitCode) return *parsed.exitCode;
    return app::runStepstone(parsed.options, std::cerr, std::cout);
}
