#pragma once
// A copy of this program run on other arguments, its standard output thrown
// away and its standard error collected, so the batch conversions can run
// one plain single-file command per report, several at once; or a copy
// spoken to, its standard input and output joined to this process, so that
// one copy can take piece after piece of work.
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace rpt::cli {

class ChildProcess {
public:
    // Starts the program itself with the arguments (not including its own
    // name), its standard output going to outputFile (created or emptied)
    // or, when that is empty, nowhere; raises rpt::Exception when it cannot.
    ChildProcess(const std::vector<std::string>& args, const std::string& outputFile);
    // Starts it with its standard input and output joined to this process
    // (Send, ReplyDescriptor, ReadReplies).
    struct Conversing {};
    ChildProcess(const std::vector<std::string>& args, Conversing);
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

    // Writes to the child's standard input; false when it no longer reads.
    bool Send(std::string_view bytes);
    // Ends the child's standard input.
    void EndInput();
    // The descriptor to poll for the child's standard output; -1 once it ended.
    int ReplyDescriptor() const { return talk_; }
    // Appends what the child's standard output holds now to `replies`;
    // false at its end.
    bool ReadReplies(std::string& replies);

private:
    void Start(const std::vector<std::string>& args, const std::string* outputFile);

    pid_t pid_ = -1;
    int errors_ = -1;
    int talk_ = -1; // a socket joined to the child's standard input and output
    bool ended_ = false;
    int status_ = 0;
    std::string text_;
};

} // namespace rpt::cli
