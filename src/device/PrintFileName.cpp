/*
 * Sorts a print-file name into none, port, Windows path or local file. The tests run in that
 * order, so a port name wins over the path check.
 */
#include "device/PrintFileName.h"

#include <cctype>
#include <string>

namespace rpt {

namespace {

char Upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// Matching ignores case, and a trailing colon is optional: "lpt1:", "COM9" and "nul" are ports,
// while "LPT10" and "COM0" are not.
bool IsPortName(std::string_view name) {
    if (name.ends_with(':'))
        name.remove_suffix(1);
    std::string upper;
    for (char c : name)
        upper += Upper(c);
    for (const char* fixed : {"PRN", "AUX", "NUL"})
        if (upper == fixed)
            return true;
    return upper.size() == 4 && (upper.starts_with("LPT") || upper.starts_with("COM")) &&
           upper[3] >= '1' && upper[3] <= '9';
}

// A drive letter such as "C:" or any backslash marks a Windows path; a name with only forward
// slashes is a local file.
bool IsWindowsPath(std::string_view name) {
    const bool driveLetter =
        name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':';
    return driveLetter || name.find('\\') != std::string_view::npos;
}

} // namespace

TPrintFileKind ClassifyPrintFile(std::string_view name) {
    if (name.empty())
        return TPrintFileKind::pfNone;
    if (IsPortName(name))
        return TPrintFileKind::pfPort;
    if (IsWindowsPath(name))
        return TPrintFileKind::pfUnusable;
    return TPrintFileKind::pfFile;
}

} // namespace rpt
