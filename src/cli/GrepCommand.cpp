// rpt grep: searches the texts of many reports at once, line by line as
// rpt text --layout lays them out. Each report is laid out by a copy of the
// tool of its own, as many at once as there are cores; the lines are matched
// and printed here, report by report in the order given.
#include "cli/ChildProcess.h"
#include "cli/CliCommand.h"
#include "cli/PageRangeArgument.h"
#include "cli/TextMatcher.h"
#include "cli/UsageError.h"
#include "platform/Exceptions.h"

#include <QTemporaryDir>

#include <algorithm>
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
    std::optional<std::string> Pages;
    int32_t FirstPage = 1;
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
            options.FirstPage = PageRangeArgument("grep", args[++i]).First;
            options.Pages = std::string(args[i]);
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

struct Search {
    std::string File;
    std::string LaidOut; // the file rpt text --layout wrote
    std::unique_ptr<ChildProcess> Process;
    bool Done = false;
    std::optional<std::string> Failure;
};

// Matches the laid-out pages of one report and prints what the options ask
// for; answers whether any line matched.
bool Report(const Search& search, const GrepOptions& options, const TextMatcher& matcher, std::FILE* out) {
    std::ifstream in(search.LaidOut, std::ios::binary);
    int32_t page = options.FirstPage;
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
    if (options.ListFiles) {
        if (count > 0)
            std::fprintf(out, "%s\n", search.File.c_str());
    } else if (options.Count) {
        std::fprintf(out, "%s:%zu\n", search.File.c_str(), count);
    }
    return count > 0;
}

} // namespace

int RunGrep(std::span<const std::string_view> args, std::FILE* out) {
    const GrepOptions options = ParseGrep(args);
    const TextMatcher matcher(options.Pattern, options.Syntax, options.IgnoreCase);
    QTemporaryDir folder;
    if (!folder.isValid())
        throw Exception("no temporary folder for the texts: " + folder.errorString().toStdString());

    std::vector<Search> searches(options.Files.size());
    for (size_t i = 0; i < searches.size(); ++i) {
        searches[i].File = options.Files[i];
        searches[i].LaidOut = folder.filePath(QString::number(i) + ".txt").toStdString();
    }
    const size_t jobs = std::max(1u, std::thread::hardware_concurrency());
    size_t next = 0, reported = 0, running = 0;
    bool found = false, trouble = false;
    while (reported < searches.size()) {
        while (next < searches.size() && running < jobs) {
            Search& s = searches[next++];
            std::vector<std::string> childArgs{"text", "--layout"};
            if (options.Pages) {
                childArgs.push_back("-p");
                childArgs.push_back(*options.Pages);
            }
            childArgs.push_back(s.File);
            try {
                s.Process = std::make_unique<ChildProcess>(childArgs, s.LaidOut);
                ++running;
            } catch (const Exception& e) {
                s.Failure = e.Message();
                s.Done = true;
            }
        }
        std::vector<pollfd> waiting;
        std::vector<Search*> waitingFor;
        for (Search& s : searches)
            if (s.Process && !s.Done) {
                waiting.push_back(pollfd{s.Process->ErrorDescriptor(), POLLIN, 0});
                waitingFor.push_back(&s);
            }
        if (!waiting.empty())
            poll(waiting.data(), waiting.size(), 250);
        for (size_t i = 0; i < waiting.size(); ++i) {
            Search& s = *waitingFor[i];
            if (waiting[i].revents != 0)
                s.Process->ReadErrors();
            if (s.Process->Ended()) {
                s.Done = true;
                --running;
                if (s.Process->Status() != 0)
                    s.Failure = Reason(s.Process->Errors());
            }
        }
        // Reports are printed in the order given, each once it is searched.
        while (reported < searches.size() && searches[reported].Done) {
            Search& s = searches[reported++];
            if (s.Failure) {
                std::fflush(out);
                std::fprintf(stderr, "rpt: grep: %s: %s\n", s.File.c_str(), s.Failure->c_str());
                trouble = true;
            } else {
                found = Report(s, options, matcher, out) || found;
            }
            std::remove(s.LaidOut.c_str());
            s.Process.reset();
        }
    }
    return trouble ? 2 : found ? 0 : 1;
}

} // namespace rpt::cli
