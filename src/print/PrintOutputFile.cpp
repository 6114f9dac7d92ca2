/*
 * Writes a finished print job to a file. Open runs before any page is drawn: it refuses a folder
 * and, when asked to, an existing file that the installed consent hook does not allow replacing.
 * Deliver then writes the document in 64 KiB blocks, asking keepGoing after each one; a 150 KiB
 * document goes out as blocks of 64, 64 and 22 KiB.
 */
#include "print/PrintOutputFile.h"

#include "base/Stream.h"
#include "base/TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <memory>

namespace rpt {

namespace {

OverwriteConsent& Consent() {
    static OverwriteConsent consent;
    return consent;
}

constexpr size_t kBlockSize = 64 * 1024;

QString Path(const std::string& fileName) {
    return QString::fromStdString(fileName);
}

} // namespace

OverwriteConsent SetOverwriteConsent(OverwriteConsent consent) {
    std::swap(consent, Consent());
    return consent;
}

PrintOutputFile::PrintOutputFile(std::string fileName, bool askBeforeReplacing)
    : fileName_(std::move(fileName)), askBeforeReplacing_(askBeforeReplacing) {}

void PrintOutputFile::Open(const std::string&) {
    const QFileInfo info(Path(fileName_));
    if (info.isDir())
        throw EPrintError("The print file \"" + SystemTextInMessage(fileName_) + "\" is a folder.");
    if (askBeforeReplacing_ && info.exists()) {
        const OverwriteConsent& consent = Consent();
        // With no hook installed the answer counts as a refusal, so the existing file is kept.
        if (!consent || !consent(fileName_))
            throw EPrintError("The print file \"" + SystemTextInMessage(fileName_) +
                              "\" already exists and was not replaced.");
    }
}

void PrintOutputFile::Deliver(std::string_view document, const std::function<bool()>& keepGoing) {
    auto cannotWrite = [this](const QFileDevice& file) {
        return EPrintError(
            "The print file \"" + SystemTextInMessage(fileName_) +
            "\" cannot be written: " + SystemTextInMessage(file.errorString().toStdString()));
    };
    // A failed or cancelled job leaves any earlier file as it was.
    std::unique_ptr<QFileDevice> file;
    // QSaveFile writes to a temporary file and replaces the target only on commit; paths that
    // WrittenInPlace selects are written directly with QFile instead.
    if (WrittenInPlace(fileName_))
        file = std::make_unique<QFile>(Path(fileName_));
    else
        file = std::make_unique<QSaveFile>(Path(fileName_));
    auto* saveFile = dynamic_cast<QSaveFile*>(file.get());
    if (!file->open(QIODevice::WriteOnly))
        throw cannotWrite(*file);
    for (size_t at = 0; at < document.size(); at += kBlockSize) {
        const size_t length = std::min(kBlockSize, document.size() - at);
        if (file->write(document.data() + at, static_cast<qint64>(length)) !=
            static_cast<qint64>(length))
            throw cannotWrite(*file);
        // On cancel a QSaveFile discards its temporary file, but a plain QFile keeps the blocks
        // already written.
        if (keepGoing && !keepGoing()) {
            if (saveFile)
                saveFile->cancelWriting();
            return;
        }
    }
    // Committing moves the saved file into place, while a plain file is only flushed.
    if (saveFile ? !saveFile->commit() : !file->flush())
        throw cannotWrite(*file);
}

} // namespace rpt
