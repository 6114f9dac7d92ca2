/*
 * Follows one of a reader's page links through a member pointer, remembering each record position
 * so that a repeated one raises the reader's error.
 */
#include "reader/TPageChainWalk.h"

#include "reader/TFilePrinter.h"

namespace rpt {

TPageChainWalk::TPageChainWalk(TFilePrinter& reader, TLink link) : reader_(reader), link_(link) {
    // The starting record counts as met, so a link back to it is a loop too.
    if (reader_.CurrentPage != 0)
        visited_.insert(reader_.CurPagePos);
}

bool TPageChainWalk::Next() {
    const int32_t next = reader_.*link_;
    if (next <= 0)
        return false;
    if (!visited_.insert(next).second)
        reader_.UnexpectedCode();
    reader_.ReadPageRecordAt(next);
    return true;
}

} // namespace rpt
