/*
 * Checks the strict text-to-number conversions and the point-based number formatting. The
 * floating-point and formatting tests run under both the C locale and a Brazilian Portuguese one,
 * where the C library writes a comma as the decimal separator.
 */
#include "base/Convert.h"
#include "base/Exceptions.h"
#include "fixture/ScopedLocale.h"
#include "print/PaperSizes.h"

#include <gtest/gtest.h>

using namespace rpt;

TEST(StrictConversion, WholeNumbersMustBeTheWholeText) {
    // Each case pairs a text with its value, or nullopt where it must be refused: a leading $
    // reads hex, and one past INT32_MAX, surrounding spaces or trailing characters fail.
    struct Case {
        const char* text;
        std::optional<int32_t> value;
    } cases[] = {
        {"5", 5},
        {"-12", -12},
        {"+7", 7},
        {"$1F", 31},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"1.0", std::nullopt},
        {"12a", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TryStrToInt(c.text), c.value) << c.text;
    EXPECT_THROW(StrToInt("x"), EConvertError);
}

// The user's locale decides the C library's decimal separator; the system's
// own numbers take "." in every one.
class NumbersInEveryLocale : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // A locale the system lacks fails the test instead of skipping it, so the comma locale
        // cannot pass unnoticed.
        if (!locale_.Active())
            GTEST_FAIL() << "locale " << GetParam() << " is not available";
    }

private:
    // Built with the fixture, before SetUp runs, so the locale is in force for the whole test
    // body.
    fixture::ScopedLocale locale_{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(
    Locales, NumbersInEveryLocale, testing::Values("C", "pt_BR.UTF-8"), [](const auto& info) {
        // Names each instance by the text before the first dot: pt_BR.UTF-8 gives pt_BR, and C,
        // having no dot, stays C.
        return std::string(info.param).substr(0, std::string(info.param).find('.'));
    });

TEST_P(NumbersInEveryLocale, FloatsTakeAPointAndNothingElse) {
    // Comma decimals, non-finite words and a value beyond double's range such as 1e999 are refused
    // whatever the locale.
    struct Case {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"150", 150.0},
        {"150.5", 150.5},
        {"-1", -1.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"1e2", 100.0},
        {"150,5", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"1e", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {" 1", std::nullopt},
        {"1e999", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TryStrToFloat(c.text), c.value) << c.text;
    EXPECT_THROW(StrToFloat("150,5"), EConvertError);
}

TEST_P(NumbersInEveryLocale, FixedNotationUsesAPoint) {
    EXPECT_EQ(FloatToStrFixed(100, 1), "100.0");
    EXPECT_EQ(FloatToStrFixed(67.1568, 1), "67.2");
    EXPECT_EQ(FloatToStrFixed(-0.25, 2), "-0.25");
    // 1e300 prints all 301 digits, then the point and one decimal: 303 characters.
    EXPECT_EQ(FloatToStrFixed(1e300, 1).size(), 303u);
}

TEST_P(NumbersInEveryLocale, CustomMediaNamesUseAPoint) {
    // 12345 by 23456 appear as 123.45x234.56 mm, with a point in both halves of the name.
    EXPECT_EQ(MediaNameForSize(12345, 23456), "custom_123.45x234.56mm_123.45x234.56mm");
}
