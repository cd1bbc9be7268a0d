#pragma once

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// The debug log. Lines carry no behaviour: they go to every registered sink (standard error, a
// file, a test's capture). Process-wide on purpose, like the debug log of any engine.
namespace platform::log {

using Sink = std::function<void(std::string_view line)>;
using SinkId = std::uint64_t;

void Write(std::string_view line);

// Convenience: streams every argument into one line.
template <typename... Args>
void Line(const Args&... args) {
    std::ostringstream out;
    (out << ... << args);
    Write(out.str());
}

SinkId AddSink(Sink sink);
void RemoveSink(SinkId id);

// Standard error is a sink like any other; the app turns it off for --quiet runs and tests keep it.
void SetStderrEnabled(bool enabled);

// Collects every line written while it lives; for tests.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    const std::vector<std::string>& Lines() const { return lines_; }
    bool Contains(std::string_view fragment) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    SinkId id_;
};

}  // namespace platform::log
