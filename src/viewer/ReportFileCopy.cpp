/*
 * Compares and copies report files. The copy goes through QSaveFile, so the target is replaced
 * only when every byte has been written and the commit succeeds. Every failure throws an
 * EStreamError that names the target and the reason.
 */
#include "viewer/ReportFileCopy.h"

#include "base/Exceptions.h"
#include "base/TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

#include <algorithm>

namespace rpt {

namespace {

[[noreturn]] void CopyFailed(const QString& target, const QString& reason) {
    const QString text =
        QStringLiteral("Não foi possível salvar o relatório em \"%1\": %2").arg(target, reason);
    throw EStreamError(SystemTextInMessage(text.toStdString()));
}

} // namespace

// Equal canonical paths mean the same file. A missing file has an empty canonical path, and
// otherwise the device and inode numbers also catch hard links. If either stat fails, the answer
// is false.
bool IsSameFile(const QString& first, const QString& second) {
    const QString firstPath = QFileInfo(first).canonicalFilePath();
    if (!firstPath.isEmpty() && firstPath == QFileInfo(second).canonicalFilePath())
        return true;
    struct stat a {
    }, b{};
    if (::stat(QFile::encodeName(first).constData(), &a) != 0 ||
        ::stat(QFile::encodeName(second).constData(), &b) != 0)
        return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void CopyReportFile(const QString& source, const QString& target) {
    // Anything that is not a regular file, such as a directory, is refused before any read.
    if (!QFileInfo(source).isFile())
        CopyFailed(target, QStringLiteral("\"%1\" não é um arquivo comum").arg(source));
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        CopyFailed(target, input.errorString());
    // The size when the copy starts bounds it, whatever the file does meanwhile.
    qint64 remaining = input.size();
    QSaveFile output(target);
    if (!output.open(QIODevice::WriteOnly))
        CopyFailed(target, output.errorString());
    constexpr qint64 kChunk = 64 * 1024;
    QByteArray buffer(kChunk, Qt::Uninitialized);
    // Copies in 64 KiB chunks. Reading ends early at end of file (a count of 0), so a file that
    // shrinks during the copy gives a shorter copy.
    while (remaining > 0) {
        const qint64 count = input.read(buffer.data(), std::min(kChunk, remaining));
        if (count < 0)
            CopyFailed(target, input.errorString());
        if (count == 0)
            break;
        if (output.write(buffer.constData(), count) != count)
            CopyFailed(target, output.errorString());
        remaining -= count;
    }
    // A throw before this point leaves the target untouched, since an uncommitted save file is
    // discarded.
    if (!output.commit())
        CopyFailed(target, output.errorString());
}

} // namespace rpt
