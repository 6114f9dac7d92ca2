#pragma once
// Empties the engine's per-page caches (the realised fonts and the line
// buffers) when it goes, however the page or job ends: the fonts are made
// for one device and zoom, and a viewer or job never holds more than one
// page's.
#include "engine/TBaseReport.h"

namespace rpt {

class TPageCaches {
public:
    explicit TPageCaches(TBaseReport& report) : report_(report) {}
    ~TPageCaches() {
        report_.ClearFontCache();
        report_.ClearLineBuffers();
    }
    TPageCaches(const TPageCaches&) = delete;
    TPageCaches& operator=(const TPageCaches&) = delete;

private:
    TBaseReport& report_;
};

} // namespace rpt
