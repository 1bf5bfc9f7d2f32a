// Byte streams the environment file code reads from and writes to: memory,
// a file opened for reading, and a file written safely (a temporary file in
// the same folder that replaces the target only when it is complete).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TStream {
public:
    virtual ~TStream() = default;
    // Reads up to n bytes and returns how many were read; fewer only at the
    // end of the data. Raises EZymError when the data cannot be read.
    virtual size_t Read(void* buffer, size_t n) = 0;
    // Writes all n bytes or raises EZymError.
    virtual void Write(const void* buffer, size_t n) = 0;
    // How many bytes are left to read, or -1 when the stream cannot tell.
    virtual int64_t Remaining() const { return -1; }
};

// Reads from and appends to a byte vector.
class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::vector<uint8_t> data) : Data(std::move(data)) {}
    TMemoryStream(const void* data, size_t size)
        : Data(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size) {}

    size_t Read(void* buffer, size_t n) override;
    void Write(const void* buffer, size_t n) override;
    int64_t Remaining() const override { return int64_t(Data.size() - Position); }

    std::vector<uint8_t> Data;
    size_t Position = 0; // next byte to read
};

// A regular file opened for reading; a named pipe, device or folder is
// refused at once, without waiting for a writer. Errors name the file by the
// path given.
class TFileReadStream : public TStream {
public:
    // Raises "Soubor "path" nelze otevřít: reason." when it cannot be opened.
    explicit TFileReadStream(const std::string& path);
    ~TFileReadStream() override;
    TFileReadStream(const TFileReadStream&) = delete;
    TFileReadStream& operator=(const TFileReadStream&) = delete;

    size_t Read(void* buffer, size_t n) override;
    void Write(const void* buffer, size_t n) override;
    int64_t Remaining() const override;

private:
    std::string Path;
    int Fd = -1;
    int64_t Size = -1; // of a regular file, else -1
    int64_t Offset = 0;
};

// Writes a file so that the old one is never lost: the data goes to a new
// temporary file beside the target; Commit flushes it to the disk and renames
// it over the target. A stream destroyed without a successful Commit removes
// its temporary file and leaves the target as it was. The new file keeps the
// permissions of the file it replaces, a file the user may not write is not
// replaced, and a symbolic link is followed, so the file it points to is
// replaced, or made when it does not exist yet. A target that exists but is
// not a regular file (a named pipe, device or folder) is refused.
class TSafeFileStream : public TStream {
public:
    // Raises "Soubor "path" nelze zapsat: reason." when the temporary file
    // cannot be made (for example in a folder that cannot be written).
    explicit TSafeFileStream(const std::string& path);
    ~TSafeFileStream() override;
    TSafeFileStream(const TSafeFileStream&) = delete;
    TSafeFileStream& operator=(const TSafeFileStream&) = delete;

    size_t Read(void* buffer, size_t n) override;
    void Write(const void* buffer, size_t n) override;
    // Flushes, syncs and renames over the target; raises on failure, after
    // which the target is unchanged and the temporary file is gone.
    void Commit();

    const std::string& TempPath() const { return Temp; }

private:
    [[noreturn]] void Fail(int error);
    [[noreturn]] void Fail(const std::string& reason);
    void Discard();

    std::string Path;   // as given, for messages
    std::string Target; // the file that is replaced (a link resolved)
    std::string Temp;
    int Fd = -1;
};
