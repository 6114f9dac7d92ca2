#pragma once
// The paper sources a Windows program names (as the report recorded them:
// "Tray 2", "Manual Feed", "Bandeja 2", "Alimentação manual") as the
// keywords printing systems give their sources ("tray-2", "manual", ...).
#include <string>
#include <string_view>
#include <vector>

namespace rpt {

// The source keywords that stand for the name, best first; none for a name
// this table does not know. The name is text of the system's 8-bit code page.
std::vector<std::string> SourceKeywordsForBinName(std::string_view name);

} // namespace rpt
