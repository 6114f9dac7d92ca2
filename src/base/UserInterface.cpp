/*
 * Keeps one process-wide front end behind UI(). A function-local static starts as the console
 * front end, and SetUserInterface swaps in a replacement, putting the console back when given
 * null.
 */
#include "base/UserInterface.h"

#include "base/TextCodec.h"

#include <cstdio>

namespace rpt {

namespace {
std::unique_ptr<UserInterface>& Installed() {
    static std::unique_ptr<UserInterface> ui = std::make_unique<ConsoleUserInterface>();
    return ui;
}
} // namespace

UserInterface& UI() {
    return *Installed();
}

std::unique_ptr<UserInterface> SetUserInterface(std::unique_ptr<UserInterface> ui) {
    if (!ui)
        ui = std::make_unique<ConsoleUserInterface>();
    // After the swap, ui holds the previous front end, so the caller gets it back and owns it.
    std::swap(ui, Installed());
    return ui;
}

void ConsoleUserInterface::ShowMessage(const std::string& text) {
    std::fprintf(stderr, "rpt: %s\n", MessageToUtf8(text).c_str());
}

void ConsoleUserInterface::ShowError(const std::string& text) {
    std::fprintf(stderr, "rpt: %s\n", MessageToUtf8(text).c_str());
}

} // namespace rpt
