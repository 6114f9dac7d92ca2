/*
 * Reads a report file's header. The first byte selects the format version: directly for 'Q' and
 * 'Y', or through the Int16 that follows it for 'Z'. A decoder built for that version then reads
 * the fields, some of which appear only in certain versions.
 */
#include "reader/TFileHeader.h"

#include "base/Stream.h"
#include "device/EQuillet.h"
#include "device/Translate.h"
#include "reader/TReportDecoder.h"

namespace rpt {

int32_t FormatVersionOfCode(uint8_t code) {
    switch (code) {
    case 'Q':
        return 1101;
    case 'Y':
        return 2009;
    default:
        return 0;
    }
}

TFileHeader TFileHeader::Read(TStream& stream) {
    stream.SetPosition(0);
    TFileHeader h;
    // The probe decoder runs with version 0, because the version is not known yet. It reads only
    // the code byte and, for 'Z', the version Int16.
    TReportDecoder probe(stream, 0);
    h.VersionCode = probe.Byte();
    if (h.VersionCode == 'Z')
        h.FormatVersion = probe.Int16();
    else if (h.VersionCode == 'Q' || h.VersionCode == 'Y')
        h.FormatVersion = FormatVersionOfCode(h.VersionCode);
    else
        RaiseError(Translate("Unexpected header code found in report file."));

    TReportDecoder in(stream, h.FormatVersion);
    if (h.FormatVersion >= 2010)
        h.Title = in.String();
    h.TotalPages = in.Int16();
    // Two Int16 values, and the four Singles below, are read and discarded so that the stream
    // reaches the fields that follow.
    in.Int16();
    in.Int16();
    h.PageWidth = in.Single();
    h.PageHeight = in.Single();
    for (int i = 0; i < 4; ++i)
        in.Single();
    h.Orientation = in.Byte();
    if (h.FormatVersion >= 2000) {
        h.PaperBin = in.Int16();
        h.Collate = in.Byte();
        h.Duplex = in.Byte();
    }
    h.Copies = in.Int16();
    h.PaperSize = in.Int16();
    h.PaperWidth = in.Int16();
    h.PaperLength = in.Int16();
    h.OutputFileName = in.String();
    // The position after the output file name is where the first page record starts.
    h.FirstPagePos = stream.Position();
    return h;
}

} // namespace rpt
