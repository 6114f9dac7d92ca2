#include "print/CupsPrintJob.h"

#include "base/TextCodec.h"
#include "base/UserInterface.h"
#include "print/CupsDestination.h"
#include "print/PaperSizes.h"
#include "print/PrintJobWaiting.h"

#include <cups/cups.h>

#include <algorithm>
#include <cstdio>
#include <thread>

namespace rpt {

namespace {

constexpr size_t kBlockSize = 64 * 1024;

// A CUPS option array, freed with the object.
class OptionArray {
public:
    explicit OptionArray(const std::vector<std::pair<std::string, std::string>>& options) {
        for (const auto& [name, value] : options)
            count_ = cupsAddOption(name.c_str(), value.c_str(), count_, &options_);
    }
    ~OptionArray() { cupsFreeOptions(count_, options_); }
    OptionArray(const OptionArray&) = delete;
    OptionArray& operator=(const OptionArray&) = delete;
    int Count() const { return count_; }
    cups_option_t* Options() const { return options_; }

private:
    int count_ = 0;
    cups_option_t* options_ = nullptr;
};

std::string LastError() {
    const char* text = cupsLastErrorString();
    return text && *text ? text : "no reason given";
}

// "A4 (210 x 297 mm)": the paper's common name where there is one.
std::string PaperText(const std::string& name, int32_t width, int32_t length) {
    char size[48];
    std::snprintf(size, sizeof size, "%.0f x %.0f mm", width / 100.0, length / 100.0);
    const pwg_media_t* known =
        name.empty() ? pwgMediaForSize(width, length) : pwgMediaForPWG(name.c_str());
    std::string label = known && known->ppd ? known->ppd : name;
    return label.empty() ? size : label + " (" + size + ")";
}

// A job as the scheduler last reported it.
struct JobReport {
    ipp_jstate_t State = IPP_JSTATE_PENDING;
    std::vector<std::string> Reasons;
    std::string Message;
    bool Answered = false;
};

JobReport AskForJob(int jobId) {
    JobReport report;
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/jobs/%d", jobId);
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    static const char* const wanted[] = {"job-state", "job-state-reasons",
                                         "job-printer-state-message", "job-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr,
                  wanted);
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (response && ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE) {
        if (ipp_attribute_t* state = ippFindAttribute(response, "job-state", IPP_TAG_ENUM)) {
            report.State = static_cast<ipp_jstate_t>(ippGetInteger(state, 0));
            report.Answered = true;
        }
        if (ipp_attribute_t* reasons =
                ippFindAttribute(response, "job-state-reasons", IPP_TAG_KEYWORD))
            for (int i = 0; i < ippGetCount(reasons); ++i)
                report.Reasons.emplace_back(ippGetString(reasons, i, nullptr));
        for (const char* name : {"job-printer-state-message", "job-state-message"}) {
            ipp_attribute_t* message = ippFindAttribute(response, name, IPP_TAG_TEXT);
            const char* text = message ? ippGetString(message, 0, nullptr) : nullptr;
            if (text && *text && report.Message.empty())
                report.Message = text;
        }
    }
    ippDelete(response);
    return report;
}

// Whether the queue is stopped (a pending job then waits for someone to
// start it again), with what the scheduler says about it.
bool QueueStopped(const std::string& queue, std::string& message) {
    const size_t slash = queue.find('/');
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", queue.substr(0, slash).c_str());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char* const wanted[] = {"printer-state", "printer-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr,
                  wanted);
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    bool stopped = false;
    if (response) {
        if (ipp_attribute_t* state = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM))
            stopped = ippGetInteger(state, 0) == IPP_PSTATE_STOPPED;
        ipp_attribute_t* text = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT);
        if (const char* value = text ? ippGetString(text, 0, nullptr) : nullptr)
            message = value;
    }
    ippDelete(response);
    return stopped;
}

std::string ReasonText(const JobReport& report) {
    if (!report.Message.empty())
        return report.Message;
    std::string reasons;
    for (const std::string& reason : report.Reasons)
        if (reason != "none")
            reasons += (reasons.empty() ? "" : ", ") + reason;
    return reasons.empty() ? "no reason given" : reasons;
}

