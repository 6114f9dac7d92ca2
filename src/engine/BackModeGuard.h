#pragma once
// Sets a context's background mode for its lifetime and puts the one before
// back on every way out.
#include "gdi/DeviceContext.h"

namespace rpt {

class BackModeGuard {
public:
    BackModeGuard(DeviceContext& context, int mode)
        : context_(context), saved_(context.SetBkMode(mode)) {}
    ~BackModeGuard() { context_.SetBkMode(saved_); }
    BackModeGuard(const BackModeGuard&) = delete;
    BackModeGuard& operator=(const BackModeGuard&) = delete;

private:
    DeviceContext& context_;
    int saved_;
};

} // namespace rpt
