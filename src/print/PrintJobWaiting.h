#pragma once
// How a print job is followed once the spooler has it: until the printing
// system reports it completed, or its reason for ending it otherwise, for at
// most a time limit. The front end installs a progress hook (the rpt tool
// writes a line on a terminal, the viewer shows it in its progress window).
#include <chrono>
#include <functional>
#include <string>

namespace rpt {

struct PrintJobStatus {
    std::string Printer;
    int JobId = 0;
    std::string State;   // the printing system's keyword: pending, processing, ...
    std::string Message; // what the printer says about it, if anything
    std::chrono::seconds Waited{0};
    bool Ended = false; // the last report for the job
};

struct PrintJobWaiting {
    std::function<void(const PrintJobStatus&)> Progress;
    std::chrono::seconds Limit{600};
};

// Installs the settings and answers the previous ones.
PrintJobWaiting SetPrintJobWaiting(PrintJobWaiting waiting);
const PrintJobWaiting& CurrentPrintJobWaiting();

} // namespace rpt
