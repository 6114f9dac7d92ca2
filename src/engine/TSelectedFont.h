#pragma once
// Selects the report's font into the canvas's context for its lifetime and
// puts back the font it replaced (and the canvas font's text colour) on
// every way out, errors included. Selection raising leaves nothing to undo.
#include "engine/TBaseReport.h"

namespace rpt {

class TSelectedFont {
public:
    explicit TSelectedFont(TBaseReport& report) : report_(report) { report_.SelectFont(); }
    ~TSelectedFont() { report_.DeselectFont(); }
    TSelectedFont(const TSelectedFont&) = delete;
    TSelectedFont& operator=(const TSelectedFont&) = delete;

private:
    TBaseReport& report_;
};

} // namespace rpt
