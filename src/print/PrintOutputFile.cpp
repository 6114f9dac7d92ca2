#include "print/PrintOutputFile.h"

#include "base/TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace rpt {

namespace {

namespace fs = std::filesystem;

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
    // A regular file is written beside the target and renamed at the end, so
    // that a failed or cancelled job leaves any earlier file as it was. A
    // device, a named pipe or a socket (/dev/stdout, a printer port) is
    // written to as it is: renaming would put a file in its place.
    std::error_code error;
    const fs::file_status target = fs::status(fileName_, error);
    std::unique_ptr<QFileDevice> file;
    if (fs::exists(target) && !fs::is_regular_file(target))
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
        if (keepGoing && !keepGoing()) {
            if (saveFile)
                saveFile->cancelWriting();
            return;
        }
    }
    if (saveFile ? !saveFile->commit() : !file->flush())
        throw cannotWrite(*file);
}

} // namespace rpt
