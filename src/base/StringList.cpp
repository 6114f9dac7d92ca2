/*
 * Keeps each entry as its text plus an owning pointer in a vector. Every indexed access goes
 * through At, which raises EListError for an index at or past Count. Deleting or clearing destroys
 * the owned objects, and AssignTexts copies only the texts.
 */
#include "base/StringList.h"

#include "base/Exceptions.h"

namespace rpt {

const TStringList::Entry& TStringList::At(size_t index) const {
    if (index >= entries_.size())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return entries_[index];
}

TStringList::Entry& TStringList::At(size_t index) {
    // Reuses the range check of the const At. Casting the const away is valid here because this
    // object is not const.
    return const_cast<Entry&>(static_cast<const TStringList*>(this)->At(index));
}

const std::string& TStringList::Strings(size_t index) const {
    return At(index).text;
}
TObject* TStringList::Objects(size_t index) const {
    return At(index).object.get();
}
void TStringList::SetString(size_t index, std::string text) {
    At(index).text = std::move(text);
}
void TStringList::SetObject(size_t index, std::unique_ptr<TObject> object) {
    At(index).object = std::move(object);
}

size_t TStringList::Add(std::string text) {
    return AddObject(std::move(text), nullptr);
}

size_t TStringList::AddObject(std::string text, std::unique_ptr<TObject> object) {
    entries_.push_back(Entry{std::move(text), std::move(object)});
    // Answers the new entry's index, which is always the last.
    return entries_.size() - 1;
}

void TStringList::Delete(size_t index) {
    // Called only for its range check, so a bad index raises EListError before erase. Erasing
    // destroys the entry's object.
    At(index);
    entries_.erase(entries_.begin() + static_cast<ptrdiff_t>(index));
}

void TStringList::Clear() {
    entries_.clear();
}

ptrdiff_t TStringList::IndexOf(const std::string& text) const {
    // The comparison is exact and case-sensitive, and among duplicates the first match wins.
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].text == text)
            return static_cast<ptrdiff_t>(i);
    return -1;
}

void TStringList::AssignTexts(const TStringList& other) {
    // Without this check, clearing entries_ would empty the source before its texts were copied.
    if (&other == this)
        return;
    entries_.clear();
    for (const Entry& e : other.entries_)
        entries_.push_back(Entry{e.text, nullptr});
}

} // namespace rpt
