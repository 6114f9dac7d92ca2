// The rpt tool: looks into report files from the command line.
#include "base/Exceptions.h"
#include "base/TextCodec.h"
#include "base/UserInterface.h"
#include "cli/BatchConversion.h"
#include "cli/CliCommand.h"
#include "cli/UsageError.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rpt::cli {

namespace {

// The batch form's part of the help of pdf, render and text.
#define RPT_BATCH_HELP(OUTPUT)                                                                     \
    "\n"                                                                                           \
    "With -o DIR every FILE is converted into DIR (made when missing), as\n"                       \
    "  " OUTPUT "\n"                                                                               \
    "NAME being the report's file name without its extension.\n"                                   \
    "  -o, --output-dir DIR   the folder for the outputs\n"                                        \
    "  -j, --jobs N           conversions at once (default: the number of cores)\n"                \
    "  --overwrite            let outputs replace existing files (without it such a\n"             \
    "                         report fails and the others go on)\n"                                \
    "On a terminal a progress line shows reports and pages done, pages per second\n"               \
    "and the time left. A report that fails is named with its reason and the\n"                    \
    "others go on; two reports that would write the same file stop the command\n"                  \
    "before it starts. The exit status is 1 when any report failed.\n"

// The table Run looks commands up in and the overview lists, in this order. Each entry holds the
// name, a one-line summary, the full help text and the function that runs it.
constexpr CliCommand kCommands[] = {
    {"info", "show the header and the page chain of a report file",
     "Usage: rpt info [--json] FILE\n"
     "\n"
     "Shows the header of the report file and every page record of its chain,\n"
     "values as the file stores them.\n"
     "\n"
     "  --json   write one JSON object instead of aligned lines\n",
     RunInfo},
    {"dump", "list the page commands of a report file",
     "Usage: rpt dump [--page N] FILE\n"
     "\n"
     "Lists every command of every page in file order, one line each: file\n"
     "offset, command code, command name and its operands (texts after macro\n"
     "expansion, embedded graphics as kind and size).\n"
     "\n"
     "  --page N   list only page N\n",
     RunDump},
    {"render", "draw pages as the viewer shows them, to PNG, PPM, BMP or JPEG",
     "Usage: rpt render [OPTIONS] FILE OUTPUT\n"
     "       rpt render -o DIR [-j N] [--overwrite] [OPTIONS] FILE...\n"
     "\n"
     "Plays pages through the preview exactly as the viewer shows them and\n"
     "writes each page bitmap (margin frame, shadow and rulers included) to a\n"
     "picture whose format OUTPUT's extension chooses: .png, .ppm or .pnm,\n"
     ".bmp, .jpg or .jpeg. Needs no display.\n"
     "\n"
     "  -p, --pages RANGE        N, A-B or all (default 1); with more than one\n"
     "                           page OUTPUT must hold %d, the page number\n"
     "                           (%% stands for a %)\n"
     "  -z, --zoom Z             a percentage 10..200, or width or page (default 100)\n"
     "  -r, --dpi N              the screen resolution to take (default 96)\n"
     "  --rulers KIND            none, in, cm, hin, vin, hcm or vcm (default none)\n"
     "  --shadow PX              drop shadow depth (default 0)\n"
     "  --grid H[,V]             grid spacing in inches (default none)\n"
     "  --margin PERCENT         margin around the page (default 2.5)\n"
     "  --margin-method M        fixed or scaled (default fixed)\n"
     "  --mono                   a one-bit page bitmap\n"
     "  --box WxH                the scroll box for the fitting zooms (default 608x364)\n"
     "  --size N                 a thumbnail: the page alone, without frame,\n"
     "                           scaled to fit into N x N pixels (1..2048); not\n"
     "                           with the options above but -p and --mono\n" RPT_BATCH_HELP(
         "NAME-PAGE.png"),
     RunRender},
    {"text", "list the texts each page draws",
     "Usage: rpt text [-p RANGE] [--layout | --json] FILE\n"
     "       rpt text -o DIR [-j N] [--overwrite] [-p RANGE] FILE...\n"
     "\n"
     "Writes the texts each page draws, in playback order, one text operation a\n"
     "line, after macro expansion and with formatting codes removed, in UTF-8;\n"
     "every page ends with a form feed.\n"
     "\n"
     "  -p, --pages RANGE   N, A-B or all (default all)\n"
     "  --layout            lines as they lie on the page: texts whose baselines\n"
     "                      are within half a line share a line, left to right,\n"
     "                      each at the column of its left edge\n"
     "  --json              the texts with their places: an array of pages, each\n"
     "                      an array of {page, x, y, width, height, baseline,\n"
     "                      font, size, text}, lengths in inches, size in points\n" RPT_BATCH_HELP(
         "NAME.txt (NAME.json with --json)"),
     RunText},
    {"grep", "search the texts of many reports",
     "Usage: rpt grep [-i] [-F | -E] [-l | -c] [-p RANGE] PATTERN FILE...\n"
     "\n"
     "Searches the pages of the reports line by line, the lines as rpt text\n"
     "--layout gives them, and writes each matching line as FILE:PAGE:LINE.\n"
     "Reports are searched several at once, one for each core, a long report\n"
     "in runs of 200 pages. A report that cannot be read is reported on\n"
     "standard error and the search goes on.\n"
     "Exit status: 0 a line matched, 1 none did, 2 trouble (an unreadable\n"
     "report or a wrong pattern).\n"
     "\n"
     "  -i, --ignore-case        ignore case and accents (\"sao paulo\" finds\n"
     "                           \"S\xC3\xA3o Paulo\")\n"
     "  -F, --fixed-strings      PATTERN is plain text\n"
     "  -E, --extended-regexp    PATTERN is an extended regular expression\n"
     "                           (default: a basic one, as grep)\n"
     "  -l, --files-with-matches only the names of the reports that match\n"
     "  -c, --count              FILE:COUNT, the matching lines of each report\n"
     "  -p, --pages RANGE        N, A-B or all (default all)\n",
     RunGrep},
    {"printers", "list the installed printers",
     "Usage: rpt printers\n"
     "\n"
     "Lists the printers of the CUPS scheduler (CUPS_SERVER names another one)\n"
     "as \"DEVICE on PORT\", the default one marked, each with its driver, paper\n"
     "sources and their bin numbers, duplex and collation support and the\n"
     "largest copy count.\n",
     RunPrinters},
    {"print", "print report files on a printer",
     "Usage: rpt print [--printer NAME] [-p PAGES] [--copies N] [--overwrite]\n"
     "                 [--wait SECONDS] FILE...\n"
     "\n"
     "Prints each report file as its own job on the default printer or on the\n"
     "named one (the display name, the device name, or any part of the display\n"
     "name), and waits until the printer has printed it. The report's own\n"
     "settings (copies, collation, duplex, paper, bin, print file) apply; paper\n"
     "the printer lacks is replaced by its nearest own, as standard error says.\n"
     "A job the printer cancels, aborts or stops is an error with its reason.\n"
     "\n"
     "  --printer NAME   print on this printer\n"
     "  -p PAGES         a page selection: 3, 2-4, 1,3,5-, odd, even, all,r\n"
     "                   (r: in reverse order)\n"
     "  --copies N       N copies instead of the report's own count\n"
     "  --overwrite      let a print file the report names replace an existing\n"
     "                   file (without it such a job is refused)\n"
     "  --wait SECONDS   the longest wait for a job to be printed (default 600);\n"
     "                   a job still waiting then is an error and stays queued\n",
     RunPrint},
    {"pdf", "convert a report file to PDF",
     "Usage: rpt pdf [-p PAGES] [--pdfa] FILE OUTPUT.pdf\n"
     "       rpt pdf -o DIR [-j N] [--overwrite] [-p PAGES] [--pdfa] FILE...\n"
     "\n"
     "Writes the report's pages into a PDF file through the same playback as\n"
     "printing, one PDF page per report page in the report's page size and\n"
     "orientation, with the fonts embedded and the text selectable. Needs no\n"
     "printer. Raw printer data in the report is left out.\n"
     "\n"
     "  -p PAGES   a page selection, as for rpt print\n"
     "  --pdfa     write PDF/A-1b for archiving: every font embedded, sRGB output\n"
     "             intent, the report's title in the document information and\n"
     "             the XMP metadata\n" RPT_BATCH_HELP("NAME.pdf"),
     RunPdf},
};

// Prints the general usage and then one line per table entry.
void PrintOverview(std::FILE* out) {
    std::fprintf(out, "Usage: rpt COMMAND [OPTIONS] FILE\n"
                      "       rpt --help | --version\n"
                      "       rpt COMMAND --help\n"
                      "\n"
                      "Commands:\n");
    // "%-8s" pads each name to eight columns so the summaries line up.
    for (const CliCommand& c : kCommands)
        std::fprintf(out, "  %-8s %s\n", c.Name, c.Summary);
}

// A linear scan by exact name; returns null for an unknown command, and the first entry wins
// should a name repeat.
const CliCommand* Find(std::string_view name) {
    for (const CliCommand& c : kCommands)
        if (name == c.Name)
            return &c;
    return nullptr;
}

// Dispatches the arguments after the program name. Usage mistakes are raised as UsageError, which
// the caller turns into status 2.
int Run(std::span<const std::string_view> args) {
    if (args.empty())
        throw UsageError("no command given");
    const std::string_view first = args[0];
    // The general help forms are recognised only as the first argument; after a command name they
    // ask for that command's help.
    if (first == "--help" || first == "-h" || first == "help") {
        PrintOverview(stdout);
        return 0;
    }
    // RPT_VERSION is supplied at build time.
    if (first == "--version") {
        std::printf("rpt %s\n", RPT_VERSION);
        return 0;
    }
    const CliCommand* command = Find(first);
    if (!command)
        throw UsageError("unknown command '" + std::string(first) + "'");
    const auto rest = args.subspan(1);
    // Any "--help" or "-h" before "--" shows the command's help and runs nothing, wherever it
    // stands among the options. After "--" it is an operand.
    for (std::string_view arg : rest) {
        if (arg == "--")
            break;
        if (arg == "--help" || arg == "-h") {
            std::fputs(command->Help, stdout);
            return 0;
        }
    }
    // After "--" every argument is an operand, whatever it starts with, as
    // in any Unix tool. Every command but grep takes only files for
    // operands: such a one goes on as the same file named from the current
    // folder ("./-x.rpt"). grep reads its PATTERN after "--" itself.
    std::vector<std::string> named;
    // arguments holds string_views into the strings in named. Reserving one slot per argument
    // means emplace_back never reallocates, so those views stay valid.
    named.reserve(rest.size());
    std::vector<std::string_view> arguments;
    // grep receives the arguments untouched because it reads its PATTERN after "--" itself.
    if (std::string_view(command->Name) == "grep") {
        arguments.assign(rest.begin(), rest.end());
    } else {
        bool operandsOnly = false;
        for (std::string_view arg : rest) {
            // The first "--" is dropped. After it, "-x.rpt" becomes "./-x.rpt". A lone "-" stays
            // as it is because of the size check.
            if (!operandsOnly && arg == "--")
                operandsOnly = true;
            else if (operandsOnly && arg.size() > 1 && arg[0] == '-')
                arguments.push_back(named.emplace_back("./" + std::string(arg)));
            else
                arguments.push_back(arg);
        }
    }
    // The batch form (pdf, render or text with an output folder) goes to its own runner instead of
    // the command's single-file function.
    if (IsBatchConversion(command->Name, arguments))
        return RunBatchConversion(command->Name, arguments);
    return command->Run(arguments, stdout);
}

} // namespace

