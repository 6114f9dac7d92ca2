/*
 * Runs a UI handler, shows the message of any Exception or std::exception in an error box, and
 * ignores EAbort without a message.
 */
#include "viewer/HandlerErrors.h"

#include "base/Exceptions.h"
#include "base/UserInterface.h"

#include <exception>

namespace rpt {

void ReportHandlerErrors(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const EAbort&) {
    } catch (const Exception& error) {
        UI().ShowError(error.Message());
    } catch (const std::exception& error) {
        UI().ShowError(error.what());
    }
}

} // namespace rpt
