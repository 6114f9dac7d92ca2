/*
 * Holds RaiseError, which never returns: it always throws EQuillet.
 */
#include "device/EQuillet.h"

namespace rpt {

void RaiseError(const std::string& message) {
    throw EQuillet(message);
}

} // namespace rpt
