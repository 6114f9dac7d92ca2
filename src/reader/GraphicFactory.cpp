/*
 * Turns an embedded graphic block from a report file into a loaded graphic object. MakeGraphic
 * picks the class from the block's kind and passes the block's bytes to LoadGraphic, which wraps
 * them in a memory stream for the graphic's own loader.
 */
#include "reader/GraphicFactory.h"
#include "metafile/Metafile.h"

#include "base/Stream.h"
#include "device/EQuillet.h"
#include "device/Translate.h"
#include "gdi/Graphics.h"

namespace rpt {

std::unique_ptr<TGraphic> MakeGraphic(const TGraphicBlock& block) {
    std::unique_ptr<TGraphic> graphic;
    // Kind 1 makes a bitmap, 2 a metafile and 3 an icon; any other kind goes to RaiseError instead
    // of producing a graphic.
    switch (block.Kind) {
    case 1:
        graphic = std::make_unique<TBitmap>();
        break;
    case 2:
        graphic = std::make_unique<TMetafile>();
        break;
    case 3:
        graphic = std::make_unique<TIcon>();
        break;
    default:
        RaiseError(Translate("Invalid graphic kind found in report file."));
    }
    LoadGraphic(*graphic, block.Data);
    return graphic;
}

void LoadGraphic(TGraphic& graphic, const std::vector<uint8_t>& data) {
    TMemoryStream bytes(data);
    graphic.LoadFromStream(bytes);
}

} // namespace rpt
