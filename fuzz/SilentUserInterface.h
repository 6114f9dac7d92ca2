#pragma once
// Message boxes go nowhere: a fuzzing run would drown in them.
#include "base/UserInterface.h"
#include "gdi/FontSystem.h"

#include <memory>

namespace rpt::fuzz {

class SilentUserInterface : public UserInterface {
public:
    void ShowMessage(const std::string&) override {}
    void ShowError(const std::string&) override {}
    void ProcessMessages() override {}
    TCursor Cursor() const override { return cursor_; }
    void SetCursor(TCursor cursor) override { cursor_ = cursor; }

private:
    TCursor cursor_ = TCursor::crDefault;
};

// What every target does once before its first input: fonts ready, boxes
// silent.
inline void StartQuietly() {
    EnsureFontSystem();
    SetUserInterface(std::make_unique<SilentUserInterface>());
}

} // namespace rpt::fuzz
