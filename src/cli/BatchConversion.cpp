/*
 * Runs pdf, render or text over many reports by starting one child copy of the program per report,
 * with no more than Jobs of them at once. ParseBatch separates the batch's own options from the
 * ones passed on to each child. Plan names each output, rejects reports that would write the same
 * file, makes the folder and marks reports whose output already exists. RunBatchConversion's loop
 * starts children, polls their standard error, collects the ones that have ended and updates
 * BatchProgress. When a child exits with status 2, no further children are started, and that
 * child's message is raised as a UsageError once the running ones end.
 */
#include "cli/BatchConversion.h"

#include "base/Convert.h"
#include "base/Exceptions.h"
#include "base/Stream.h"
#include "base/TextCodec.h"
#include "cli/BatchProgress.h"
#include "cli/ChildProcess.h"
#include "cli/UsageError.h"
#include "reader/TFileHeader.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace rpt::cli {

namespace {

namespace fs = std::filesystem;

// What the batch form needs to know of each command.
struct BatchCommand {
    // FindBatchCommand compares the command word against this name.
    std::string_view Name;
    // Options of the single-file form that take a value, so their values are
    // not taken for report files.
    std::vector<std::string_view> ValueOptions;
    // Appended to the report's name; render's pages add "-PAGE".
    std::string_view Suffix;
    // When true, the single-file form writes to standard output, and the batch sends that output
    // into the output file instead of passing the file as an argument.
    bool OutputOnStandardOutput;
    // When true, the output is a %d pattern, and the existing-output check looks for any
    // NAME-<digits> picture rather than one file.
    bool OnePicturePerPage;
};

const BatchCommand kBatchCommands[] = {
    {"pdf", {"-p", "--pages"}, ".pdf", false, false},
    {"render",
     {"-p", "--pages", "-z", "--zoom", "-r", "--dpi", "--rulers", "--shadow", "--grid", "--margin",
      "--margin-method", "--box", "--size"},
     ".png",
     false,
     true},
    {"text", {"-p", "--pages"}, ".txt", true, false},
};

// This is a linear search that returns nullptr for any other name. RunBatchConversion dereferences
// the result without a check, so IsBatchConversion has to have answered true first.
const BatchCommand* FindBatchCommand(std::string_view name) {
    for (const BatchCommand& command : kBatchCommands)
        if (command.Name == name)
            return &command;
    return nullptr;
}

struct BatchArguments {
    std::string Folder;
    // 0 means -j was not given; ParseBatch replaces it before returning.
    int Jobs = 0;
    bool Overwrite = false;
    std::vector<std::string> PassedOn; // options for every single-file command
    std::vector<std::string> Reports;
};

// For example, "-o out -z 2 a.rpt" given to render yields Folder "out", PassedOn {"-z", "2"} and
// Reports {"a.rpt"}. Because value() advances i, an option's value is consumed there even when it
// starts with "-", so it is never read as a flag or a report.
BatchArguments ParseBatch(const BatchCommand& command, std::span<const std::string_view> args) {
    const std::string name(command.Name);
    BatchArguments batch;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        auto value = [&]() -> std::string_view {
            // A value option that comes last on the line has nothing to take, which is a usage
            // error.
            if (i + 1 >= args.size())
                throw UsageError(name + ": " + std::string(arg) + " needs a value");
            return args[++i];
        };
        if (arg == "-o" || arg == "--output-dir") {
            batch.Folder = std::string(value());
        } else if (arg == "-j" || arg == "--jobs") {
            const std::string_view text = value();
            const std::optional<int32_t> jobs = TryStrToInt(text);
            if (!jobs || *jobs < 1 || *jobs > 256)
                throw UsageError(name + ": '" + std::string(text) +
                                 "' is not a valid value for -j (1 to 256)");
            batch.Jobs = *jobs;
        } else if (arg == "--overwrite") {
            batch.Overwrite = true;
        } else if (std::find(command.ValueOptions.begin(), command.ValueOptions.end(), arg) !=
                   command.ValueOptions.end()) {
            batch.PassedOn.emplace_back(arg);
            batch.PassedOn.emplace_back(value());
        } else if (arg.size() > 1 && arg[0] == '-') {
            // The single-file command judges its own flags.
            batch.PassedOn.emplace_back(arg);
        } else {
            batch.Reports.emplace_back(arg);
        }
    }
    // These checks run only after the loop, so the order of options and reports does not matter.
    if (batch.Folder.empty())
        throw UsageError(name + ": -o needs a folder");
    if (batch.Reports.empty())
        throw UsageError(name + ": -o needs at least one report FILE");
    if (batch.Jobs == 0)
        batch.Jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return batch;
}

