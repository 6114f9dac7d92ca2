#pragma once
// The state a print job has at the start of each page: the engine's job
// state, the report variables, the printer orientation and the reader's
// place in the page chain, after the pages before it were played in order.
// States are kept for a few device scales (resolution and zoom), because
// what a page leaves behind (a fitted font height, a pen width in pixels)
// depends on the scale it was played at.
#include "engine/TJobState.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rpt {

using TVariableValues = std::vector<std::pair<std::string, std::string>>;

struct TPageState {
    TJobState Engine;
    // Shared between states while no page changes the variables.
    std::shared_ptr<const TVariableValues> Variables;
    uint64_t VariablesVersion = 0;
    uint8_t Orientation = 2;
    int32_t CurrentPage = 0;
    int32_t PrevPagePos = 0;
    int32_t CurPagePos = 0;
    int32_t NextPagePos = 0;
};

struct TDeviceScale {
    int32_t XDPI = 0;
    int32_t YDPI = 0;
    double Zoom = 0;
    double ScaleX = 0;
    double ScaleY = 0;
    bool operator==(const TDeviceScale&) const = default;
};

class TPageStates {
public:
    // Every page whose number leaves this remainder by this step is kept;
    // of the others only the last few, so that memory stays a small
    // fraction of the pages while any page is at most a step away.
    static constexpr int32_t kCheckpointStep = 16;
    static constexpr size_t kRecentStates = 16;
    static constexpr size_t kScales = 4;

    void Clear() { scales_.clear(); }
    // Makes the states of this scale the current ones.
    void Use(const TDeviceScale& scale);
    // The state kept for the highest page at or below `page` (its number in
    // `found`), or null when none is.
    const TPageState* AtOrBelow(int32_t page, int32_t& found) const;
    void Keep(int32_t page, TPageState state);

private:
    struct ScaleStates {
        TDeviceScale Scale;
        std::map<int32_t, TPageState> States;
        std::list<int32_t> Recent;
    };
    // Most recently used first; Use makes sure there is a front.
    std::list<ScaleStates> scales_;
};

} // namespace rpt
