#pragma once
// While a command keeps work in temporary files (rpt grep's laid-out texts),
// an interrupt, a hang-up, a termination or a reader that stopped reading
// its output ("| head") must not end the process before it has cleaned up.
// Meanwhile those signals only mark the work stopped, for the command's loop
// to see; once this object goes, after everything made after it is gone,
// the process ends as the signal would have ended it.
#include <csignal>
#include <cstdio>
#include <iterator>

namespace rpt::cli {

class StopSignals {
public:
    explicit StopSignals(std::FILE* out);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // A signal came, or the output can take nothing more.
    bool Stopped() const;

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
    std::FILE* out_;
    struct sigaction saved_[std::size(kSignals)] = {};
};

} // namespace rpt::cli
