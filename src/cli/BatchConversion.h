#pragma once
// rpt pdf, render and text over many reports at once: `-o DIR` names the
// folder that receives one output per report (NAME.pdf, NAME-PAGE.png,
// NAME.txt), `-j N` runs N conversions at once, `--overwrite` lets them
// replace files. Each report is converted by the command's plain
// single-file form in a process of its own, so one report's failure or
// crash never touches another's.
#include <span>
#include <string_view>

namespace rpt::cli {

// True when the arguments of pdf, render or text ask for a batch (-o DIR).
bool IsBatchConversion(std::string_view command, std::span<const std::string_view> args);

// Runs the batch; answers the exit status: 0 when every report converted,
// 1 when any failed (each named on standard error with its reason, and a
// count at the end). A command line it cannot use, or two reports that
// would write the same file, raise UsageError before anything is written.
int RunBatchConversion(std::string_view command, std::span<const std::string_view> args);

} // namespace rpt::cli