bool Has(const JobReport& report, const char* reason) {
    return std::find(report.Reasons.begin(), report.Reasons.end(), reason) != report.Reasons.end();
}

} // namespace

std::vector<std::pair<std::string, std::string>>
CupsPrintJob::OptionsFor(const CupsDestination& destination, const TDevMode& settings) {
    std::vector<std::pair<std::string, std::string>> options;
    const int copies = std::max<int>(1, settings.dmCopies);
    options.emplace_back("copies", std::to_string(copies));
    if ((settings.dmFields & DM_COLLATE) && copies > 1 && destination.SupportsCollate())
        options.emplace_back("multiple-document-handling",
                             settings.dmCollate == DMCOLLATE_TRUE
                                 ? "separate-documents-collated-copies"
                                 : "separate-documents-uncollated-copies");
    if ((settings.dmFields & DM_DUPLEX) && destination.SupportsDuplex())
        options.emplace_back("sides", settings.dmDuplex == DMDUP_VERTICAL ? "two-sided-long-edge"
                                      : settings.dmDuplex == DMDUP_HORIZONTAL
                                          ? "two-sided-short-edge"
                                          : "one-sided");
    if ((settings.dmFields & DM_COLOR) && destination.IsSupported("print-color-mode", "color"))
        options.emplace_back("print-color-mode",
                             settings.dmColor == DMCOLOR_MONOCHROME ? "monochrome" : "color");
    const MediaChoice media = destination.MediaChoiceFor(settings);
    if (!media.Media.Name.empty())
        options.emplace_back("media", media.Media.Name);
    // The page keeps the paper's size; the scheduler fits it onto the medium.
    if (media.Fit == TMediaFit::mfScaled) {
        if (destination.IsSupported("print-scaling", "fit"))
            options.emplace_back("print-scaling", "fit");
        else
            options.emplace_back("fit-to-page", "true");
    }
    if (settings.dmFields & DM_DEFAULTSOURCE)
        if (const auto source =
                destination.SourceOfBin(static_cast<uint16_t>(settings.dmDefaultSource)))
            options.emplace_back("media-source", *source);
    return options;
}

CupsPrintJob::CupsPrintJob(std::string destinationName, const TDevMode& settings)
    : destinationName_(std::move(destinationName)), settings_(settings) {}

CupsPrintJob::~CupsPrintJob() = default;

void CupsPrintJob::Refused(const std::string& what) {
    throw EPrintError("The printer \"" + destinationName_ + "\" " + what);
}

void CupsPrintJob::Open(const std::string& title) {
    // Reports hold their title in the system's 8-bit code page; IPP names are UTF-8.
    title_ = Windows1252ToUtf8(title);
    destination_ = CupsDestination::Find(destinationName_);
    if (!destination_)
        Refused("is not available.");
    if (destination_->Option("printer-is-accepting-jobs") == "false")
        Refused("is not accepting jobs.");
    if (!destination_->Info())
        Refused("cannot be reached: " + LastError());
    if (destination_->IsRaw())
        Refused("is a raw queue without a driver: it would print the PDF document's source "
                "as text. Print on a queue with a driver for that printer.");
}

void CupsPrintJob::TellSubstitutedMedia() const {
    const MediaChoice choice = destination_->MediaChoiceFor(settings_);
    if (choice.Fit == TMediaFit::mfSame)
        return;
    const auto [width, length] = destination_->RequestedPaper(settings_);
    const pwg_media_t* asked = pwgMediaForSize(width, length);
    const std::string paper = PaperText(asked && asked->pwg ? asked->pwg : "", width, length);
    const std::string medium =
        PaperText(choice.Media.Name, choice.Media.Width, choice.Media.Length);
    UI().ShowMessage("The printer \"" + destinationName_ + "\" has no " + paper +
                     " paper; the job is printed on " + medium +
                     (choice.Fit == TMediaFit::mfScaled ? ", scaled to fit." : "."));
}

