/*
 * Reads and writes bytes through the TStream interface in two forms. TMemoryStream holds a byte
 * vector and grows it on writes, while TFileStream reads a regular file through pread and keeps a
 * 16 KiB window in memory. The shared ReadBuffer, WriteBuffer and CopyFrom turn a short transfer
 * into an exception, so callers that need every byte use them instead of Read and Write. A file
 * stream keeps its descriptor, size and window from construction to destruction, and takes the
 * size once, at open. WrittenInPlace tells whether an output name holds something other than a
 * regular file.
 */
#include "base/Stream.h"

#include "base/Exceptions.h"
#include "base/TextCodec.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rpt {

void TStream::ReadBuffer(void* buffer, int64_t count) {
    if (count <= 0)
        return;
    // Read may already have filled part of the buffer before the short count raises EReadError.
    if (Read(buffer, count) != count)
        throw EReadError();
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
    if (count <= 0)
        return;
    if (Write(buffer, count) != count)
        throw EStreamError("Stream write error");
}

int64_t TStream::Remaining() const {
    return std::max<int64_t>(0, Size() - Position());
}

// A count of 0 means everything from the source's position to its end, so a source with nothing
// left copies nothing and answers 0. Each 64 KiB chunk goes through ReadBuffer and WriteBuffer, so
// a short read or write raises midway, after the earlier chunks are written.
int64_t TStream::CopyFrom(TStream& source, int64_t count) {
    if (count == 0)
        count = source.Remaining();
    uint8_t chunk[64 * 1024];
    int64_t done = 0;
    while (done < count) {
        int64_t n = std::min<int64_t>(sizeof chunk, count - done);
        source.ReadBuffer(chunk, n);
        WriteBuffer(chunk, n);
        done += n;
    }
    return done;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
    int64_t base = origin == TSeekOrigin::soBeginning ? 0
                   : origin == TSeekOrigin::soCurrent ? position_
                                                      : Size();
    position_ = std::max<int64_t>(0, base + offset);
    return position_;
}

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
    if (count <= 0 || position_ >= Size())
        return 0;
    int64_t n = std::min(count, Size() - position_);
    std::memcpy(buffer, data_.data() + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
    if (count <= 0)
        return 0;
    // Writing past the end grows the vector, and resize zero-fills any gap. For example, 10 bytes
    // with position 20 and count 5 become 25 bytes, with bytes 10 to 19 zero.
    if (position_ + count > Size())
        data_.resize(static_cast<size_t>(position_ + count));
    std::memcpy(data_.data() + position_, buffer, static_cast<size_t>(count));
    position_ += count;
    return count;
}

void TMemoryStream::SetSize(int64_t size) {
    data_.resize(static_cast<size_t>(std::max<int64_t>(0, size)));
    // Shrinking pulls the position back to the new end.
    position_ = std::min(position_, Size());
}

void TMemoryStream::Clear() {
    data_.clear();
    position_ = 0;
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
    TFileStream file(fileName);
    LoadFromStream(file);
}

void TMemoryStream::LoadFromStream(TStream& source) {
    // Loads the whole source from its start, whatever its position. The bytes replace data_ only
    // after ReadBuffer succeeds, so a short read keeps the old contents and position.
    source.SetPosition(0);
    std::vector<uint8_t> bytes(static_cast<size_t>(source.Size()));
    source.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    data_ = std::move(bytes);
    position_ = 0;
}

namespace {
constexpr int64_t kReadAhead = 16 * 1024;
// How much of a backward window lies after the position that was asked for.
constexpr int64_t kBackwardSlack = 1024;

EFOpenError OpenError(const std::string& fileName, const std::string& reason) {
    return EFOpenError("Cannot open file \"" + SystemTextInMessage(fileName) + "\". " +
                       SystemTextInMessage(reason));
}
EFOpenError OpenError(const std::string& fileName, int error) {
    return OpenError(fileName, std::strerror(error));
}
} // namespace

TFileStream::TFileStream(const std::string& fileName) {
    // Without O_NONBLOCK opening a named pipe waits for a writer, however
    // long; a pipe or a device is refused below without a read.
    fd_ = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0)
        throw OpenError(fileName, errno);
    struct stat st {};
    const bool stated = ::fstat(fd_, &st) == 0;
    // errno is saved before close, which may change it, so the error reported is the one from
    // fstat.
    const int err = errno;
    if (!stated || !S_ISREG(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        if (!stated)
            throw OpenError(fileName, err);
        // A directory gets the EISDIR text, and any other non-regular file gets "Not a regular
        // file".
        if (S_ISDIR(st.st_mode))
            throw OpenError(fileName, EISDIR);
        // Reports are read back and forth along their page chains: only a
        // file on disk can be.
        throw OpenError(fileName, "Not a regular file");
    }
    // Cooperating writers take an exclusive lock; a shared one keeps them out.
    ::flock(fd_, LOCK_SH | LOCK_NB);
    // The size is fixed at open, so Read stops at this size even if the file grows later.
    size_ = st.st_size;
    buffer_.resize(kReadAhead);
}

TFileStream::~TFileStream() {
    if (fd_ >= 0)
        ::close(fd_);
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
    int64_t base = origin == TSeekOrigin::soBeginning ? 0
                   : origin == TSeekOrigin::soCurrent ? position_
                                                      : size_;
    position_ = std::max<int64_t>(0, base + offset);
    return position_;
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
    if (count <= 0 || position_ >= size_)
        return 0;
    auto* out = static_cast<uint8_t*>(buffer);
    int64_t done = 0;
    while (done < count && position_ < size_) {
        if (position_ >= bufferStart_ && position_ < bufferStart_ + bufferLength_) {
            int64_t offset = position_ - bufferStart_;
            int64_t n = std::min(count - done, bufferLength_ - offset);
            std::memcpy(out + done, buffer_.data() + offset, static_cast<size_t>(n));
            done += n;
            position_ += n;
            continue;
        }
        // A remainder of 16 KiB or more is read straight into the caller's buffer and leaves the
        // window as it was.
        if (count - done >= kReadAhead) {
            ssize_t n = ::pread(fd_, out + done, static_cast<size_t>(count - done), position_);
            if (n <= 0)
                break;
            done += n;
            position_ += n;
            continue;
        }
        // Reading forwards, the window starts at the position. A position
        // before the window means the reader walks backwards (the page chain
        // towards page 1): the window then ends a little past the position,
        // so the records before it are read from memory too.
        int64_t start = position_;
        if (bufferLength_ > 0 && position_ < bufferStart_)
            start = std::max<int64_t>(0, position_ + kBackwardSlack - kReadAhead);
        ssize_t n = ::pread(fd_, buffer_.data(), buffer_.size(), start);
        // A failed or empty pread, or a window that ends at or before the position, stops the loop
        // and returns the short count, which ReadBuffer turns into EReadError.
        if (n <= 0 || start + n <= position_)
            break;
        bufferStart_ = start;
        bufferLength_ = n;
    }
    return done;
}

int64_t TFileStream::Write(const void*, int64_t) {
    // Every write raises, so WriteBuffer and CopyFrom into a file stream fail.
    throw EStreamError("Stream write error");
}

bool WrittenInPlace(const std::string& fileName) {
    namespace fs = std::filesystem;
    // With an error_code, a failed lookup such as a name not taken gives a status that exists
    // reports as false, so the answer is false and nothing is thrown. fs::status follows symbolic
    // links, so a link is judged by its target.
    std::error_code error;
    const fs::file_status target = fs::status(fileName, error);
    return fs::exists(target) && !fs::is_regular_file(target);
}

} // namespace rpt
