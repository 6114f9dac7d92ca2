// rpt grep: searches the texts of many reports at once, line by line as
// rpt text --layout lays them out. Copies of the tool, one per core, lay the
// reports out a share at a time into a temporary folder (starting a process
// costs more than laying out a short report, so each takes several); the
// lines are matched and printed here, report by report in the order given.
#include "cli/ChildProcess.h"
#include "cli/CliCommand.h"
#include "cli/PageRangeArgument.h"
#include "cli/TextMatcher.h"
#include "cli/UsageError.h"
#include "platform/Exceptions.h"

#include <QTemporaryDir>

#include "platform/Stream.h"
#include "platform/TextCodec.h"
#include "reader/TFileHeader.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace rpt::cli {

namespace {

struct GrepOptions {
    PatternSyntax Syntax = PatternSyntax::Basic;
    bool IgnoreCase = false;
    bool ListFiles = false;
    bool Count = false;
    PageRange Pages{1, 0};
    std::string Pattern;
    std::vector<std::string> Files;
};

GrepOptions ParseGrep(std::span<const std::string_view> args) {
    GrepOptions options;
    std::vector<std::string_view> positional;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            positional.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-p" || arg == "--pages") {
            if (i + 1 >= args.size())
                throw UsageError("grep: " + std::string(arg) + " needs a value");
            options.Pages = PageRangeArgument("grep", args[++i]);
        } else if (arg == "-i" || arg == "--ignore-case") {
            options.IgnoreCase = true;
        } else if (arg == "-F" || arg == "--fixed-strings") {
            options.Syntax = PatternSyntax::Fixed;
        } else if (arg == "-E" || arg == "--extended-regexp") {
            options.Syntax = PatternSyntax::Extended;
        } else if (arg == "-l" || arg == "--files-with-matches") {
            options.ListFiles = true;
        } else if (arg == "-c" || arg == "--count") {
            options.Count = true;
        } else {
            throw UsageError("grep: unknown option '" + std::string(arg) + "'");
        }
    }
    if (positional.size() < 2)
        throw UsageError("grep: expects a PATTERN and at least one FILE");
    options.Pattern = std::string(positional[0]);
    for (size_t i = 1; i < positional.size(); ++i)
        options.Files.emplace_back(positional[i]);
    return options;
}

// The first line of a child's standard error, without the tool's prefix.
std::string Reason(const std::string& errors) {
    std::string line = errors.substr(0, errors.find('\n'));
    if (line.starts_with("rpt: "))
        line.erase(0, 5);
    return line.empty() ? "cannot be read" : line;
}

// The option that makes the tool a layout copy of a search:
//   rpt grep --lay-out-into DIR FIRST RANGE FILE [RANGE FILE]...
// lays the pages RANGE of each report out into DIR/N.txt, N counted from
// FIRST; while one is laid out its errors go to DIR/N.err, removed when it
// succeeds. RANGE "none" stands for a range past the report's last page,
// which has no lines.
constexpr std::string_view kLayOutInto = "--lay-out-into";

std::string LaidOutPath(const std::string& folder, size_t index, const char* extension) {
    return folder + "/" + std::to_string(index) + extension;
}

