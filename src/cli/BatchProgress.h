#pragma once
// The progress line of a batch conversion on a terminal: reports and pages
// done, pages per second and the time left, redrawn in place on standard
// error. Off a terminal it shows nothing; messages go out either way.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace rpt::cli {

class BatchProgress {
public:
    BatchProgress(std::string command, size_t files, int64_t pages, bool onTerminal);

    void FileDone(int64_t pages);
    // Writes a message line on standard error, above the progress line.
    void Say(const std::string& message);
    // Redraws the progress line when a report has ended since, else at most
    // twice a second.
    void Show();
    // Clears the progress line.
    void Finish();

    // "pdf: 3/10 reports, 120/400 pages, 40.0 pages/s, 0:07 left"
    static std::string Line(const std::string& command, size_t filesDone, size_t files,
                            int64_t pagesDone, int64_t pages, double seconds);

private:
    void Draw();
    void Clear();

    std::string command_;
    size_t files_;
    int64_t pages_;
    bool onTerminal_;
    size_t filesDone_ = 0;
    int64_t pagesDone_ = 0;
    bool drawn_ = false;
    bool changed_ = false;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastDrawn_{};
};

} // namespace rpt::cli
