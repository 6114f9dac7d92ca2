#pragma once
// One walk along the chain of page records in one direction, from the record
// the reader stands on. Links that come back to a record already met in the
// walk would walk for ever: such a chain is as malformed as a record without
// its marker, and raises the reader's error.
#include <cstdint>
#include <unordered_set>

namespace rpt {

class TFilePrinter;

class TPageChainWalk {
public:
    using TLink = int32_t TFilePrinter::*;

    // Follows link (PrevPagePos or NextPagePos) of the reader's records.
    TPageChainWalk(TFilePrinter& reader, TLink link);

    // Reads the record the current record's link names and answers true;
    // answers false, reading nothing, when the link ends the chain (0 or
    // below).
    bool Next();

private:
    TFilePrinter& reader_;
    TLink link_;
    std::unordered_set<int32_t> visited_;
};

} // namespace rpt
