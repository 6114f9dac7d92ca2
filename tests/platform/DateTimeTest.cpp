/*
 * Checks date-time values counted in days from 1899-12-30, with the time of day as the fraction:
 * encoding, decoding, clamping of far and non-finite values, and FormatDateTime. Formatting runs
 * against the default English settings and a hand-built Portuguese FormatSettings. The pattern
 * table formats every case under both settings on 2026-03-07 plus a time of day.
 */
#include "base/DateTime.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace rpt {
namespace {

TEST(DateTime, DaysCountFromTheLastDaysOf1899) {
    // Day 0 is 1899-12-30, so 1900-01-01 is day 2 and the day before the epoch is -1.
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
    EXPECT_EQ(EncodeDate(2000, 1, 1), 36526.0);
    EXPECT_EQ(EncodeDate(1899, 12, 29), -1.0);
    int y = 0, m = 0, d = 0;
    // The 0.75 fraction is a time of day and does not move the date.
    DecodeDate(EncodeDate(2024, 2, 29) + 0.75, y, m, d);
    EXPECT_EQ((std::array{y, m, d}), (std::array{2024, 2, 29}));
    // DayOfWeek counts from 1 for Sunday to 7 for Saturday.
    EXPECT_EQ(DayOfWeek(EncodeDate(2000, 1, 1)), 7);   // a Saturday
    EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 13)), 1); // a Sunday
}

TEST(DateTime, TimeIsTheFractionRoundedToMilliseconds) {
    int h = 0, n = 0, s = 0, z = 0;
    DecodeTime(EncodeDate(2026, 3, 7) + EncodeTime(23, 59, 59, 999), h, n, s, z);
    EXPECT_EQ((std::array{h, n, s, z}), (std::array{23, 59, 59, 999}));
    // A value a hair below midnight rounds to the next day, not to 24:00.
    int y = 0, m = 0, d = 0;
    // 1e-10 of a day is far below a millisecond, so rounding to milliseconds carries into the next
    // day, 8 March at 00:00:00.
    const double almost = EncodeDate(2026, 3, 7) + 1 - 1e-10;
    DecodeDate(almost, y, m, d);
    DecodeTime(almost, h, n, s, z);
    EXPECT_EQ((std::array{d, h, n, s}), (std::array{8, 0, 0, 0}));
}

TEST(DateTime, NonFiniteAndFarValuesStayInsideTheCalendar) {
    int y = 0, m = 0, d = 0;
    // NaN decodes into the epoch year 1899, and huge values clamp to the years 9999 and 1.
    DecodeDate(std::nan(""), y, m, d);
    EXPECT_EQ(y, 1899);
    DecodeDate(1e300, y, m, d);
    EXPECT_EQ(y, 9999);
    DecodeDate(-1e300, y, m, d);
    EXPECT_EQ(y, 1);
}

// Only these fields differ from the defaults, so short month and day names stay English, as the
// ddd mmm case shows; the name arrays are zero-based, index 2 being March and index 6 Saturday.
FormatSettings Portuguese() {
    FormatSettings fs;
    fs.DateSeparator = '-';
    fs.TimeSeparator = '.';
    fs.ShortDateFormat = "dd/mm/yyyy";
    fs.LongDateFormat = "dddd, d 'de' mmmm 'de' yyyy";
    fs.ShortTimeFormat = "hh:nn";
    fs.LongTimeFormat = "hh:nn:ss";
    fs.TimeAMString = "manhã";
    fs.TimePMString = "tarde";
    fs.LongMonthNames[2] = "março";
    fs.LongDayNames[6] = "sábado";
    return fs;
}

struct FormatCase {
    const char* pattern;
    double time; // added to 2026-03-07
    const char* english;
    const char* portuguese;
};

