/*
 * Sends an operand mismatch to the reader's unexpected-code error.
 */
#include "reader/TCommandOperands.h"

#include "reader/TFilePrinter.h"

namespace rpt {

void TCommandOperands::Mismatch() const {
    reader_.UnexpectedCode();
}

} // namespace rpt
