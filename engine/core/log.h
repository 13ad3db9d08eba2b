#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// The engine's log: one plain line per call. Lines go to stderr unless a sink is
// set; tests set a sink to read what was written.
class Log {
public:
    using Sink = std::function<void(std::string_view)>;

    void write(std::string_view line) const;
    void setSink(Sink sink) { sink_ = std::move(sink); }
    void setQuiet(bool quiet) { quiet_ = quiet; }

private:
    Sink sink_;
    bool quiet_ = false;
};

}  // namespace eng
