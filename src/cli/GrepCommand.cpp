// rpt grep: searches the texts of many reports at once, line by line as
// rpt text --layout lays them out. Copies of the tool, one per core, take
// the reports (long ones in runs of pages) one after another and lay them
// out into a temporary folder; starting a copy costs more than laying out a
// short report, so each copy serves the whole search. The lines are matched
// and printed here, report by report in the order given.
#include "base/Exceptions.h"
#include "cli/ChildProcess.h"
#include "cli/CliCommand.h"
#include "cli/GrepLayouts.h"
#include "cli/PageRangeArgument.h"
#include "cli/StopSignals.h"
#include "cli/TextMatcher.h"
#include "cli/UsageError.h"

#include <QTemporaryDir>

#include "base/Stream.h"
#include "base/TextCodec.h"
#include "reader/TFileHeader.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <fstream>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <thread>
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

// The pages of a report one copy lays out at a time: a long report is split
// so that every core takes part in searching it.
constexpr int32_t kPagesPerSearch = 200;

struct Search {
    size_t FileIndex = 0;
    std::string File;
    PageRange Pages;
    bool Done = false;
    std::optional<std::string> Failure;
};

// A copy of the tool laying reports out, with the searches it was asked for
// and has not answered yet, the first of them the one it works on.
struct LayoutCopy {
    std::unique_ptr<ChildProcess> Process;
    std::deque<size_t> Asked;
    std::string Replies;
    bool InputEnded = false;
};

// Searches a copy is asked for ahead of its answers, so it never waits for
// the next.
constexpr size_t kAskedAhead = 2;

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
            std::fprintf(out, "%s:%d:%.*s\n", search.File.c_str(), page,
                         static_cast<int>(text.size()), text.data());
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
                Search{f, file, total == 0 ? options.Pages : PageRange{options.Pages.First, last},
                       false, std::nullopt});
            continue;
        }
        for (int32_t first = options.Pages.First; first <= last; first += kPagesPerSearch)
            searches.push_back(Search{f, file,
                                      PageRange{first, std::min(last, first + kPagesPerSearch - 1)},
                                      false, std::nullopt});
    }
    return searches;
}

} // namespace

int RunGrep(std::span<const std::string_view> args, std::FILE* out) {
    if (!args.empty() && args[0] == kLayOutInto)
        return ServeLayouts(args, out);
    const GrepOptions options = ParseGrep(args);
    const TextMatcher matcher(options.Pattern, options.Syntax, options.IgnoreCase);
    // Made first, so that it goes last: the layout copies and the folder of
    // texts are gone before a signal that stopped the search ends the process.
    const StopSignals stop(out);
    QTemporaryDir temporary;
    if (!temporary.isValid())
        throw Exception("no temporary folder for the texts: " +
                        temporary.errorString().toStdString());
    const std::string folder = temporary.path().toStdString();

    std::vector<Search> searches = PlanSearches(options);
    std::deque<size_t> unasked;
    for (size_t i = 0; i < searches.size(); ++i)
        unasked.push_back(i);
    const size_t jobs = std::max(1u, std::thread::hardware_concurrency());
    std::vector<LayoutCopy> copies;
    std::optional<std::string> cannotStart;

    // A search is done once its copy answers (or ends): its layout, or the
    // reason it has none.
    auto finish = [&](size_t index, const std::optional<std::string>& crash) {
        Search& s = searches[index];
        s.Done = true;
        const std::string errors = LaidOutPath(folder, index, ".err");
        if (std::FILE* err = std::fopen(errors.c_str(), "rb")) {
            std::fclose(err);
            s.Failure = Reason(FileText(errors));
        } else if (std::FILE* laidOut =
                       std::fopen(LaidOutPath(folder, index, ".txt").c_str(), "rb")) {
            std::fclose(laidOut);
        } else {
            s.Failure = crash ? *crash : "could not be laid out";
        }
    };
    auto ask = [&](LayoutCopy& copy) {
        while (copy.Asked.size() < kAskedAhead && !unasked.empty() && !copy.InputEnded) {
            const size_t index = unasked.front();
            const Search& s = searches[index];
            if (!copy.Process->Send(LayoutRequest(index, RangeText(s.Pages), s.File)))
                return; // it has ended; what it was asked is settled when it is reaped
            unasked.pop_front();
            copy.Asked.push_back(index);
        }
        if (unasked.empty() && !copy.InputEnded) {
            copy.Process->EndInput();
            copy.InputEnded = true;
        }
    };
    auto takeAnswers = [&](LayoutCopy& copy) {
        for (size_t end; (end = copy.Replies.find('\n')) != std::string::npos;) {
            const std::string line = copy.Replies.substr(0, end);
            copy.Replies.erase(0, end + 1);
            if (!copy.Asked.empty() && line == std::to_string(copy.Asked.front())) {
                finish(copy.Asked.front(), std::nullopt);
                copy.Asked.pop_front();
            }
        }
    };
    // A copy that ended: the search it worked on fails with its reason, the
    // ones it had not begun go to another copy.
    auto reap = [&](LayoutCopy& copy) {
        while (copy.Process->ReadReplies(copy.Replies)) {
        }
        takeAnswers(copy);
        if (copy.Asked.empty())
            return;
        std::optional<std::string> crash;
        if (copy.Process->Status() != 0)
            crash = "not searched: " + Reason(copy.Process->Errors());
        finish(copy.Asked.front(), crash);
        copy.Asked.pop_front();
        unasked.insert(unasked.begin(), copy.Asked.begin(), copy.Asked.end());
        copy.Asked.clear();
    };

    size_t reported = 0;
    bool found = false, trouble = false, fileFailed = false;
    size_t fileCount = 0;
    while (reported < searches.size() && !stop.Stopped()) {
        while (!unasked.empty() && copies.size() < std::min(jobs, unasked.size()) && !cannotStart) {
            try {
                copies.push_back(LayoutCopy{
                    std::make_unique<ChildProcess>(
                        std::vector<std::string>{"grep", std::string(kLayOutInto), folder},
                        ChildProcess::Conversing{}),
                    {},
                    {},
                    false});
            } catch (const Exception& e) {
                cannotStart = e.Message();
            }
        }
        if (copies.empty()) {
            for (const size_t index : unasked)
                finish(index, cannotStart);
            unasked.clear();
        }
        for (LayoutCopy& copy : copies)
            ask(copy);

        std::vector<pollfd> waiting;
        for (const LayoutCopy& copy : copies) {
            waiting.push_back(pollfd{copy.Process->ReplyDescriptor(), POLLIN, 0});
            waiting.push_back(pollfd{copy.Process->ErrorDescriptor(), POLLIN, 0});
        }
        if (!waiting.empty())
            poll(waiting.data(), waiting.size(), 250);
        for (size_t i = 0; i < copies.size(); ++i) {
            LayoutCopy& copy = copies[i];
            if (waiting[2 * i].revents != 0) {
                copy.Process->ReadReplies(copy.Replies);
                takeAnswers(copy);
            }
            if (waiting[2 * i + 1].revents != 0)
                copy.Process->ReadErrors();
            if (copy.Process->Ended())
                reap(copy);
        }
        std::erase_if(copies, [](const LayoutCopy& copy) { return copy.Process->Ended(); });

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
            const bool fileEnds =
                reported == searches.size() || searches[reported].FileIndex != s.FileIndex;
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
