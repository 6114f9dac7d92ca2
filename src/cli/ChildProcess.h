#pragma once
// A copy of this program run on other arguments, its standard output thrown
// away and its standard error collected, so the batch conversions can run
// one plain single-file command per report, several at once.
#include <string>
#include <sys/types.h>
#include <vector>

namespace rpt::cli {

class ChildProcess {
public:
    // Starts the program itself with the arguments (not including its own
    // name), its standard output going to outputFile (created or emptied)
    // or, when that is empty, nowhere; raises rpt::Exception when it cannot.
    ChildProcess(const std::vector<std::string>& args, const std::string& outputFile);
    // A child still running is killed and reaped.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The descriptor to poll for standard error; -1 once it has ended.
    int ErrorDescriptor() const { return errors_; }
    // Reads what standard error holds now; at its end, closes it and reaps
    // the child. Answers true when the child has ended.
    bool ReadErrors();
    bool Ended() const { return ended_; }
    // The exit status, or 128 + the signal that ended it.
    int Status() const { return status_; }
    const std::string& Errors() const { return text_; }

private:
    pid_t pid_ = -1;
    int errors_ = -1;
    bool ended_ = false;
    int status_ = 0;
    std::string text_;
};

} // namespace rpt::cli