// One report of the batch and what becomes of it.
struct Conversion {
    std::string Report;
    std::string Output; // the file written, or render's pattern with %d
    std::string Stem;   // FOLDER/NAME, the same for every page of render
    int64_t Pages = 0;  // from the header; 0 when it cannot be read
    std::optional<std::string> Failure;
};

// The stem drops the folder and only the last extension: "dir/a.b.rpt" becomes "a.b".
std::string ReportName(const std::string& report) {
    return fs::path(report).stem().string();
}

int64_t HeaderPages(const std::string& report) {
    try {
        TFileStream stream(report);
        // A negative header count is clamped to 0. Since any read failure also gives 0, a bad
        // header only affects the progress totals.
        return std::max<int64_t>(0, TFileHeader::Read(stream).TotalPages);
    } catch (const std::exception&) {
        return 0; // the conversion itself says what is wrong
    }
}

// Pictures an earlier render of the report left: NAME-<digits>.png.
std::optional<std::string> ExistingPicture(const std::string& folder, const std::string& name,
                                           std::string_view suffix) {
    std::error_code error;
    // With the error_code form, a folder that cannot be read yields no entries instead of
    // throwing.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string file = entry.path().filename().string();
        // The length test requires at least one character between "NAME-" and the suffix. With
        // name "a" and ".png", "a-12.png" passes with digits "12", "a-.png" is skipped by length
        // (6 <= 6), and "a-b.png" fails the digit test.
        if (file.size() <= name.size() + 1 + suffix.size() || !file.starts_with(name + "-") ||
            !file.ends_with(suffix))
            continue;
        const std::string_view digits = std::string_view(file).substr(
            name.size() + 1, file.size() - name.size() - 1 - suffix.size());
        if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return entry.path().string();
    }
    return std::nullopt;
}

// render's output pattern takes "%d" for the page and "%%" for a "%".
std::string PagePattern(const std::string& stem) {
    // For example, the stem "out/50%" becomes "out/50%%", to which Plan then appends "-%d.png".
    std::string pattern;
    for (char c : stem)
        pattern += c == '%' ? std::string("%%") : std::string(1, c);
    return pattern;
}

// text --json writes JSON, which is named so.
std::string OutputSuffix(const BatchCommand& command, const BatchArguments& batch) {
    // Only the exact token "--json" among the passed-on options switches the suffix.
    if (command.Name == "text" &&
        std::find(batch.PassedOn.begin(), batch.PassedOn.end(), "--json") != batch.PassedOn.end())
        return ".json";
    return std::string(command.Suffix);
}

