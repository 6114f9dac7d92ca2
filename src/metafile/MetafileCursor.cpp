/*
 * Each seek, skip and read first checks its request against what is left and throws
 * EInvalidGraphic through Truncated before touching any byte, so position_ never passes the end of
 * the span. Multi-byte values are built little-endian from the bytes Take returns, and Take moves
 * forward only after its check passes.
 */
#include "metafile/MetafileCursor.h"

#include "gdi/Graphics.h"

#include <bit>
#include <cstring>

namespace rpt {

namespace {
[[noreturn]] void Truncated() {
    throw EInvalidGraphic("Metafile record is truncated");
}
} // namespace

void MetafileCursor::Seek(size_t position) {
    if (position > bytes_.size())
        Truncated();
    position_ = position;
}

void MetafileCursor::Skip(size_t count) {
    // Comparing count with Remaining, not position_ + count with the size, means a huge count
    // cannot wrap the sum.
    if (count > Remaining())
        Truncated();
    position_ += count;
}

uint8_t MetafileCursor::U8() {
    if (Remaining() < 1)
        Truncated();
    return bytes_[position_++];
}

uint16_t MetafileCursor::U16() {
    auto b = Take(2);
    // For the bytes 0x34 then 0x12 this gives 0x1234.
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t MetafileCursor::U32() {
    auto b = Take(4);
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

float MetafileCursor::F32() {
    return std::bit_cast<float>(U32());
}

std::span<const uint8_t> MetafileCursor::Take(size_t count) {
    if (count > Remaining())
        Truncated();
    auto result = bytes_.subspan(position_, count);
    position_ += count;
    return result;
}

std::span<const uint8_t> MetafileCursor::Slice(size_t offset, size_t count) const {
    // The offset is checked against the size before it is subtracted, so offset + count never has
    // to be computed.
    if (offset > bytes_.size() || count > bytes_.size() - offset)
        Truncated();
    return bytes_.subspan(offset, count);
}

} // namespace rpt
