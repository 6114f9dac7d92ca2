/*
 * Starts a copy of the running executable through /proc/self/exe with posix_spawn. Its standard
 * error goes to a pipe, and its standard output goes to a file, to /dev/null or to one end of a
 * socket pair. The two constructors differ only in what they pass to Start: a pointer to the
 * output file name, or null for the conversing form. The caller polls ErrorDescriptor and calls
 * ReadErrors until it reports the end, which reaps the child and records Status. The destructor
 * kills and reaps a child that was not seen to end.
 */
#include "cli/ChildProcess.h"

#include "base/Exceptions.h"
#include "base/TextCodec.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace rpt::cli {

namespace {

// Owns spawn file actions for the lifetime of one spawn.
class SpawnActions {
public:
    SpawnActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* Get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& args, const std::string& outputFile) {
    Start(args, &outputFile);
}

ChildProcess::ChildProcess(const std::vector<std::string>& args, Conversing) {
    Start(args, nullptr);
}

void ChildProcess::Start(const std::vector<std::string>& args, const std::string* outputFile) {
    // With O_CLOEXEC, children started later do not inherit these ends. A write end left open in
    // another child would hold off this pipe's end of file.
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        throw Exception("Cannot start a conversion: " + SystemTextInMessage(std::strerror(errno)));
    int talkEnds[2] = {-1, -1};
    if (!outputFile && socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, talkEnds) != 0) {
        const int error = errno;
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        throw Exception("Cannot start a conversion: " + SystemTextInMessage(std::strerror(error)));
    }
    SpawnActions actions;
    if (!outputFile) {
        // The same socket end serves as both the child's standard input and its standard output.
        posix_spawn_file_actions_adddup2(actions.Get(), talkEnds[1], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(actions.Get(), talkEnds[1], STDOUT_FILENO);
    } else if (outputFile->empty()) {
        posix_spawn_file_actions_addopen(actions.Get(), STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    } else {
        // O_TRUNC empties an earlier output; the mode 0666 is narrowed by the umask.
        posix_spawn_file_actions_addopen(actions.Get(), STDOUT_FILENO, outputFile->c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0666);
    }
    posix_spawn_file_actions_adddup2(actions.Get(), pipeEnds[1], STDERR_FILENO);
    std::vector<std::string> argv{"rpt"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (std::string& arg : argv)
        pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    const int failed =
        posix_spawn(&pid_, "/proc/self/exe", actions.Get(), nullptr, pointers.data(), environ);
    // The parent must close its copy of the write end, or reading standard error would never reach
    // end of file after the child exits.
    close(pipeEnds[1]);
    if (talkEnds[1] >= 0)
        close(talkEnds[1]);
    if (failed != 0) {
        close(pipeEnds[0]);
        if (talkEnds[0] >= 0)
            close(talkEnds[0]);
        // With pid_ at -1, the destructor never kills or waits on anything for a spawn that
        // failed.
        pid_ = -1;
        throw Exception("Cannot start a conversion: " + SystemTextInMessage(std::strerror(failed)));
    }
    errors_ = pipeEnds[0];
    talk_ = talkEnds[0];
}

ChildProcess::~ChildProcess() {
    if (errors_ >= 0)
        close(errors_);
    if (talk_ >= 0)
        close(talk_);
    // Killing and then waiting reaps the child, so no zombie process remains.
    if (pid_ > 0 && !ended_) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
}

bool ChildProcess::ReadErrors() {
    if (ended_)
        return true;
    char buffer[4096];
    // This read blocks when nothing is waiting, so callers read only after poll has reported the
    // descriptor.
    const ssize_t count = read(errors_, buffer, sizeof buffer);
    if (count > 0) {
        text_.append(buffer, static_cast<size_t>(count));
        return false;
    }
    // EINTR and EAGAIN mean the caller should try again later. End of file and any other error are
    // both taken as the end of the child.
    if (count < 0 && (errno == EINTR || errno == EAGAIN))
        return false;
    close(errors_);
    errors_ = -1;
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    ended_ = true;
    // A child ended by a signal reports 128 plus the signal number; for example, SIGSEGV (11)
    // gives 139.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

bool ChildProcess::Send(std::string_view bytes) {
    while (!bytes.empty() && talk_ >= 0) {
        // Not a signal that ends this process when the child has gone.
        const ssize_t sent = send(talk_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
    // The result is false when the socket was closed while bytes were still left to send.
    return bytes.empty();
}

void ChildProcess::EndInput() {
    // Shutting down only the write side gives the child end of input, while its replies can still
    // be read.
    if (talk_ >= 0)
        shutdown(talk_, SHUT_WR);
}

bool ChildProcess::ReadReplies(std::string& replies) {
    if (talk_ < 0)
        return false;
    char buffer[4096];
    // MSG_DONTWAIT keeps this read from blocking. EAGAIN or EWOULDBLOCK answers true, meaning more
    // may come later.
    const ssize_t count = recv(talk_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (count > 0) {
        replies.append(buffer, static_cast<size_t>(count));
        return true;
    }
    if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
        return true;
    // At end of input or on an error, the socket is closed and ReplyDescriptor becomes -1.
    close(talk_);
    talk_ = -1;
    return false;
}

} // namespace rpt::cli
