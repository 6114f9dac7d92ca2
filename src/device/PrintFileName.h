#pragma once
// What the print file a report's header names means on this system. Reports
// written on Windows name the printer's port ("LPT1:", "PRN") to mean the
// printer itself, or a Windows path ("C:\TEMP\SAIDA.PRN", "\\server\share")
// that cannot be written here.
#include <string_view>

namespace rpt {

enum class TPrintFileKind {
    pfNone,     // no print file: the printer
    pfFile,     // a file of this system
    pfPort,     // a Windows port name: the printer
    pfUnusable, // a Windows path: the printer, with a warning
};

TPrintFileKind ClassifyPrintFile(std::string_view name);

} // namespace rpt
