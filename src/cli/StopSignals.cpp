#include "cli/StopSignals.h"

#include <poll.h>

namespace rpt::cli {

namespace {

volatile std::sig_atomic_t caught = 0;

void Catch(int signal) {
    caught = signal;
}

// The reader of a pipe has gone: writing would raise SIGPIPE.
bool ReaderGone(std::FILE* out) {
    pollfd descriptor{fileno(out), POLLOUT, 0};
    return poll(&descriptor, 1, 0) == 1 && (descriptor.revents & POLLERR) != 0;
}

} // namespace

StopSignals::StopSignals(std::FILE* out) : out_(out) {
    caught = 0;
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        struct sigaction action {};
        // A write to a pipe whose reader has gone fails instead.
        action.sa_handler = kSignals[i] == SIGPIPE ? SIG_IGN : Catch;
        sigemptyset(&action.sa_mask);
        sigaction(kSignals[i], &action, &saved_[i]);
    }
}

StopSignals::~StopSignals() {
    for (size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &saved_[i], nullptr);
    const int signal = caught != 0 ? caught : std::ferror(out_) && ReaderGone(out_) ? SIGPIPE : 0;
    if (signal != 0)
        std::raise(signal);
}

bool StopSignals::Stopped() const {
    return caught != 0 || std::ferror(out_);
}

} // namespace rpt::cli
