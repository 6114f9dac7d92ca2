/*
 * Checks that SourceKeywordsForBinName turns a paper bin's display name, in several languages and
 * any letter case, into an ordered list of source keywords. A name it does not recognise, or an
 * empty name, gives an empty list.
 */
#include "device/BinNames.h"

#include <gtest/gtest.h>

namespace rpt {
namespace {

TEST(BinNames, WindowsNamesInSeveralLanguagesGiveTheSourceKeywords) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"Tray 2", {"tray-2"}},
        {"Bandeja 2", {"tray-2"}},
        {"BANDEJA 10", {"tray-10"}},
        {"Paper Cassette 1", {"tray-1"}},
        {"Manual Feed", {"manual", "by-pass-tray"}},
        {"Alimenta\xE7\xE3o manual", {"manual", "by-pass-tray"}},
        {"ALIMENTA\xC7\xC3O MANUAL", {"manual", "by-pass-tray"}},
        {"Multi-Purpose Tray", {"by-pass-tray", "manual"}},
        {"Envelope Feed", {"envelope"}},
        {"Large Capacity", {"large-capacity"}},
        {"Automatically Select", {"auto"}},
        {"Sele\xE7\xE3o autom\xE1tica", {"auto"}},
        {"Upper tray", {"top", "tray-1"}},
        {"Photo paper", {}},
        {"", {}},
    };
    // Order within each list counts: "Manual Feed" puts manual first, while "Multi-Purpose Tray"
    // puts by-pass-tray first. Numbers are kept as written, so "BANDEJA 10" gives tray-10.
    for (const auto& [name, keywords] : cases)
        EXPECT_EQ(SourceKeywordsForBinName(name), keywords) << name;
}

} // namespace
} // namespace rpt
