// Folding is done a character at a time from folds remembered across
// texts; it must give what folding a text whole gives.
#include "base/TextFolding.h"

#include <gtest/gtest.h>

#include <QString>

#include <random>
#include <string>
#include <vector>

namespace rpt {
namespace {

// Folding by its definition: compatibility decomposition, marks dropped,
// case folded.
std::string FoldedWhole(const std::string& utf8) {
    const QString decomposed =
        QString::fromStdString(utf8).normalized(QString::NormalizationForm_KD);
    QString plain;
    for (const QChar c : decomposed)
        if (!c.isMark())
            plain += c;
    return plain.toCaseFolded().toStdString();
}

TEST(TextFoldingTest, FoldingCharacterByCharacterIsFoldingTheWholeText) {
    const std::vector<std::string> pieces = {
        "S\xC3\xA3o Paulo",                                          // São
        "\xC3\x81\xC3\x89\xC3\x8D\xC3\x93\xC3\x9A\xC3\xA7\xC3\x87 ", // ÁÉÍÓÚçÇ
        "Stra\xC3\x9F"
        "e",                                    // ß folds to ss
        "\xEF\xAC\x81",                         // the fi ligature
        "\xC7\x84",                             // Ǆ
        "\xCE\xA3\xCE\x91\xCE\xA3 \xCF\x82",    // ΣΑΣ ς
        "\xC4\xB0stanbul",                      // İ
        "\xEF\xBC\xA6\xEF\xBD\x95",             // fullwidth Fu
        "\xED\x95\x9C\xEA\xB5\xAD",             // Hangul syllables
        "e\xCC\x81\xCC\xA3",                    // combining acute and dot below
        "\xD7\xA9\xD6\xB8\xD7\x9C",             // Hebrew with a point
        "\xF0\x9F\x98\x80",                     // an emoji
        "\xE2\x91\xA0\xE2\x84\x8C",             // circled one, a Fraktur H
        "\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7", // Devanagari with a virama
        "ABC xyz 123,45 ",
    };
    std::mt19937 random(14);
    for (int i = 0; i < 400; ++i) {
        std::string line;
        for (int n = 1 + static_cast<int>(random() % 5); n > 0; --n)
            line += pieces[random() % pieces.size()];
        ASSERT_EQ(WithoutCaseAndAccents(line), FoldedWhole(line)) << line;
    }
}

} // namespace
} // namespace rpt
