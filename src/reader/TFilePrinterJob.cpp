// How a job opens its report and reaches its pages: the same sequence for
// printing, the preview and text extraction, so that a page starts from the
// state a print job has there, whichever pages were shown before it.
#include "device/TQLStringObject.h"
#include "reader/TFilePrinter.h"

#include <algorithm>

namespace rpt {

namespace {

// Fast-forwarding a long report realises fonts page after page; the cache
// is emptied now and then so that it never holds more than a few pages' worth.
constexpr int32_t kPagesPerFontCache = 64;

} // namespace

bool TFilePrinter::OpenReportFile() {
    if (!OpenStream())
        return false;
    struct CloseUnlessRead {
        TFilePrinter& printer;
        bool read = false;
        ~CloseUnlessRead() {
            if (!read)
                printer.CloseStream();
        }
    } guard{*this};
    ReadHeader();
    ResetPagePosition();
    guard.read = true;
    return true;
}

void TFilePrinter::BeginJobState() {
    Printing = true;
    jobStartOrientation_ = Orientation;
    ClearFontCache();
    pageStates_.Clear();
    pageStates_.Use(CurrentScale());
    pageStates_.Keep(1, JobStartState());
}

TDeviceScale TFilePrinter::CurrentScale() const {
    return TDeviceScale{XDPI, YDPI, ZoomFactor, ScaleX, ScaleY};
}

TPageState TFilePrinter::JobStartState() {
    ClearVariables();
    NextOrientation = 2;
    if (Orientation != jobStartOrientation_)
        SetOrientation(jobStartOrientation_);
    RestoreJobState(FreshJobState());
    ResetJobState();
    ResetPagePosition();
    return SavePageState();
}

TPageState TFilePrinter::SavePageState() {
    TPageState state;
    state.Engine = SaveJobState();
    if (savedVariablesVersion_ != variablesVersion_) {
        auto values = std::make_shared<TVariableValues>();
        for (size_t i = 0; i < Variables.Count(); ++i) {
            auto* value = dynamic_cast<TQLStringObject*>(Variables.Objects(i));
            values->emplace_back(Variables.Strings(i), value ? value->Value : std::string());
        }
        savedVariables_ = std::move(values);
        savedVariablesVersion_ = variablesVersion_;
    }
    state.Variables = savedVariables_;
    state.VariablesVersion = variablesVersion_;
    state.Orientation = Orientation;
    state.CurrentPage = CurrentPage;
    state.PrevPagePos = PrevPagePos;
    state.CurPagePos = CurPagePos;
    state.NextPagePos = NextPagePos;
    return state;
}

void TFilePrinter::RestorePageState(const TPageState& state) {
    RestoreJobState(state.Engine);
    if (state.Orientation != Orientation)
        SetOrientation(state.Orientation);
    NextOrientation = 2;
    if (variablesVersion_ != state.VariablesVersion) {
        Variables.Clear();
        if (state.Variables)
            for (const auto& [name, value] : *state.Variables)
                Variables.AddObject(name, std::make_unique<TQLStringObject>(value));
        variablesVersion_ = state.VariablesVersion;
        savedVariables_ = state.Variables;
        savedVariablesVersion_ = state.VariablesVersion;
    }
    CurrentPage = state.CurrentPage;
    PrevPagePos = state.PrevPagePos;
    CurPagePos = state.CurPagePos;
    NextPagePos = state.NextPagePos;
}

// Pages before `page` are played as a print job plays the pages it skips:
// in order, each found by its number, with every drawing suppressed.
TPageState TFilePrinter::PageStartState(int32_t page) {
    pageStates_.Use(CurrentScale());
    int32_t from = 0;
    const TPageState* known = pageStates_.AtOrBelow(page, from);
    if (!known) {
        pageStates_.Keep(1, JobStartState());
        known = pageStates_.AtOrBelow(page, from);
    }
    TPageState state = *known;
    if (from == page)
        return state;
    RestorePageState(state);
    for (int32_t p = from; p < page; ++p) {
        // A chain whose numbers skip or jump ahead has nothing more that
        // comes before the page: what was played so far is its state. This
        // also bounds the work by the records the file holds, whatever
        // number a record claims.
        GotoPage(p);
        if (CurrentPage != p)
            break;
        SkipPage = true;
        PlayPageCommands();
        CurrentPage = p;
        if ((p - from) % kPagesPerFontCache == kPagesPerFontCache - 1)
            ClearFontCache();
        state = SavePageState();
        pageStates_.Keep(p + 1, state);
    }
    return state;
}

void TFilePrinter::KeepNextPageStart(int32_t n) {
    // Past the end of the chain the page played was another one.
    if (CurrentPage != n || n < 1 || n >= 0xFFFF)
        return;
    pageStates_.Use(CurrentScale());
    pageStates_.Keep(n + 1, SavePageState());
}

TJobState TFilePrinter::EnterPage(int32_t n) {
    GotoPage(n);
    const int32_t record = CurPagePos;
    TPageState state = PageStartState(std::clamp(CurrentPage, 1, 0xFFFF));
    // Pages before it were played skipped; this one is output.
    state.Engine.SkipPage = false;
    RestorePageState(state);
    ReadPageRecordAt(record);
    return state.Engine;
}

} // namespace rpt
