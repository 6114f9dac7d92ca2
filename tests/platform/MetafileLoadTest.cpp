/*
 * Loads metafiles built with MetafileWriter through TMetafile::LoadFromStream and checks several
 * things. It checks the natural size reported at 96 pixels per inch for placeable, plain and
 * enhanced files, and that the loaded bytes are kept unchanged. Malformed files must raise
 * EInvalidGraphic, and a failed load must leave the previous picture in place. A missing end
 * record must be tolerated. Truncated and Patched derive the broken files from good ones.
 */
#include "fixture/MetafileWriter.h"
#include "gdi/Graphics.h"
#include "metafile/Metafile.h"

#include <gtest/gtest.h>

#include <memory>

namespace rpt {
namespace {

using fixture::MetafileWriter;

// Exceptions from LoadFromStream pass straight out of Load, so a failing load returns nothing and
// EXPECT_THROW sees the error.
std::unique_ptr<TMetafile> Load(const std::vector<uint8_t>& bytes) {
    TMemoryStream stream(bytes);
    auto metafile = std::make_unique<TMetafile>();
    metafile->LoadFromStream(stream);
    return metafile;
}

struct SizeCase {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t width;
    int32_t height;
    bool enhanced;
};

TEST(MetafileLoadTest, NaturalSizeIsAt96PixelsPerInch) {
    // A placeable size is the box's extent divided by its units per inch, times 96. 1440 by 720 at
    // 1440 gives 96 by 48, and the reversed box spans 200 by 100 at 100 per inch, giving 192 by
    // 96. With units 0, 2880 by 1440 also gives 192 by 96. A plain file takes its window extent,
    // otherwise the extent of what it draws (10..60 by 20..45 gives 50 by 25), otherwise 96 by 96.
    const SizeCase cases[] = {
        {"placeable, 1440 per inch", MetafileWriter::PlaceableWmf(0, 0, 1440, 720, 1440).Bytes(),
         96, 48, false},
        {"placeable, reversed box", MetafileWriter::PlaceableWmf(200, 100, 0, 0, 100).Bytes(), 192,
         96, false},
        {"placeable, no units per inch counts twips",
         MetafileWriter::PlaceableWmf(0, 0, 2880, 1440, 0).Bytes(), 192, 96, false},
        {"plain, window extent",
         MetafileWriter::Wmf()
             .SetWindowOrg(5, 5)
             .SetWindowExt(200, 100)
             .Rectangle(0, 0, 9, 9)
             .Bytes(),
         200, 100, false},
        {"plain, no window: what it draws", MetafileWriter::Wmf().Rectangle(10, 20, 60, 45).Bytes(),
         50, 25, false},
        {"plain, nothing at all", MetafileWriter::Wmf().Bytes(), 96, 96, false},
        {"enhanced, frame of 25.4 by 12.7 mm",
         MetafileWriter::Emf(0, 0, 10, 10, 0, 0, 2540, 1270).Bytes(), 96, 48, true},
        {"enhanced, empty frame: the bounds", MetafileWriter::Emf(0, 0, 99, 49, 0, 0, 0, 0).Bytes(),
         96, 48, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto metafile = Load(c.bytes);
        EXPECT_EQ(metafile->Width(), c.width);
        EXPECT_EQ(metafile->Height(), c.height);
        EXPECT_EQ(metafile->Enhanced(), c.enhanced);
        // The metafile keeps the exact bytes it was loaded from.
        EXPECT_EQ(metafile->Bytes(), c.bytes);
    }
}

// Keeps the first keep bytes; a keep larger than the size would pad the copy with zeros instead.
std::vector<uint8_t> Truncated(std::vector<uint8_t> bytes, size_t keep) {
    bytes.resize(keep);
    return bytes;
}

// Precondition: at plus the length of with must lie within bytes, since the copy writes in place.
std::vector<uint8_t> Patched(std::vector<uint8_t> bytes, size_t at, std::vector<uint8_t> with) {
    std::copy(with.begin(), with.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
}

TEST(MetafileLoadTest, MalformedFilesRaiseInvalidGraphic) {
    auto wmf = MetafileWriter::Wmf().Rectangle(0, 0, 10, 10).Bytes();
    auto emf = MetafileWriter::Emf(0, 0, 10, 10, 0, 0, 100, 100).Rectangle(0, 0, 5, 5).Bytes();
    // Offset 2 is the plain header's size field, and offsets 4 and 40 are the enhanced header's
    // size and signature. The record cases declare sizes of zero, below their own header, or far
    // beyond the file.
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd',
                  ',', ' ', 'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'}},
        {"placeable key only", {0xD7, 0xCD, 0xC6, 0x9A, 0, 0}},
        {"placeable header without a metafile",
         Truncated(MetafileWriter::PlaceableWmf(0, 0, 9, 9, 96).Bytes(), 30)},
        {"wrong header size", Patched(wmf, 2, {8, 0})},
        {"record cut in the middle", Truncated(wmf, wmf.size() - 8)},
        {"record of size zero", MetafileWriter::Wmf().RecordDeclaring(0x041B, 0, {}).Bytes()},
        {"record claiming 2 GB",
         MetafileWriter::Wmf().RecordDeclaring(0x041B, 0x40000000, {1, 2, 3, 4}).Bytes()},
        {"enhanced signature wrong", Patched(emf, 40, {'X'})},
        {"enhanced header larger than the file", Patched(emf, 4, {0xFF, 0xFF, 0, 0})},
        {"enhanced record shorter than its header",
         MetafileWriter::Emf(0, 0, 1, 1, 0, 0, 9, 9).RecordDeclaring(43, 4, {}).Bytes()},
        {"enhanced record claiming 4 GB", MetafileWriter::Emf(0, 0, 1, 1, 0, 0, 9, 9)
                                              .RecordDeclaring(43, 0xFFFFFFF0u, {0, 0, 0, 0})
                                              .Bytes()},
        {"enhanced file cut inside a record", Truncated(emf, emf.size() - 24)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_THROW(Load(bytes), EInvalidGraphic);
    }
}

TEST(MetafileLoadTest, FailedLoadKeepsThePreviousPicture) {
    // A 96 by 48 picture loads first, so its size can be checked again after the failed load.
    auto metafile = Load(MetafileWriter::PlaceableWmf(0, 0, 96, 48, 96).Bytes());
    // Forty bytes of 0x55 match no metafile header.
    TMemoryStream garbage(std::vector<uint8_t>(40, 0x55));
    EXPECT_THROW(metafile->LoadFromStream(garbage), EInvalidGraphic);
    EXPECT_EQ(metafile->Width(), 96);
    EXPECT_EQ(metafile->Height(), 48);
}

TEST(MetafileLoadTest, AFileEndingWithoutItsEndRecordStillLoads) {
    auto metafile = Load(
        MetafileWriter::PlaceableWmf(0, 0, 96, 96, 96).Rectangle(0, 0, 5, 5).WithoutEnd().Bytes());
    EXPECT_EQ(metafile->Width(), 96);
}

} // namespace
} // namespace rpt