// Exposes the command table as a read-only span.
std::span<const CliCommand> AllCommands() {
    return kCommands;
}

} // namespace rpt::cli

namespace {

// Output lost on the way (a full disk, a closed pipe) fails the command, as
// any other failure: a script must never take a cut-short listing for the
// whole. grep's trouble is 2, as in grep.
int WithOutputChecked(int status, std::span<const std::string_view> args) {
    // errno is read at once, before any other call can change it.
    const int flushError = std::fflush(stdout) == 0 ? 0 : errno;
    // ferror also catches a write that failed earlier even when this flush succeeds.
    if (flushError == 0 && !std::ferror(stdout))
        return status;
    std::fprintf(stderr, "rpt: write error on standard output%s%s\n", flushError ? ": " : "",
                 flushError ? std::strerror(flushError) : "");
    // grep reports trouble as 2 and every other command as 1.
    const int failure = !args.empty() && args[0] == "grep" ? 2 : 1;
    // The larger status wins. A grep with no match (1) whose output failed ends with 2, and a
    // status already 2 stays 2.
    return std::max(status, failure);
}

// Turns an escaped exception into a message on standard error and an exit status: 2 for a usage
// mistake, 1 for any other failure.
int RunReportingErrors(std::span<const std::string_view> args) {
    using namespace rpt;
    // UsageError is caught before the general handlers so it gets its hint line and status 2.
    try {
        return cli::Run(args);
    } catch (const cli::UsageError& e) {
        // Standard output is flushed first so that what was already written appears before the
        // error message.
        std::fflush(stdout);
        std::fprintf(stderr, "rpt: %s\nTry 'rpt --help'.\n", e.what());
        return 2;
    } catch (const Exception& e) {
        std::fflush(stdout);
        // Exception messages are converted to UTF-8 before printing.
        std::fprintf(stderr, "rpt: %s\n", MessageToUtf8(e.Message()).c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "rpt: %s\n", e.what());
        return 1;
    }
}

} // namespace

int main(int argc, char** argv) {
    // The console user interface is installed before any command runs, so messages shown during a
    // command reach the terminal.
    rpt::SetUserInterface(std::make_unique<rpt::ConsoleUserInterface>());
    // The program name is left out; args[0] is the command.
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    // Output is checked after errors are reported, so a lost write can still raise the status.
    return WithOutputChecked(RunReportingErrors(args), args);
}
