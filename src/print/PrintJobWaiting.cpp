/*
 * Keeps one process-wide PrintJobWaiting, made with its fields' defaults on first use; installing
 * swaps in the new settings and answers the old ones.
 */
#include "print/PrintJobWaiting.h"

#include <utility>

namespace rpt {

namespace {
PrintJobWaiting& Installed() {
    static PrintJobWaiting waiting;
    return waiting;
}
} // namespace

PrintJobWaiting SetPrintJobWaiting(PrintJobWaiting waiting) {
    std::swap(waiting, Installed());
    return waiting;
}

const PrintJobWaiting& CurrentPrintJobWaiting() {
    return Installed();
}

} // namespace rpt
