/*
 * Installs a console front end that counts ShowError calls before passing them on, and keeps a
 * pointer to it so Errors can read the count. The destructor puts the previous front end back.
 */
#include "cli/ErrorCountingInterface.h"

namespace rpt::cli {

class ErrorCountingInterface::Counting : public ConsoleUserInterface {
public:
    void ShowError(const std::string& text) override {
        ++Errors;
        ConsoleUserInterface::ShowError(text);
    }
    int Errors = 0;
};

ErrorCountingInterface::ErrorCountingInterface() {
    auto counting = std::make_unique<Counting>();
    counting_ = counting.get();
    previous_ = SetUserInterface(std::move(counting));
}

ErrorCountingInterface::~ErrorCountingInterface() {
    SetUserInterface(std::move(previous_));
}

int ErrorCountingInterface::Errors() const {
    return counting_->Errors;
}

} // namespace rpt::cli