void CupsPrintJob::FollowToTheEnd(const std::function<bool()>& keepGoing) {
    using namespace std::chrono;
    const PrintJobWaiting& waiting = CurrentPrintJobWaiting();
    const auto start = steady_clock::now();
    const std::string job =
        "The print job " + std::to_string(jobId_) + " on \"" + destinationName_ + "\"";
    milliseconds interval(50);
    for (;;) {
        JobReport report = AskForJob(jobId_);
        if (!report.Answered)
            throw EPrintError(job + " cannot be followed: " + LastError());
        std::string queueMessage;
        const bool queueStopped =
            report.State == IPP_JSTATE_PENDING && QueueStopped(destinationName_, queueMessage);
        if (queueStopped) {
            report.Reasons.emplace_back("printer-stopped");
            if (report.Message.empty())
                report.Message = queueMessage.empty() ? "the printer is stopped" : queueMessage;
        }
        const auto waited = duration_cast<seconds>(steady_clock::now() - start);
        const char* state = ippEnumString("job-state", report.State);
        const bool ended = report.State >= IPP_JSTATE_STOPPED || report.State == IPP_JSTATE_HELD ||
                           Has(report, "printer-stopped");
        if (waiting.Progress)
            waiting.Progress({destinationName_, jobId_, state, report.Message, waited, ended});
        if (report.State == IPP_JSTATE_COMPLETED)
            return;
        if (report.State == IPP_JSTATE_CANCELED || report.State == IPP_JSTATE_ABORTED)
            throw EPrintError(job + " was " + state + ": " + ReasonText(report));
        if (ended)
            throw EPrintError(job + " is " +
                              (report.State == IPP_JSTATE_HELD ? "held" : "stopped") + ": " +
                              ReasonText(report) + ". It stays in the queue.");
        if (waited >= waiting.Limit)
            throw EPrintError(job + " has not ended after " + std::to_string(waited.count()) +
                              " seconds (" + state + "). It stays in the queue.");
        // Ask the front end often, the scheduler less and less often.
        const auto next = steady_clock::now() + interval;
        while (steady_clock::now() < next) {
            if (keepGoing && !keepGoing()) {
                cupsCancelDestJob(CUPS_HTTP_DEFAULT, destination_->Dest(), jobId_);
                if (waiting.Progress)
                    waiting.Progress({destinationName_, jobId_, "canceled", "", waited, true});
                return;
            }
            std::this_thread::sleep_for(std::min(interval, milliseconds(50)));
        }
        interval = std::min(interval * 3 / 2, milliseconds(1000));
    }
}

void CupsPrintJob::Deliver(std::string_view document, const std::function<bool()>& keepGoing) {
    if (!destination_)
        Refused("is not available.");
    cups_dest_t* dest = destination_->Dest();
    cups_dinfo_t* info = destination_->Info();
    TellSubstitutedMedia();
    const OptionArray options(OptionsFor(*destination_, settings_));
    if (cupsCreateDestJob(CUPS_HTTP_DEFAULT, dest, info, &jobId_, title_.c_str(), options.Count(),
                          options.Options()) != IPP_STATUS_OK)
        Refused("refused the print job: " + LastError());
    // From here on a failure must not leave a held job behind.
    struct CancelUnlessSent {
        cups_dest_t* dest;
        int jobId;
        bool sent = false;
        ~CancelUnlessSent() {
            if (!sent)
                cupsCancelDestJob(CUPS_HTTP_DEFAULT, dest, jobId);
        }
    } cancel{dest, jobId_};
    if (cupsStartDestDocument(CUPS_HTTP_DEFAULT, dest, info, jobId_, title_.c_str(),
                              CUPS_FORMAT_PDF, 0, nullptr, 1) != HTTP_STATUS_CONTINUE)
        Refused("refused the document: " + LastError());
    for (size_t at = 0; at < document.size(); at += kBlockSize) {
        const size_t length = std::min(kBlockSize, document.size() - at);
        if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, document.data() + at, length) !=
            HTTP_STATUS_CONTINUE) {
            cupsFinishDestDocument(CUPS_HTTP_DEFAULT, dest, info);
            Refused("stopped taking the document: " + LastError());
        }
        if (keepGoing && !keepGoing()) {
            cupsFinishDestDocument(CUPS_HTTP_DEFAULT, dest, info);
            return;
        }
    }
    if (cupsFinishDestDocument(CUPS_HTTP_DEFAULT, dest, info) != IPP_STATUS_OK)
        Refused("refused the document: " + LastError());
    cancel.sent = true;
    FollowToTheEnd(keepGoing);
}

} // namespace rpt
