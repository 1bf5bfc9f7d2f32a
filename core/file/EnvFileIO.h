// Buffered reading and writing of environment files over a TStream, with the
// body optionally passing through zlib. Every failure raises EZymError with a
// Czech message naming the file.
#pragma once

#include "core/base/Cp1250.h"
#include "core/file/EnvFileStream.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TEnvFileReader {
public:
    TEnvFileReader(TStream& stream, const std::string& fileName);
    ~TEnvFileReader();
    TEnvFileReader(const TEnvFileReader&) = delete;
    TEnvFileReader& operator=(const TEnvFileReader&) = delete;

    // Everything read from now on is inflated from one zlib stream.
    void StartInflate();
    // After the last field of a compressed body: the zlib stream must end
    // here, with its checksum intact.
    void EndInflate();

    // Reads up to n bytes; fewer only at the end of the data.
    size_t ReadSome(void* buffer, size_t n);
    // Reads exactly n bytes; the end of the data raises "je neúplný". Inline
    // while the buffer holds them: records are read field group by field
    // group, a hundred thousand times per file.
    void Read(void* buffer, size_t n) {
        if (n <= OutEnd - OutPos) {
            std::memcpy(buffer, Out.get() + OutPos, n);
            OutPos += n;
        } else {
            ReadSlow(buffer, n);
        }
    }
    // Reads exactly n bytes and returns them in place, valid until the
    // reader is next used; the end of the data raises "je neúplný". Saves
    // copying a record's fixed part before taking it apart.
    const uint8_t* Take(size_t n) {
        if (n <= OutEnd - OutPos) {
            const uint8_t* at = Out.get() + OutPos;
            OutPos += n;
            return at;
        }
        return TakeSlow(n);
    }
    uint8_t ReadByte();
    int32_t ReadInt32();
    uint32_t ReadUInt32();

    // An upper bound of the bytes that can still be read, for checking counts
    // from the file before anything is allocated from them.
    int64_t MaxAvailable() const;

    // "Soubor "name" má chybný formát."
    [[noreturn]] void FormatError() const;
    const std::string& FileName() const { return Name; }

private:
    size_t Fill(); // refills Out; 0 at the end of the data
    void ReadSlow(void* buffer, size_t n);
    const uint8_t* TakeSlow(size_t n);
    size_t InflateInto(uint8_t* dst, size_t n);
    [[noreturn]] void Truncated() const;
    [[noreturn]] void Corrupt() const;

    TStream& Stream;
    std::string Name;
    bool Inflating = false;
    bool StreamEnded = false; // zlib reported the end of its stream
    z_stream Z{};
    size_t InCapacity;
    size_t OutCapacity;
    std::unique_ptr<uint8_t[]> In;  // compressed input, Z.avail_in bytes from Z.next_in
    std::unique_ptr<uint8_t[]> Out; // data ready to be read
    size_t OutPos = 0;
    size_t OutEnd = 0;
};

class TEnvFileWriter {
public:
    TEnvFileWriter(TStream& stream, const std::string& fileName);
    TEnvFileWriter(const TEnvFileWriter&) = delete;
    TEnvFileWriter& operator=(const TEnvFileWriter&) = delete;

    // Everything written from now on is collected and written by Finish as
    // one zlib stream (BodyDeflate.h). `expectedBody` is the body's size as
    // far as the caller knows it, to collect without copying.
    void StartDeflate(size_t expectedBody = 0);
    // Writes out what is buffered or, when compressing, the compressed body;
    // while a large body is compressed, `waiting` is called about every 40 ms
    // with the part done (DeflateBody); an exception from it ends Finish at
    // once, with nothing written.
    void Finish(const std::function<void(double)>& waiting = {});

    void Write(const void* buffer, size_t n);
    void WriteByte(uint8_t v) { Write(&v, 1); }
    void WriteInt32(int32_t v) { Write(&v, 4); }
    void WriteUInt32(uint32_t v) { Write(&v, 4); }

    // Fills a 64-byte name field with an organism's species name (UTF-8,
    // zero-terminated) in code page 1250, zero-padded. Raises when the name
    // has no code page 1250 form or does not fit.
    void EncodeName(const char (&species)[64], uint8_t* field);

    const std::string& FileName() const { return Name; }

private:
    void Flush();

    TStream& Stream;
    std::string Name;
    bool Deflating = false;
    std::vector<uint8_t> Body; // collected while deflating
    std::unique_ptr<uint8_t[]> Buffer;
    size_t Used = 0;
    TCp1250 Codec;
    // EncodeName's cache: organisms of one species follow each other, so the
    // last name (all 64 bytes, compared without a length scan) and its field.
    char LastName[64] = {};
    uint8_t LastField[64] = {};
    bool HasLast = false;
};