// Runs `rpt text --layout` on one report into `out`, its messages on the
// standard error, which the caller points at the report's error file.
int LayOutOne(std::string_view file, std::string_view pages, std::FILE* out) {
    const std::string_view args[] = {"--layout", "-p", pages, file};
    try {
        return RunText(args, out);
    } catch (const Exception& e) {
        std::fprintf(stderr, "rpt: %s\n", Windows1252ToUtf8(e.Message()).c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rpt: %s\n", e.what());
    }
    return 1;
}

int LayOutShare(std::span<const std::string_view> args) {
    if (args.size() < 3)
        throw UsageError("grep: " + std::string(kLayOutInto) + " needs a folder and a number");
    const std::string folder(args[1]);
    size_t index = static_cast<size_t>(std::stoul(std::string(args[2])));
    for (size_t i = 4; i < args.size(); i += 2, ++index) {
        const std::string errors = LaidOutPath(folder, index, ".err");
        std::FILE* out = std::fopen(LaidOutPath(folder, index, ".txt").c_str(), "wb");
        std::FILE* err = std::fopen(errors.c_str(), "wb");
        if (!out || !err) {
            if (out)
                std::fclose(out);
            if (err)
                std::fclose(err);
            continue; // the search reports a report it finds no layout of
        }
        std::fflush(stderr);
        const int saved = dup(STDERR_FILENO);
        dup2(fileno(err), STDERR_FILENO);
        const int status = args[i - 1] == "none" ? 0 : LayOutOne(args[i], args[i - 1], out);
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
        const bool written = std::fclose(out) == 0;
        if (status == 0 && written)
            std::remove(errors.c_str());
        else if (status == 0)
            std::fputs("rpt: the layout could not be written\n", err);
        else if (std::ftell(err) == 0)
            std::fputs("rpt: cannot be read\n", err);
        std::fclose(err);
    }
    return 0;
}

// The pages of a report one copy lays out: a long report is split so that
// every core takes part in searching it.
constexpr int32_t kPagesPerSearch = 500;

struct Search {
    size_t FileIndex = 0;
    std::string File;
    PageRange Pages;
    bool Done = false;
    std::optional<std::string> Failure;
};

// A share of the reports and the copy of the tool laying them out.
struct Share {
    size_t Begin = 0, End = 0;
    std::unique_ptr<ChildProcess> Process;
};

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Matches the laid-out pages of one report and prints what the options ask
// for; answers whether any line matched.
size_t Report(const Search& search, const std::string& laidOut, const GrepOptions& options,
              const TextMatcher& matcher, std::FILE* out) {
    std::ifstream in(laidOut, std::ios::binary);
    int32_t page = search.Pages.First;
    size_t count = 0;
    for (std::string line; std::getline(in, line);) {
        size_t start = 0;
        while (start < line.size() && line[start] == '\f') {
            ++page; // a page ends with a form feed, the next begins after it
            ++start;
        }
        if (start == line.size() && (start > 0 || in.eof()))
            continue;
        const std::string_view text = std::string_view(line).substr(start);
        if (!matcher.Matches(text))
            continue;
        ++count;
        if (options.ListFiles)
            break;
        if (!options.Count)
            std::fprintf(out, "%s:%d:%.*s\n", search.File.c_str(), page, static_cast<int>(text.size()),
                         text.data());
    }
    return count;
}

// The number of pages the report's header gives; 0 when it cannot be read
// (laying it out then says what is wrong).
int32_t HeaderPages(const std::string& report) {
    try {
        TFileStream stream(report);
        return std::max<int32_t>(0, TFileHeader::Read(stream).TotalPages);
    } catch (const std::exception&) {
        return 0;
    }
}

// The range as rpt text takes it; 65535 is the highest page number it knows.
std::string RangeText(const PageRange& pages) {
    if (pages.First == 0)
        return "none";
    if (pages.First == 1 && pages.Last == 0)
        return "all";
    return std::to_string(pages.First) + "-" + std::to_string(pages.Last == 0 ? 65535 : pages.Last);
}

// The searches of the reports: each report whole, or in runs of pages.
std::vector<Search> PlanSearches(const GrepOptions& options) {
    std::vector<Search> searches;
    for (size_t f = 0; f < options.Files.size(); ++f) {
        const std::string& file = options.Files[f];
        const int32_t total = HeaderPages(file);
        const int32_t last = options.Pages.Last == 0 ? total : std::min(options.Pages.Last, total);
        if (total > 0 && options.Pages.First > total) {
            searches.push_back(Search{f, file, PageRange{0, 0}, false, std::nullopt});
            continue;
        }
        // Within the pages the header gives: rpt text answers a page past
        // the chain with the last one.
        if (total == 0 || last - options.Pages.First < kPagesPerSearch) {
            searches.push_back(
                Search{f, file, total == 0 ? options.Pages : PageRange{options.Pages.First, last}, false, std::nullopt});
            continue;
        }
        for (int32_t first = options.Pages.First; first <= last; first += kPagesPerSearch)
            searches.push_back(Search{f, file, PageRange{first, std::min(last, first + kPagesPerSearch - 1)}, false,
                                      std::nullopt});
    }
    return searches;
}

} // namespace

