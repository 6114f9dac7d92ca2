/*
 * Counts the reports and pages done, and draws one status line on standard error. Each draw starts
 * with a carriage return and an erase-to-end-of-line escape, so it replaces the last one. Say
 * clears the line, prints the message and redraws, so messages scroll above the line. Off a
 * terminal, only the messages are written.
 */
#include "cli/BatchProgress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace rpt::cli {

BatchProgress::BatchProgress(std::string command, size_t files, int64_t pages, bool onTerminal)
    : command_(std::move(command)), files_(files), pages_(pages), onTerminal_(onTerminal) {}

// Setting changed_ makes the next Show redraw without waiting for the 500 ms interval.
void BatchProgress::FileDone(int64_t pages) {
    ++filesDone_;
    pagesDone_ += pages;
    changed_ = true;
}

void BatchProgress::Say(const std::string& message) {
    Clear();
    std::fprintf(stderr, "%s\n", message.c_str());
    if (onTerminal_)
        Draw();
}

void BatchProgress::Show() {
    if (!onTerminal_)
        return;
    const auto now = std::chrono::steady_clock::now();
    // The clock and the time left tick over between reports too.
    if (!changed_ && drawn_ && now - lastDrawn_ < std::chrono::milliseconds(500))
        return;
    Draw();
}

void BatchProgress::Finish() {
    Clear();
}

// For example, "pdf" with 3/10 reports and 120/400 pages after 3 seconds gives a rate of 40 and
// llround(280 / 40) = 7, shown as "0:07 left". The rate part is left out until a page is done and
// time has passed, or when the first part filled the buffer.
std::string BatchProgress::Line(const std::string& command, size_t filesDone, size_t files,
                                int64_t pagesDone, int64_t pages, double seconds) {
    char text[160];
    int length = std::snprintf(text, sizeof text, "%s: %zu/%zu reports, %lld/%lld pages",
                               command.c_str(), filesDone, files, static_cast<long long>(pagesDone),
                               static_cast<long long>(pages));
    if (seconds > 0 && pagesDone > 0 && length > 0 && size_t(length) < sizeof text) {
        const double rate = pagesDone / seconds;
        // When more pages are done than the headers counted, the remaining count is clamped to 0.
        const long long left = std::llround(std::max<int64_t>(0, pages - pagesDone) / rate);
        std::snprintf(text + length, sizeof text - size_t(length),
                      ", %.1f pages/s, %lld:%02lld left", rate, left / 60, left % 60);
    }
    return text;
}

void BatchProgress::Draw() {
    const auto now = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - start_).count();
    std::fprintf(stderr, "\r\033[K%s",
                 Line(command_, filesDone_, files_, pagesDone_, pages_, seconds).c_str());
    std::fflush(stderr);
    drawn_ = true;
    changed_ = false;
    lastDrawn_ = now;
}

// The drawn_ test means nothing is written when no line was drawn, which is always the case off a
// terminal.
void BatchProgress::Clear() {
    if (!drawn_)
        return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    drawn_ = false;
}

} // namespace rpt::cli