// The first pass only names outputs and checks for collisions; the folder is made after it, so a
// rejected command line leaves nothing on disk. The second pass reads page counts and checks for
// existing outputs.
std::vector<Conversion> Plan(const BatchCommand& command, const BatchArguments& batch) {
    const std::string suffix = OutputSuffix(command, batch);
    std::vector<Conversion> plan;
    // This maps each stem to the report that claimed it first. For example, "x/a.rpt" and
    // "y/a.rpt" both give FOLDER/a, so the second one throws. The pointers refer into
    // batch.Reports, which outlives this map.
    std::map<std::string, const std::string*> claimed;
    for (const std::string& report : batch.Reports) {
        Conversion c;
        c.Report = report;
        const std::string name = ReportName(report);
        c.Stem = (fs::path(batch.Folder) / name).string();
        c.Output =
            command.OnePicturePerPage ? PagePattern(c.Stem) + "-%d" + suffix : c.Stem + suffix;
        const auto [at, fresh] = claimed.emplace(c.Stem, &report);
        if (!fresh)
            throw UsageError(std::string(command.Name) + ": \"" + *at->second + "\" and \"" +
                             report + "\" would both write \"" + c.Stem + suffix + "\"");
        plan.push_back(std::move(c));
    }
    std::error_code error;
    // The error from create_directories does not decide anything by itself: a folder that already
    // existed is fine, and is_directory makes the decision. The error's text is only added to the
    // message.
    fs::create_directories(batch.Folder, error);
    if (!fs::is_directory(batch.Folder))
        throw Exception("Cannot make the folder \"" + SystemTextInMessage(batch.Folder) + "\"" +
                        (error ? ": " + SystemTextInMessage(error.message()) : std::string()));
    for (Conversion& c : plan) {
        c.Pages = HeaderPages(c.Report);
        if (batch.Overwrite)
            continue;
        // A report found here with existing output is counted as failed, and RunBatchConversion
        // never starts a child for it.
        const std::optional<std::string> existing =
            command.OnePicturePerPage ? ExistingPicture(batch.Folder, ReportName(c.Report), suffix)
            : fs::exists(c.Output)    ? std::optional<std::string>(c.Output)
                                      : std::nullopt;
        if (existing)
            c.Failure = "\"" + *existing + "\" exists; --overwrite replaces it";
    }
    return plan;
}

// For pdf, this gives e.g. {"pdf", "-p", "2", "a.rpt", "out/a.pdf"}. text leaves out the output
// because ChildProcess receives it as the standard output file instead.
std::vector<std::string> SingleFileArguments(const BatchCommand& command,
                                             const BatchArguments& batch, const Conversion& c) {
    std::vector<std::string> args{std::string(command.Name)};
    args.insert(args.end(), batch.PassedOn.begin(), batch.PassedOn.end());
    // "--" would be read as a file by the single-file forms: a report whose
    // name starts with "-" is named by a path instead.
    args.push_back(c.Report.starts_with("-") ? "./" + c.Report : c.Report);
    if (!command.OutputOnStandardOutput)
        args.push_back(c.Output);
    return args;
}

// The single-file command's messages without its "rpt: " prefix and hint.
std::string Reason(const std::string& errors) {
    // Splits the text at newlines, drops the prefix and the help hint, and joins what remains with
    // "; ". For example, "rpt: text: bad\nTry 'rpt --help'...\n" gives "text: bad". Empty text
    // gives "failed".
    std::string reason;
    size_t from = 0;
    while (from < errors.size()) {
        size_t end = errors.find('\n', from);
        if (end == std::string::npos)
            end = errors.size();
        std::string line = errors.substr(from, end - from);
        from = end + 1;
        if (line.starts_with("rpt: "))
            line.erase(0, 5);
        if (line.empty() || line.starts_with("Try 'rpt --help'"))
            continue;
        reason += (reason.empty() ? "" : "; ") + line;
    }
    return reason.empty() ? "failed" : reason;
}

struct Running {
    // An index into plan, which stays valid because plan is never resized while children run.
    size_t Index;
    std::unique_ptr<ChildProcess> Process;
};

} // namespace

// Any argument equal to -o or --output-dir counts, wherever it stands.
bool IsBatchConversion(std::string_view command, std::span<const std::string_view> args) {
    if (!FindBatchCommand(command))
        return false;
    return std::any_of(args.begin(), args.end(),
                       [](std::string_view arg) { return arg == "-o" || arg == "--output-dir"; });
}

