#include "image/PngWriter.h"

#include <png.h>

#include <csetjmp>
#include <vector>

namespace rpt {

namespace {

// The caller reports a failed write in its own words: libpng's messages on
// standard error ("libpng error: Write Error") would only repeat it.
[[noreturn]] void Fail(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void Ignore(png_structp, png_const_charp) {}

// Owns the libpng write structures.
class PngWriteStruct {
public:
    PngWriteStruct() {
        png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Ignore);
        if (png_)
            info_ = png_create_info_struct(png_);
    }
    ~PngWriteStruct() { png_destroy_write_struct(&png_, &info_); }
    PngWriteStruct(const PngWriteStruct&) = delete;
    PngWriteStruct& operator=(const PngWriteStruct&) = delete;
    bool Valid() const { return png_ && info_; }
    png_structp Png() const { return png_; }
    png_infop Info() const { return info_; }

private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

// libpng reports failures by longjmp; nothing with a destructor may live in
// the frame it jumps back into, so the rows are prepared by the caller.
bool WriteRows(PngWriteStruct& write, const Dib& pixels, std::FILE* file,
               std::vector<png_bytep>& rows) {
    png_structp png = write.Png();
    png_infop info = write.Info();
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.Width),
                 static_cast<png_uint_32>(pixels.Height), 8,
                 pixels.HasAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_write_info(png, info);
    // The pixels are 0xAARRGGBB words: B, G, R, A in memory.
    png_set_bgr(png);
    if (!pixels.HasAlpha)
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    return true;
}

} // namespace

bool WritePng(const Dib& pixels, std::FILE* file) {
    if (pixels.Empty())
        return false;
    PngWriteStruct write;
    if (!write.Valid())
        return false;
    std::vector<png_bytep> rows(static_cast<size_t>(pixels.Height));
    for (int32_t y = 0; y < pixels.Height; ++y)
        rows[static_cast<size_t>(y)] = reinterpret_cast<png_bytep>(
            const_cast<uint32_t*>(&pixels.Pixels[static_cast<size_t>(y) * pixels.Width]));
    return WriteRows(write, pixels, file, rows);
}

} // namespace rpt
