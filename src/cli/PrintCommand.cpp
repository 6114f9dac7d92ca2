#include "base/Exceptions.h"
#include "base/TextCodec.h"
#include "cli/CliCommand.h"
#include "cli/ErrorCountingInterface.h"
#include "cli/PageSelectionArgument.h"
#include "cli/PrintingSystems.h"
#include "cli/UsageError.h"
#include "device/SharedDevice.h"
#include "device/TQLDevice.h"
#include "print/CupsDestination.h"
#include "print/CupsPrinterDriver.h"
#include "print/PrintJobWaiting.h"
#include "print/PrintOutputFile.h"
#include "reader/TFilePrinter.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace rpt::cli {

namespace {

constexpr int kMaxCopies = 9999;
constexpr int kMaxWaitSeconds = 86400;

struct PrintArguments {
    std::optional<std::string> Printer;
    std::optional<std::string> Pages;
    int Copies = 0;
    bool Overwrite = false;
    int WaitSeconds = 600;
    std::vector<std::string> Files;
};

PrintArguments ParsePrintArguments(std::span<const std::string_view> args) {
    PrintArguments parsed;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        auto value = [&](const char* option) {
            if (i + 1 >= args.size())
                throw UsageError(std::string("print: ") + option + " needs a value");
            return args[++i];
        };
        if (arg == "--printer")
            parsed.Printer = std::string(value("--printer"));
        else if (arg == "-p" || arg == "--pages")
            parsed.Pages = PageSelectionArgument("print", value("-p"));
        else if (arg == "--copies")
            parsed.Copies = CountArgument("print", "--copies", value("--copies"), kMaxCopies);
        else if (arg == "--wait")
            parsed.WaitSeconds = CountArgument("print", "--wait", value("--wait"), kMaxWaitSeconds);
        else if (arg == "--overwrite")
            parsed.Overwrite = true;
        else if (arg.starts_with("-") && arg.size() > 1)
            throw UsageError("print: unknown option '" + std::string(arg) + "'");
        else
            parsed.Files.emplace_back(arg);
    }
    if (parsed.Files.empty())
        throw UsageError("print: no FILE given");
    return parsed;
}

// Consent to replace a print file the report names, for the command's lifetime.
class OverwriteConsentScope {
public:
    explicit OverwriteConsentScope(bool allowed)
        : previous_(SetOverwriteConsent(
              allowed ? OverwriteConsent([](const std::string&) { return true; })
                      : OverwriteConsent())) {}
    ~OverwriteConsentScope() { SetOverwriteConsent(std::move(previous_)); }
    OverwriteConsentScope(const OverwriteConsentScope&) = delete;
    OverwriteConsentScope& operator=(const OverwriteConsentScope&) = delete;

private:
    OverwriteConsent previous_;
};

// Follows each job to its end for at most the given time; on a terminal
// a line on standard error tells how the job is getting on.
class JobWaitingScope {
public:
    explicit JobWaitingScope(int seconds)
        : previous_(SetPrintJobWaiting({Progress(), std::chrono::seconds(seconds)})) {}
    ~JobWaitingScope() { SetPrintJobWaiting(std::move(previous_)); }
    JobWaitingScope(const JobWaitingScope&) = delete;
    JobWaitingScope& operator=(const JobWaitingScope&) = delete;

private:
    static std::function<void(const PrintJobStatus&)> Progress() {
        if (!isatty(STDERR_FILENO))
            return {};
        return [](const PrintJobStatus& status) {
            if (status.Ended) {
                std::fprintf(stderr, "\r\033[K");
            } else {
                std::fprintf(stderr, "\r\033[Krpt: job %d on %s: %s%s%s, %llds", status.JobId,
                             status.Printer.c_str(), status.State.c_str(),
                             status.Message.empty() ? "" : " - ", status.Message.c_str(),
                             static_cast<long long>(status.Waited.count()));
            }
            std::fflush(stderr);
        };
    }
    PrintJobWaiting previous_;
};

// A failure already shown in an error box.
struct ReportedFailure {};

// Prints one report as its own job and says where it went; raises when
// nothing was printed.
void PrintOneReport(TFilePrinter& printer, const CupsPrinterDriver& driver,
                    const ErrorCountingInterface& boxes, const std::string& file, int copies,
                    std::FILE* out) {
    const int errorsBefore = boxes.Errors();
    const int pagesBefore = driver.PagesStarted();
    printer.SetFileName(file);
    printer.PrintRange(0, 0, copies);
    if (boxes.Errors() > errorsBefore)
        throw ReportedFailure();
    if (driver.PagesStarted() == pagesBefore)
        throw Exception("No page of the report was selected; nothing was printed.");
    const TQLDevice& device = SharedDevice();
    if (const auto& printFile = device.JobOutputFile())
        std::fprintf(out, "printed %s to %s\n", file.c_str(), printFile->c_str());
    else
        std::fprintf(out, "printed %s on %s on %s\n", file.c_str(), device.DeviceName().c_str(),
                     device.PortName().c_str());
    std::fflush(out);
}

// The printer the environment chooses, read as CUPS reads it: LPDEST, else
// PRINTER unless it is "lp" (which stands for no choice).
std::optional<std::string> EnvironmentPrinter() {
    for (const char* variable : {"LPDEST", "PRINTER"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return std::string_view(variable) == "PRINTER" && std::string_view(value) == "lp"
                       ? std::nullopt
                       : std::optional<std::string>(value);
    }
    return std::nullopt;
}

} // namespace

int RunPrint(std::span<const std::string_view> args, std::FILE* out) {
    const PrintArguments parsed = ParsePrintArguments(args);
    const CupsPrinterDriver& driver = InstallCupsPrinters();
    const OverwriteConsentScope consent(parsed.Overwrite);
    const ErrorCountingInterface boxes;
    const JobWaitingScope waiting(parsed.WaitSeconds);
    TFilePrinter printer(nullptr);
    printer.SetStreamMode(smFile);
    auto noSuchPrinter = [](const std::string& name) {
        return Exception("There is no printer named \"" + SystemTextInMessage(name) + "\".");
    };
    if (parsed.Printer && !printer.NoPrinters()) {
        if (!printer.SelectPrinter(*parsed.Printer))
            throw noSuchPrinter(*parsed.Printer);
        // Selecting by name keeps the old page metrics; the chosen
        // printer's are read again.
        printer.SelectPrinterIndex(SharedDevice().PrinterIndex());
    } else if (const std::optional<std::string> named = EnvironmentPrinter();
               named && !printer.NoPrinters() && !CupsDestination::Find(*named)) {
        // The scheduler would take its own default instead; as with lp, the
        // job never goes to a printer nobody chose.
        throw noSuchPrinter(*named);
    }
    if (parsed.Pages)
        printer.PageSelection = *parsed.Pages;
    if (parsed.Files.size() == 1) {
        try {
            PrintOneReport(printer, driver, boxes, parsed.Files.front(), parsed.Copies, out);
        } catch (const ReportedFailure&) {
            return 1;
        }
        return 0;
    }
    // Each report is its own job; one that fails does not stop the others.
    int status = 0;
    for (const std::string& file : parsed.Files) {
        try {
            PrintOneReport(printer, driver, boxes, file, parsed.Copies, out);
        } catch (const ReportedFailure&) {
            status = 1;
        } catch (const Exception& e) {
            std::fprintf(stderr, "rpt: %s: %s\n", file.c_str(), MessageToUtf8(e.Message()).c_str());
            status = 1;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "rpt: %s: %s\n", file.c_str(), e.what());
            status = 1;
        }
    }
    return status;
}

} // namespace rpt::cli
