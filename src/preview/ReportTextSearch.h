#pragma once
// Finds a text through the pages of a report one page per step, so that a
// window can search a long report between its events and stop when asked.
// Forward it searches from a page to the last, on from the first and back
// round to where it began; backward the other way round.
#include "preview/TextQuery.h"
#include "preview/TextRun.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace rpt {

class TTextExtractor;

class ReportTextSearch {
public:
    enum class Direction { Forward, Backward };
    enum class Status { Searching, Found, NotFound };
    struct Match {
        int32_t Page = 0;
        TextRun Run;
    };

    // Searches the report open in `reader` (kept alive meanwhile) from page
    // `page`: forward for the first match after `after` (a match on that
    // page) or, without it, the page's first; backward for the last one
    // before it, or the page's last.
    ReportTextSearch(std::shared_ptr<TTextExtractor> reader, std::string_view query, int32_t page,
                     Direction direction, std::optional<TextRun> after);

    // Searches one page more; what a damaged page raises passes through.
    Status Step();
    Status State() const { return status_; }
    const Match& Found() const { return found_; }
    // Whether the search went round the report's end (backward: its start)
    // to the match.
    bool Wrapped() const { return wrapped_; }
    int32_t PagesSearched() const { return searched_; }
    int32_t PageCount() const { return pages_; }

private:
    // The page's matches in reading order; the page is placed only when
    // its text holds the query. A number past the end of a chain shorter
    // than the header says makes that end the report's last page.
    std::vector<TextRun> MatchesOf(int32_t page);
    int32_t After(int32_t page) const;
    Status Take(int32_t page, const TextRun& run, bool wrapped);

    std::shared_ptr<TTextExtractor> reader_;
    TextQuery query_;
    Direction direction_;
    std::optional<TextRun> after_;
    int32_t start_ = 1;
    int32_t next_ = 1;
    int32_t pages_ = 0;
    int32_t searched_ = 0;
    bool wrapped_ = false;
    std::vector<TextRun> startMatches_;
    Status status_ = Status::Searching;
    Match found_;
};

} // namespace rpt
