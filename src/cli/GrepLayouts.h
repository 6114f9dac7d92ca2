#pragma once
// The copies of the tool that lay reports out for rpt grep, one per core:
//   rpt grep --lay-out-into DIR
// reads requests from standard input, each three fields ended by a NUL (a
// number N, a page RANGE as rpt text takes it, a report FILE), lays the
// pages out into DIR/N.txt as rpt text --layout does, its errors going to
// DIR/N.err (removed when it succeeds), and answers "N\n" on standard
// output; it ends with its input. RANGE "none" stands for a range past the
// report's last page, which has no lines.
#include <cstddef>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

namespace rpt::cli {

inline constexpr std::string_view kLayOutInto = "--lay-out-into";

std::string LaidOutPath(const std::string& folder, size_t index, const char* extension);

// The request for laying out the pages `range` of `file` as number `index`.
std::string LayoutRequest(size_t index, std::string_view range, std::string_view file);

// Serves requests until its input ends; args are those after "grep".
int ServeLayouts(std::span<const std::string_view> args, std::FILE* replies);

} // namespace rpt::cli
