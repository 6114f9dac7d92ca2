/*
 * Searches a report for a query one page per Step call, keeping its place between calls in next_,
 * searched_ and status_. The first Step reads the starting page and resumes after the given match
 * there. Each later Step reads the next page in the chosen direction, wrapping round, until pages_
 * pages have been read. When every page has been read, the starting page's matches before that
 * match become a wrapped result; otherwise the search ends NotFound.
 */
#include "preview/ReportTextSearch.h"

#include "preview/TTextExtractor.h"

#include <algorithm>

namespace rpt {

ReportTextSearch::ReportTextSearch(std::shared_ptr<TTextExtractor> reader, std::string_view query,
                                   int32_t page, Direction direction, std::optional<TextRun> after)
    : reader_(std::move(reader)), query_(query), direction_(direction), after_(after) {
    // Without a job being printed the count is zero, and the start page is then held to 1.
    pages_ = reader_ && reader_->Printing ? std::max(0, reader_->TotalPages) : 0;
    start_ = next_ = std::clamp(page, 1, std::max(1, pages_));
    if (pages_ == 0 || query_.Empty())
        status_ = Status::NotFound;
}

std::vector<TextRun> ReportTextSearch::MatchesOf(int32_t page) {
    // A cheap unplaced pass comes first; the reader is asked to place text only for a page whose
    // plain lines hold the query.
    reader_->SetPlacing(false);
    const std::vector<std::string> lines = reader_->PageText(page);
    if (reader_->CurrentPage < page && reader_->CurrentPage >= start_) {
        // Each number past the chain's end would play its last page again.
        pages_ = std::max(1, reader_->CurrentPage);
        return {};
    }
    if (reader_->CurrentPage != page ||
        std::none_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return query_.In(line); }))
        return {};
    reader_->SetPlacing(true);
    reader_->PageText(page);
    return query_.On(reader_->PlacedTexts());
}

// With pages_ 5, forward After(5) is 1 and backward After(1) is 5.
int32_t ReportTextSearch::After(int32_t page) const {
    if (direction_ == Direction::Forward)
        return page >= pages_ ? 1 : page + 1;
    return page <= 1 ? pages_ : page - 1;
}

ReportTextSearch::Status ReportTextSearch::Take(int32_t page, const TextRun& run, bool wrapped) {
    found_ = Match{page, run};
    wrapped_ = wrapped;
    return status_ = Status::Found;
}

ReportTextSearch::Status ReportTextSearch::Step() {
    if (status_ != Status::Searching)
        return status_;
    const bool forward = direction_ == Direction::Forward;
    // The first step reads only the start page and keeps its matches for the final wrap back to
    // it.
    if (searched_ == 0) {
        startMatches_ = MatchesOf(start_);
        ++searched_;
        const auto anchor = after_ ? std::find(startMatches_.begin(), startMatches_.end(), *after_)
                                   : startMatches_.end();
        if (anchor == startMatches_.end()) {
            // Without a match to go on from, the page's first (or last) is next.
            after_.reset();
            if (!startMatches_.empty())
                return Take(start_, forward ? startMatches_.front() : startMatches_.back(), false);
        } else if (forward && anchor + 1 != startMatches_.end()) {
            return Take(start_, *(anchor + 1), false);
        } else if (!forward && anchor != startMatches_.begin()) {
            return Take(start_, *(anchor - 1), false);
        }
        next_ = After(start_);
        return status_;
    }
    if (searched_ < pages_) {
        const int32_t page = next_;
        const std::vector<TextRun> matches = MatchesOf(page);
        // MatchesOf may have just lowered pages_ below this number; the page is then left
        // uncounted and the next step starts from the wrapped page.
        if (page > pages_) {
            // Past the chain's end: on from the first page (backward: from the last).
            next_ = forward ? 1 : pages_;
            return status_;
        }
        ++searched_;
        // Forward, a page below the start was reached by wrapping past the last page; backward, a
        // page above it.
        if (!matches.empty())
            return Take(page, forward ? matches.front() : matches.back(),
                        forward ? page < start_ : page > start_);
        next_ = After(page);
        return status_;
    }
    // Round to the page the search began on: the matches before the one it
    // went on from.
    if (after_ && !startMatches_.empty())
        return Take(start_, forward ? startMatches_.front() : startMatches_.back(), true);
    return status_ = Status::NotFound;
}

} // namespace rpt