class FormatDateTimeTable : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatDateTimeTable, FollowsTheLocaleSettings) {
    const FormatCase& c = GetParam();
    const TDateTime value = EncodeDate(2026, 3, 7) + c.time;
    EXPECT_EQ(FormatDateTime(c.pattern, value, FormatSettings{}), c.english);
    EXPECT_EQ(FormatDateTime(c.pattern, value, Portuguese()), c.portuguese);
}

// 14:05:09.030, which 12-hour forms show as 2 PM.
const double kAfternoon = EncodeTime(14, 5, 9, 30);

// ddddd and dddddd expand the short and long date formats, t and tt the short and long times, and
// c the short date plus the long time, leaving the time out at midnight; / and : become the
// settings' separators, quoted text stays literal, ampm uses the AM and PM strings, and a/p and
// am/pm print their letters in the pattern's own case.
INSTANTIATE_TEST_SUITE_P(
    Patterns, FormatDateTimeTable,
    testing::Values(FormatCase{"ddddd", kAfternoon, "3/7/2026", "07-03-2026"},
                    FormatCase{"dddddd", kAfternoon, "Saturday, March 7, 2026",
                               "sábado, 7 de março de 2026"},
                    FormatCase{"mm/dd/yy", kAfternoon, "03/07/26", "03-07-26"},
                    FormatCase{"dd/mm/yy", kAfternoon, "07/03/26", "07-03-26"},
                    FormatCase{"t", kAfternoon, "2:05 PM", "14.05"},
                    FormatCase{"tt", kAfternoon, "2:05:09 PM", "14.05.09"},
                    FormatCase{"hh:nn ampm", kAfternoon, "02:05 PM", "02.05 tarde"},
                    FormatCase{"hh:nn ampm", 0.0, "12:00 AM", "12.00 manhã"},
                    FormatCase{"hh:nn ampm", 0.5, "12:00 PM", "12.00 tarde"},
                    FormatCase{"hh:nn", kAfternoon, "14:05", "14.05"},
                    FormatCase{"h:m:s.zzz", kAfternoon, "14:5:9.030", "14.5.9.030"},
                    FormatCase{"ddd mmm d yyyy", kAfternoon, "Sat Mar 7 2026", "Sat Mar 7 2026"},
                    FormatCase{"'dd' \"mm\" dd", kAfternoon, "dd mm 07", "dd mm 07"},
                    FormatCase{"h a/p am/pm", kAfternoon, "2 p pm", "2 p pm"},
                    FormatCase{"c", 0.0, "3/7/2026", "07-03-2026"},
                    FormatCase{"c", kAfternoon, "3/7/2026 2:05:09 PM", "07-03-2026 14.05.09"}));

TEST(FormatDateTime, APatternThatNamesItselfEndsInsteadOfRecursing) {
    FormatSettings fs;
    fs.ShortDateFormat = "[ddddd]";
    // The short date format names ddddd itself; expansion stops after a bounded depth, so the text
    // opens with nested brackets yet stays under 20 characters.
    const std::string text = FormatDateTime("ddddd", EncodeDate(2026, 3, 7), fs);
    EXPECT_LT(text.size(), 20u);
    EXPECT_EQ(text.substr(0, 3), "[[[");
}

TEST(FormatDateTime, TheSystemLocaleGivesUsableFormats) {
    // Uses the running system's locale, so only loose checks hold: the day 27 and the minute 45
    // appear and no t is left unexpanded.
    const FormatSettings fs = FormatSettings::System();
    EXPECT_FALSE(fs.ShortDateFormat.empty());
    EXPECT_FALSE(fs.LongTimeFormat.empty());
    const std::string date = FormatDateTime("ddddd", EncodeDate(2026, 3, 27));
    EXPECT_NE(date.find("27"), std::string::npos) << date;
    const std::string time = FormatDateTime("tt", EncodeTime(13, 45, 10, 0));
    EXPECT_NE(time.find("45"), std::string::npos) << time;
    EXPECT_EQ(time.find('t'), std::string::npos) << time;
}

} // namespace
} // namespace rpt
