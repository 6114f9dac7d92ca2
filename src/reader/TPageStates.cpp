/*
 * Keeps page start states for several device scales in a most-recently-used list; Use picks the
 * front entry, and Keep and AtOrBelow work only on it. Checkpoint pages stay for good, while other
 * pages go through a queue of recent ones.
 */
#include "reader/TPageStates.h"

#include <algorithm>

namespace rpt {

void TPageStates::Use(const TDeviceScale& scale) {
    auto found = std::find_if(scales_.begin(), scales_.end(),
                              [&](const ScaleStates& s) { return s.Scale == scale; });
    if (found != scales_.end()) {
        // Moving the node to the front keeps its states and changes no other entry.
        scales_.splice(scales_.begin(), scales_, found);
        return;
    }
    scales_.push_front(ScaleStates{scale, {}, {}});
    if (scales_.size() > kScales)
        scales_.pop_back();
}

const TPageState* TPageStates::AtOrBelow(int32_t page, int32_t& found) const {
    if (scales_.empty())
        return nullptr;
    const auto& states = scales_.front().States;
    // With pages 1, 17 and 20 kept, asking for 19 finds 20 and then steps back to 17.
    auto next = states.upper_bound(page);
    if (next == states.begin())
        return nullptr;
    --next;
    found = next->first;
    return &next->second;
}

void TPageStates::Keep(int32_t page, TPageState state) {
    if (scales_.empty())
        return;
    ScaleStates& current = scales_.front();
    // Pages 1, 17, 33 and so on are checkpoints; they never enter Recent and so are never evicted.
    const bool checkpoint = page % kCheckpointStep == 1;
    const bool known = current.States.contains(page);
    current.States.insert_or_assign(page, std::move(state));
    // A page kept again keeps its first place in the queue, so eviction follows the order pages
    // were first kept.
    if (checkpoint || known)
        return;
    current.Recent.push_back(page);
    if (current.Recent.size() > kRecentStates) {
        // The seventeenth non-checkpoint page pushes out the oldest one.
        current.States.erase(current.Recent.front());
        current.Recent.pop_front();
    }
}

} // namespace rpt
