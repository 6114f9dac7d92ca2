/*
 * Builds a printer profile from the CUPS scheduler's destination list, read once in the
 * constructor, and answers every later lookup from that stored copy. Each destination becomes an
 * entry with the device name (plus "/instance" when there is one), a driver taken from the make
 * and model, and a port taken from the device URI without credentials. The constructor also
 * remembers which entry is the default destination. KeyNames and Value serve only the "DEVICES"
 * and "WINDOWS" sections, matched case-insensitively. A second constructor takes a ready list, so
 * the same lookups run without a scheduler.
 */
#include "print/CupsPrinterProfile.h"

#include "base/Convert.h"
#include "print/CupsDestination.h"

#include <cups/cups.h>

#include <algorithm>

namespace rpt {

namespace {

// The profile's values are comma-separated: a comma inside a name would
// split it.
std::string ProfileField(std::string text) {
    std::replace(text.begin(), text.end(), ',', ' ');
    return text;
}

// The scheduler's list of destinations, freed with the object.
class DestinationList {
public:
    // This relies on dests_ being declared before count_. dests_ is first set to null by its
    // initialiser and then filled by cupsGetDests2. Swapping the declarations would let the null
    // initialiser run after the call and overwrite the list.
    DestinationList() : count_(cupsGetDests2(CUPS_HTTP_DEFAULT, &dests_)) {}
    // The copy operations are deleted, so the array is freed exactly once.
    ~DestinationList() { cupsFreeDests(count_, dests_); }
    DestinationList(const DestinationList&) = delete;
    DestinationList& operator=(const DestinationList&) = delete;
    int Count() const { return count_; }
    // There is no bounds check here: i must lie in [0, Count()).
    const cups_dest_t& At(int i) const { return dests_[i]; }
    // cupsGetDest with no name answers the default destination.
    const cups_dest_t* Default() const { return cupsGetDest(nullptr, nullptr, count_, dests_); }

private:
    cups_dest_t* dests_ = nullptr;
    int count_;
};

// For a destination "laser" with instance "draft", the device is "laser/draft". With no make and
// model, the driver is "CUPS". With neither URI option set, the port is the device name itself.
CupsProfileEntry EntryOf(const cups_dest_t& dest) {
    CupsProfileEntry entry;
    entry.Device = dest.name;
    if (dest.instance)
        entry.Device += std::string("/") + dest.instance;
    const char* model = cupsGetOption("printer-make-and-model", dest.num_options, dest.options);
    // Commas are replaced by spaces, so "Make, Model" becomes "Make  Model" and cannot split the
    // "driver,port" value.
    entry.Driver = ProfileField(model && *model ? model : "CUPS");
    const char* uri = cupsGetOption("device-uri", dest.num_options, dest.options);
    if (!uri || !*uri)
        uri = cupsGetOption("printer-uri-supported", dest.num_options, dest.options);
    entry.Port = ProfileField(uri && *uri ? UriWithoutCredentials(uri) : entry.Device);
    return entry;
}

} // namespace

CupsPrinterProfile::CupsPrinterProfile() {
    const DestinationList list;
    // Default is null when the scheduler has no default. defaultIndex_ then stays -1, and the
    // WINDOWS section reports no keys.
    const cups_dest_t* fallback = list.Default();
    for (int i = 0; i < list.Count(); ++i) {
        const cups_dest_t& dest = list.At(i);
        // Default returns a pointer into the same array, so comparing addresses finds its
        // position.
        if (&dest == fallback)
            defaultIndex_ = static_cast<int>(entries_.size());
        entries_.push_back(EntryOf(dest));
    }
}

CupsPrinterProfile::CupsPrinterProfile(std::vector<CupsProfileEntry> entries, int defaultIndex)
    : entries_(std::move(entries)), defaultIndex_(defaultIndex) {}

std::vector<std::string> CupsPrinterProfile::KeyNames(std::string_view section) const {
    std::vector<std::string> names;
    if (UpperCaseAscii(std::string(section)) == "DEVICES")
        for (const CupsProfileEntry& entry : entries_)
            names.push_back(entry.Device);
    else if (UpperCaseAscii(std::string(section)) == "WINDOWS" && defaultIndex_ >= 0)
        names.push_back("DEVICE");
    return names;
}

std::optional<std::string> CupsPrinterProfile::Value(std::string_view section,
                                                     std::string_view key) const {
    const std::string wantedSection = UpperCaseAscii(std::string(section));
    const std::string wantedKey = UpperCaseAscii(std::string(key));
    // Device keys are compared upper-cased, and the first match wins. A destination "laser" with
    // no make and model answers "CUPS,laser".
    if (wantedSection == "DEVICES") {
        for (const CupsProfileEntry& entry : entries_)
            if (UpperCaseAscii(entry.Device) == wantedKey)
                return entry.Driver + "," + entry.Port;
    } else if (wantedSection == "WINDOWS" && wantedKey == "DEVICE" && defaultIndex_ >= 0 &&
               defaultIndex_ < static_cast<int>(entries_.size())) {
        // The bounds test above also guards an index passed to the list constructor.
        const CupsProfileEntry& entry = entries_[static_cast<size_t>(defaultIndex_)];
        return entry.Device + "," + entry.Driver + "," + entry.Port;
    }
    // This is reached for any other section, an unknown key, or no default destination.
    return std::nullopt;
}

} // namespace rpt
