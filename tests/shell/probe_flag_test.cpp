// The internet check's address comes from the command line and nowhere else.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"

// Each case parses one argument list and checks the outcome through the returned result and the
// error stream.
TEST(ProbeAddressFlag, TakesAWebAddressAndRefusesAnythingElseByName) {
    struct Case {
        std::vector<std::string> args;
        bool accepted;
        std::string address;
    };
    // No flag at all is accepted and leaves the address empty. The refused rows have another
    // scheme, no scheme, and a space inside the host name.
    const Case cases[] = {
        {{}, true, ""},
        {{"--probe-address", "http://127.0.0.1:8080/alive"}, true, "http://127.0.0.1:8080/alive"},
        {{"--probe-address", "https://example.org/"}, true, "https://example.org/"},
        {{"--probe-address", "ftp://example.org/"}, false, ""},
        {{"--probe-address", "example.org"}, false, ""},
        {{"--probe-address", "http://exa mple.org/"}, false, ""},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        const app::ParseResult r = app::parseCommandLine(c.args, out, err);
        // back() on an empty list is undefined, so the case without arguments gets its own label.
        SCOPED_TRACE(c.args.empty() ? std::string("no flag") : c.args.back());
        if (c.accepted) {
            EXPECT_FALSE(r.exitCode) << err.str();
            EXPECT_EQ(r.options.probeAddress, c.address);
        } else {
            // Must be an ASSERT, since the next line dereferences the optional. An empty exit code
            // means the program may go on.
            ASSERT_TRUE(r.exitCode);
            EXPECT_EQ(*r.exitCode, 2);
            EXPECT_NE(err.str().find("--probe-address"), std::string::npos) << err.str();
            EXPECT_NE(err.str().find(c.args.back()), std::string::npos) << err.str();
        }
    }
}
