// rpt grep as a whole over an archive of text reports (fixture/TextArchive:
// 79 reports of 1 to 1,000 pages), of listing pages (200 texts a page) or of
// ledger pages (50 lines a page): the built tool is run as a user runs it,
// its copies included, and timed from start to exit.
//   pages/s        pages over the wall time of the run
//   pages/cpu-s    pages over the CPU time of the tool and its copies; on an
//                  idle machine of N cores the search takes about
//                  pages / (N * pages/cpu-s) seconds, so this figure holds on
//                  a machine shared with other work
// First arg: 0 listing pages, 1 ledger pages. Second: 0 a fixed string
// ignoring case and accents that is nowhere (every line is searched), 1 a
// basic expression found on a few lines.
#include "fixture/TextArchive.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

struct Archive {
    QTemporaryDir dir;
    std::vector<std::string> files;
    int pages = 0;
};

const Archive& TheArchive(rpt::fixture::ArchivePages kind) {
    auto write = [](rpt::fixture::ArchivePages pages) {
        auto a = std::make_unique<Archive>();
        a->pages = rpt::fixture::WriteTextArchive(a->dir.path().toStdString(), pages);
        for (const QString& name :
             QDir(a->dir.path()).entryList({"*.rpt"}, QDir::Files, QDir::Name))
            a->files.push_back(QDir(a->dir.path()).filePath(name).toStdString());
        return a;
    };
    static const auto listing = write(rpt::fixture::ArchivePages::Listing);
    static const auto ledger = write(rpt::fixture::ArchivePages::Ledger);
    return kind == rpt::fixture::ArchivePages::Listing ? *listing : *ledger;
}

double CpuSeconds(const rusage& usage) {
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the tool with its output thrown away; answers its exit status.
int Run(std::vector<std::string> args) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, RPT_EXE, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_GrepArchive(benchmark::State& state) {
    const Archive& archive = TheArchive(state.range(0) == 0 ? rpt::fixture::ArchivePages::Listing
                                                            : rpt::fixture::ArchivePages::Ledger);
    std::vector<std::string> args{"rpt", "grep", "-c"};
    if (state.range(1) == 0)
        args.insert(args.end(), {"-F", "-i", "no such words in any report"});
    else
        args.insert(args.end(), {"-i", "4242[0-9]"});
    args.insert(args.end(), archive.files.begin(), archive.files.end());
    const int expected = state.range(1) == 0 ? 1 : 0;

    double cpu = 0;
    for (auto _ : state) {
        rusage before{}, after{};
        getrusage(RUSAGE_CHILDREN, &before);
        if (Run(args) != expected) {
            state.SkipWithError("rpt grep did not answer as expected");
            return;
        }
        getrusage(RUSAGE_CHILDREN, &after);
        cpu += CpuSeconds(after) - CpuSeconds(before);
    }
    const double pages =
        static_cast<double>(archive.pages) * static_cast<double>(state.iterations());
    state.counters["pages"] = archive.pages;
    state.counters["pages/s"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
    state.counters["pages/cpu-s"] = cpu > 0 ? pages / cpu : 0;
}

} // namespace

BENCHMARK(BM_GrepArchive)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);