int RunBatchConversion(std::string_view commandName, std::span<const std::string_view> args) {
    const BatchCommand& command = *FindBatchCommand(commandName);
    const std::string name(command.Name);
    const BatchArguments batch = ParseBatch(command, args);
    std::vector<Conversion> plan = Plan(command, batch);

    // Sums the header page counts, which become the progress line's page total.
    int64_t totalPages = 0;
    for (const Conversion& c : plan)
        totalPages += c.Pages;
    BatchProgress progress(name, plan.size(), totalPages, isatty(STDERR_FILENO) == 1);
    size_t failed = 0;
    std::optional<std::string> usageProblem;
    // Each conversion passes through this exactly once, either when it is skipped, when its child
    // fails to start, or when its child ends.
    auto finished = [&](const Conversion& c) {
        if (c.Failure) {
            ++failed;
            progress.Say("rpt: " + name + ": " + c.Report + ": " + *c.Failure);
        }
        progress.FileDone(c.Pages);
    };

    std::vector<Running> running;
    size_t next = 0;
    while (next < plan.size() || !running.empty()) {
        // Fills free slots up to Jobs. Conversions already marked as failed are reported at once
        // without using a slot.
        while (!usageProblem && next < plan.size() &&
               running.size() < static_cast<size_t>(batch.Jobs)) {
            Conversion& c = plan[next];
            const size_t index = next++;
            if (c.Failure) {
                finished(c);
                continue;
            }
            try {
                // An empty output file makes ChildProcess discard the child's standard output; pdf
                // and render write their own files.
                running.push_back(
                    Running{index, std::make_unique<ChildProcess>(
                                       SingleFileArguments(command, batch, c),
                                       command.OutputOnStandardOutput ? c.Output : std::string())});
            } catch (const Exception& e) {
                c.Failure = e.Message();
                finished(c);
            }
        }
        // Once a usage problem is known, the remaining reports are passed over unstarted, and the
        // loop waits only for the running children.
        if (usageProblem && next < plan.size())
            next = plan.size(); // nothing more is started
        if (running.empty())
            continue;
        std::vector<pollfd> waiting;
        for (const Running& r : running)
            waiting.push_back(pollfd{r.Process->ErrorDescriptor(), POLLIN, 0});
        // The 250 ms timeout lets Show redraw the clock even when no child writes. The result of
        // poll is not used; each entry's revents is checked instead.
        poll(waiting.data(), waiting.size(), 250);
        for (size_t i = 0; i < waiting.size(); ++i)
            if (waiting[i].revents != 0)
                running[i].Process->ReadErrors();
        for (auto r = running.begin(); r != running.end();) {
            if (!r->Process->Ended()) {
                ++r;
                continue;
            }
            Conversion& c = plan[r->Index];
            const int status = r->Process->Status();
            if (status != 0 && command.OutputOnStandardOutput)
                std::remove(c.Output.c_str()); // a text cut short would pass for the whole
            // Every child gets the same passed-on options, so only the first status-2 message is
            // kept. That conversion is not counted as failed.
            if (status == 2) {
                if (!usageProblem)
                    usageProblem = Reason(r->Process->Errors());
            } else if (status != 0) {
                c.Failure = Reason(r->Process->Errors());
            }
            finished(c);
            r = running.erase(r);
        }
        // Show redraws immediately when finished() ran in this round, and otherwise at most every
        // 500 ms.
        progress.Show();
    }
    progress.Finish();
    // This is raised after Finish has cleared the line, in place of the failure count.
    if (usageProblem)
        throw UsageError(*usageProblem);
    if (failed > 0) {
        std::fprintf(stderr, "rpt: %s: %zu of %zu reports failed\n", name.c_str(), failed,
                     plan.size());
        return 1;
    }
    return 0;
}

} // namespace rpt::cli