int RunGrep(std::span<const std::string_view> args, std::FILE* out) {
    if (!args.empty() && args[0] == kLayOutInto)
        return LayOutShare(args);
    const GrepOptions options = ParseGrep(args);
    const TextMatcher matcher(options.Pattern, options.Syntax, options.IgnoreCase);
    QTemporaryDir temporary;
    if (!temporary.isValid())
        throw Exception("no temporary folder for the texts: " + temporary.errorString().toStdString());
    const std::string folder = temporary.path().toStdString();

    std::vector<Search> searches = PlanSearches(options);
    // Shares small enough that the copies finish close together, large
    // enough that starting them costs little.
    const size_t jobs = std::max(1u, std::thread::hardware_concurrency());
    const size_t shareSize = std::clamp<size_t>(searches.size() / (jobs * 4), 1, 64);
    std::vector<Share> shares;
    for (size_t begin = 0; begin < searches.size(); begin += shareSize)
        shares.push_back(Share{begin, std::min(begin + shareSize, searches.size()), nullptr});

    size_t nextShare = 0, reported = 0, running = 0;
    bool found = false, trouble = false, fileFailed = false;
    size_t fileCount = 0;
    auto finish = [&](Share& share, const std::optional<std::string>& crash) {
        for (size_t i = share.Begin; i < share.End; ++i) {
            Search& s = searches[i];
            s.Done = true;
            const std::string errors = LaidOutPath(folder, i, ".err");
            if (std::FILE* err = std::fopen(errors.c_str(), "rb")) {
                std::fclose(err);
                s.Failure = Reason(FileText(errors));
            } else if (std::FILE* laidOut = std::fopen(LaidOutPath(folder, i, ".txt").c_str(), "rb")) {
                std::fclose(laidOut);
            } else {
                s.Failure = crash ? *crash : "could not be laid out";
            }
        }
        share.Process.reset();
    };
    while (reported < searches.size()) {
        while (nextShare < shares.size() && running < jobs) {
            Share& share = shares[nextShare++];
            std::vector<std::string> childArgs{"grep", std::string(kLayOutInto), folder,
                                               std::to_string(share.Begin)};
            for (size_t i = share.Begin; i < share.End; ++i) {
                childArgs.push_back(RangeText(searches[i].Pages));
                childArgs.push_back(searches[i].File);
            }
            try {
                share.Process = std::make_unique<ChildProcess>(childArgs, std::string());
                ++running;
            } catch (const Exception& e) {
                finish(share, e.Message());
            }
        }
        std::vector<pollfd> waiting;
        std::vector<Share*> waitingFor;
        for (Share& share : shares)
            if (share.Process) {
                waiting.push_back(pollfd{share.Process->ErrorDescriptor(), POLLIN, 0});
                waitingFor.push_back(&share);
            }
        if (!waiting.empty())
            poll(waiting.data(), waiting.size(), 250);
        for (size_t i = 0; i < waiting.size(); ++i) {
            Share& share = *waitingFor[i];
            if (waiting[i].revents != 0)
                share.Process->ReadErrors();
            if (share.Process->Ended()) {
                --running;
                std::optional<std::string> crash;
                if (share.Process->Status() != 0)
                    crash = "not searched: " + Reason(share.Process->Errors());
                finish(share, crash);
            }
        }
        // Reports are printed in the order given, each once it is laid out;
        // a report's count or name once its last run of pages is searched,
        // its trouble once.
        while (reported < searches.size() && searches[reported].Done) {
            const size_t index = reported++;
            const Search& s = searches[index];
            const std::string laidOut = LaidOutPath(folder, index, ".txt");
            if (s.Failure) {
                if (!fileFailed) {
                    std::fflush(out);
                    std::fprintf(stderr, "rpt: grep: %s: %s\n", s.File.c_str(), s.Failure->c_str());
                }
                fileFailed = true;
                trouble = true;
            } else if (!(options.ListFiles && fileCount > 0)) {
                fileCount += Report(s, laidOut, options, matcher, out);
            }
            std::remove(laidOut.c_str());
            std::remove(LaidOutPath(folder, index, ".err").c_str());
            const bool fileEnds = reported == searches.size() || searches[reported].FileIndex != s.FileIndex;
            if (!fileEnds)
                continue;
            if (!fileFailed) {
                if (options.ListFiles && fileCount > 0)
                    std::fprintf(out, "%s\n", s.File.c_str());
                else if (options.Count && !options.ListFiles)
                    std::fprintf(out, "%s:%zu\n", s.File.c_str(), fileCount);
            }
            found = found || fileCount > 0;
            fileCount = 0;
            fileFailed = false;
        }
    }
    return trouble ? 2 : found ? 0 : 1;
}

} // namespace rpt::cli
