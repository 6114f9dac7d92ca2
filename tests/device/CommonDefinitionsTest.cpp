/*
 * Tests small shared pieces of the device layer: the fixed component version, ownership of child
 * components, shade mixing, the error raiser, the translation hook, and string objects held by a
 * string list. The ownership and string-list tests use subclasses whose destructors bump an
 * outside counter, so each test can see exactly when, and by whom, an object is deleted. The hook
 * test swaps the global TranslateProc through a guard, so the previous hook is restored when the
 * guard's scope ends.
 */
#include "base/StringList.h"
#include "device/EQuillet.h"
#include "device/ShadeToColor.h"
#include "device/TQLComponent.h"
#include "device/TQLStringObject.h"
#include "device/Translate.h"

#include <gtest/gtest.h>

namespace rpt {
namespace {

// The version is 12 characters long, and SetVersion leaves it unchanged.
TEST(QLComponent, VersionIsFixedTwelveCharactersAndIgnoresWrites) {
    TQLComponent component(nullptr);
    const TVersion version = component.Version();
    EXPECT_EQ(version.size(), 12u);
    component.SetVersion("9.99 changed");
    EXPECT_EQ(component.Version(), version);
}

// Counts its own destruction, so a test sees who frees it.
class CountedComponent : public TQLComponent {
public:
    // freed_ refers to a counter outside the object, so the count survives the destruction it
    // records.
    CountedComponent(TComponent* owner, int& freed) : TQLComponent(owner), freed_(freed) {}
    ~CountedComponent() override { ++freed_; }

private:
    int& freed_;
};

// The owner lives in an inner scope. Leaving that scope must delete the child exactly once, so
// freed goes from 0 to 1.
TEST(QLComponent, IsFreedWithItsOwner) {
    int freed = 0;
    {
        TComponent owner(nullptr);
        auto* child = new CountedComponent(&owner, freed);
        ASSERT_EQ(owner.Components().size(), 1u);
        EXPECT_EQ(owner.Components()[0], child);
        EXPECT_EQ(freed, 0);
    }
    EXPECT_EQ(freed, 1);
}

TEST(QLComponent, FreedBeforeItsOwnerLeavesTheOwnersList) {
    int freed = 0;
    TComponent owner(nullptr);
    // Deleting the child directly must take it off the owner's list. Otherwise the owner would
    // delete it a second time when the test ends.
    delete new CountedComponent(&owner, freed);
    EXPECT_EQ(freed, 1);
    EXPECT_TRUE(owner.Components().empty());
}

struct ShadeCase {
    TColor color;
    uint8_t percent;
    TColor expected;
};

class ShadeToColorTable : public testing::TestWithParam<ShadeCase> {};

// Per the table, a channel c moves toward 255 by (255 - c) * (100 - percent) / 100, rounded down.
// Pure red at 50 gives 255 * 50 / 100 = 127.5, kept as 127. A percent of 0 gives white, and 150 or
// 255 leave the colour unchanged.
TEST_P(ShadeToColorTable, MixesEachChannelTowardWhiteRoundingDown) {
    const ShadeCase& c = GetParam();
    EXPECT_EQ(ShadeToColor(c.color, c.percent), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Shades, ShadeToColorTable,
    testing::Values(ShadeCase{RGB(255, 0, 0), 50, RGB(255, 127, 127)},
                    ShadeCase{RGB(255, 0, 0), 0, RGB(255, 255, 255)},
                    ShadeCase{RGB(255, 0, 0), 100, RGB(255, 0, 0)},
                    ShadeCase{RGB(255, 0, 0), 150, RGB(255, 0, 0)},
                    ShadeCase{RGB(0, 0, 0), 25, RGB(191, 191, 191)},
                    ShadeCase{RGB(10, 100, 200), 255, RGB(10, 100, 200)},
                    // A system colour is resolved before mixing (window text is black).
                    ShadeCase{clWindowText, 25, RGB(191, 191, 191)}));

// RaiseError must throw EQuillet; FAIL catches the case where it returns instead.
TEST(QuilletError, RaiseErrorCarriesTheMessageUnchanged) {
    try {
        RaiseError("Invalid method call.  Quillet is not printing.");
        FAIL() << "RaiseError returned";
    } catch (const EQuillet& e) {
        EXPECT_EQ(e.Message(), "Invalid method call.  Quillet is not printing.");
    }
}

// Puts the previous hook back on every path.
class TranslateHookGuard {
public:
    // The current hook is saved before the new one is installed, and the destructor puts the saved
    // hook back.
    explicit TranslateHookGuard(TTranslateProc hook) : saved_(TranslateProc) {
        TranslateProc = hook;
    }
    ~TranslateHookGuard() { TranslateProc = saved_; }

private:
    TTranslateProc saved_;
};

TEST(TranslateHook, DefaultAnswersTheTextUnchangedAndAnInstalledHookIsUsed) {
    // This assumes that no earlier code has left a hook installed.
    EXPECT_EQ(TranslateProc, &DefaultTranslate);
    EXPECT_EQ(Translate("Printing page %p"), "Printing page %p");
    {
        TranslateHookGuard guard(
            [](const std::string& text, std::string& result) { result = "[" + text + "]"; });
        EXPECT_EQ(Translate("Preview"), "[Preview]");
    }
    EXPECT_EQ(Translate("Preview"), "Preview");
}

// Report variables are list entries holding these: each keeps its own copy
// of the text, and the list frees it when the entry's value is replaced or
// the list is cleared.
TEST(QLStringObject, KeepsItsOwnTextAndIsFreedWithItsListEntry) {
    struct Counted : TQLStringObject {
        Counted(std::string value, int& freed) : TQLStringObject(std::move(value)), freed(freed) {}
        ~Counted() override { ++freed; }
        int& freed;
    };
    int freed = 0;
    TStringList list;
    std::string text = "42";
    list.AddObject("TOTAL", std::make_unique<Counted>(text, freed));
    // Changing text after AddObject leaves Value at "42", which shows the object holds its own
    // text.
    text = "changed";
    const auto* held = dynamic_cast<const TQLStringObject*>(list.Objects(0));
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->Value, "42");
    // Replacing the entry's object frees the old one (freed becomes 1), and Clear frees the
    // replacement (freed becomes 2).
    list.SetObject(0, std::make_unique<Counted>("43", freed));
    EXPECT_EQ(freed, 1);
    list.Clear();
    EXPECT_EQ(freed, 2);
}

} // namespace
} // namespace rpt
