#include "gdi/ByteGlyphTable.h"

#include <unordered_map>

namespace rpt {

std::shared_ptr<ByteGlyphTable> SharedByteGlyphTable(const std::string& key) {
    thread_local std::unordered_map<std::string, std::shared_ptr<ByteGlyphTable>> tables;
    if (const auto found = tables.find(key); found != tables.end())
        return found->second;
    // A file that asks for ever new sizes would only fill the list; fonts
    // keep the tables they hold.
    if (tables.size() >= 256)
        tables.clear();
    return tables.emplace(key, std::make_shared<ByteGlyphTable>()).first->second;
}

} // namespace rpt
