#include "base/TextFolding.h"

#include <QString>

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace rpt {

namespace {

size_t SequenceLength(unsigned char lead) {
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

QString FoldedAlone(std::string_view character) {
    const QString decomposed =
        QString::fromUtf8(character.data(), static_cast<qsizetype>(character.size()))
            .normalized(QString::NormalizationForm_KD);
    QString plain;
    for (const QChar c : decomposed)
        if (!c.isMark())
            plain += c;
    return plain.toCaseFolded();
}

// Characters folded so far: a search folds every line of thousands of pages,
// made of a few dozen characters.
class RememberedFolds {
public:
    const std::string& Of(std::string_view character) {
        uint64_t key = character.size();
        for (const char byte : character)
            key = (key << 8) | static_cast<unsigned char>(byte);
        const std::lock_guard lock(mutex_);
        auto known = folds_.find(key);
        if (known == folds_.end())
            known = folds_.emplace(key, FoldedAlone(character).toStdString()).first;
        return known->second;
    }

private:
    std::mutex mutex_;
    // Keyed by the character's length and bytes (at most four).
    std::unordered_map<uint64_t, std::string> folds_;
};

// One character folded alone: decomposition, marks and case folding all work
// character by character, so the text folds as its characters do.
void AppendFolded(std::string_view character, std::string& out) {
    if (character.size() == 1 && static_cast<unsigned char>(character[0]) < 0x80) {
        const char c = character[0];
        out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        return;
    }
    static RememberedFolds folds;
    out += folds.Of(character);
}

template <typename Each> void ForEachCharacter(std::string_view utf8, Each each) {
    for (size_t at = 0; at < utf8.size();) {
        size_t length =
            std::min(SequenceLength(static_cast<unsigned char>(utf8[at])), utf8.size() - at);
        // A lead byte without its continuation bytes is a character of its own.
        for (size_t i = 1; i < length; ++i)
            if ((static_cast<unsigned char>(utf8[at + i]) & 0xC0) != 0x80) {
                length = i;
                break;
            }
        each(at, utf8.substr(at, length));
        at += length;
    }
}

} // namespace

FoldedText FoldCaseAndAccents(std::string_view utf8) {
    FoldedText folded;
    folded.Text.reserve(utf8.size());
    folded.Source.reserve(utf8.size());
    ForEachCharacter(utf8, [&](size_t at, std::string_view character) {
        AppendFolded(character, folded.Text);
        folded.Source.resize(folded.Text.size(), static_cast<uint32_t>(at));
    });
    return folded;
}

std::string WithoutCaseAndAccents(std::string_view utf8) {
    std::string folded;
    folded.reserve(utf8.size());
    ForEachCharacter(utf8,
                     [&](size_t, std::string_view character) { AppendFolded(character, folded); });
    return folded;
}

} // namespace rpt
