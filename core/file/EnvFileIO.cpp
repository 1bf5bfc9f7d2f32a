#include "core/file/EnvFileIO.h"

#include "core/base/ZymError.h"
#include "core/file/BodyDeflate.h"
#include "core/file/EnvFileFormat.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Each buffer refill or flush is one system call; a large buffer keeps their
// number, and with it most of their cost, small.
constexpr size_t BufferSize = 256 * 1024;

} // namespace

// A small file gets buffers near its own size rather than the full ones.
TEnvFileReader::TEnvFileReader(TStream& stream, const std::string& fileName)
    : Stream(stream), Name(fileName), InCapacity(BufferSize) {
    const int64_t remaining = stream.Remaining();
    if (remaining >= 0 && uint64_t(remaining) < BufferSize)
        InCapacity = std::max<size_t>(size_t(remaining), EnvHeaderSize5);
    OutCapacity = InCapacity;
    Out.reset(new uint8_t[OutCapacity]);
}

TEnvFileReader::~TEnvFileReader() {
    if (Inflating) inflateEnd(&Z);
}

void TEnvFileReader::FormatError() const {
    throw EZymError("Soubor \"" + Name + "\" má chybný formát.");
}

void TEnvFileReader::Truncated() const {
    throw EZymError("Soubor \"" + Name + "\" je neúplný: data končí dříve, než formát žádá.");
}

void TEnvFileReader::Corrupt() const {
    throw EZymError("Komprimovaná data souboru \"" + Name + "\" jsou poškozená.");
}

void TEnvFileReader::StartInflate() {
    // What the plain reading buffered beyond the header is the start of the
    // zlib stream.
    size_t ahead = OutEnd - OutPos;
    In.reset(new uint8_t[std::max(InCapacity, ahead)]);
    if (inflateInit(&Z) != Z_OK) throw std::bad_alloc();
    Inflating = true;
    std::memcpy(In.get(), Out.get() + OutPos, ahead);
    Z.next_in = In.get();
    Z.avail_in = unsigned(ahead);
    OutPos = OutEnd = 0;
    // The body inflates to several times the file's size.
    OutCapacity = std::min(BufferSize, 16 * InCapacity);
    Out.reset(new uint8_t[OutCapacity]);
}

void TEnvFileReader::EndInflate() {
    if (!Inflating) return;
    // Inflated data left over, or more of it in the stream, means the stream
    // holds more than the body; inflating to its end checks the checksum.
    uint8_t extra;
    if (OutPos < OutEnd || InflateInto(&extra, 1) > 0) Corrupt();
}

size_t TEnvFileReader::InflateInto(uint8_t* dst, size_t n) {
    Z.next_out = dst;
    Z.avail_out = unsigned(n);
    while (Z.avail_out > 0 && !StreamEnded) {
        if (Z.avail_in == 0) {
            size_t got = Stream.Read(In.get(), InCapacity);
            if (got == 0) Truncated();
            Z.next_in = In.get();
            Z.avail_in = unsigned(got);
        }
        int ret = inflate(&Z, Z_NO_FLUSH);
        if (ret == Z_STREAM_END)
            StreamEnded = true;
        else if (ret == Z_MEM_ERROR)
            throw std::bad_alloc();
        else if (ret != Z_OK && ret != Z_BUF_ERROR)
            Corrupt();
    }
    return n - Z.avail_out;
}

size_t TEnvFileReader::Fill() {
    OutPos = 0;
    OutEnd = Inflating ? InflateInto(Out.get(), OutCapacity) : Stream.Read(Out.get(), OutCapacity);
    return OutEnd;
}

size_t TEnvFileReader::ReadSome(void* buffer, size_t n) {
    auto* dst = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    while (done < n) {
        if (OutPos < OutEnd) {
            size_t take = std::min(n - done, OutEnd - OutPos);
            std::memcpy(dst + done, Out.get() + OutPos, take);
            OutPos += take;
            done += take;
            continue;
        }
        size_t rest = n - done;
        if (rest >= OutCapacity) {
            // Large blocks bypass the buffer. zlib takes at most 4 GiB per call.
            size_t chunk = std::min<size_t>(rest, 1u << 30);
            size_t got =
                Inflating ? InflateInto(dst + done, chunk) : Stream.Read(dst + done, chunk);
            if (got == 0) break;
            done += got;
        } else if (Fill() == 0) {
            break;
        }
    }
    return done;
}

void TEnvFileReader::ReadSlow(void* buffer, size_t n) {
    if (ReadSome(buffer, n) != n) Truncated();
}

const uint8_t* TEnvFileReader::TakeSlow(size_t n) {
    // The bytes left move to the front of the buffer, which grows when it
    // cannot hold n, and the rest is read behind them.
    const size_t left = OutEnd - OutPos;
    if (n > OutCapacity) {
        std::unique_ptr<uint8_t[]> bigger(new uint8_t[n]);
        std::memcpy(bigger.get(), Out.get() + OutPos, left);
        Out = std::move(bigger);
        OutCapacity = n;
    } else {
        std::memmove(Out.get(), Out.get() + OutPos, left);
    }
    OutPos = 0;
    OutEnd = left;
    while (OutEnd < n) {
        uint8_t* at = Out.get() + OutEnd;
        const size_t room = OutCapacity - OutEnd;
        const size_t got = Inflating ? InflateInto(at, room) : Stream.Read(at, room);
        if (got == 0) Truncated();
        OutEnd += got;
    }
    OutPos = n;
    return Out.get();
}

uint8_t TEnvFileReader::ReadByte() {
    uint8_t v;
    Read(&v, 1);
    return v;
}

int32_t TEnvFileReader::ReadInt32() {
    int32_t v;
    Read(&v, 4);
    return v;
}

uint32_t TEnvFileReader::ReadUInt32() {
    uint32_t v;
    Read(&v, 4);
    return v;
}

int64_t TEnvFileReader::MaxAvailable() const {
    int64_t buffered = int64_t(OutEnd - OutPos);
    if (Inflating && StreamEnded) return buffered;
    int64_t remaining = Stream.Remaining();
    if (remaining < 0) return INT64_MAX;
    if (!Inflating) return buffered + remaining;
    int64_t compressed = remaining + int64_t(Z.avail_in);
    if (compressed > INT64_MAX / (2 * MaxInflateRatio)) return INT64_MAX;
    // A match cut off at the end of the last output buffer adds at most 258.
    return buffered + compressed * MaxInflateRatio + 258;
}

TEnvFileWriter::TEnvFileWriter(TStream& stream, const std::string& fileName)
    : Stream(stream), Name(fileName), Buffer(new uint8_t[BufferSize]) {}

void TEnvFileWriter::StartDeflate(size_t expectedBody) {
    Flush();
    Body.reserve(expectedBody);
    Deflating = true;
}

void TEnvFileWriter::Flush() {
    if (Used == 0) return;
    if (Deflating)
        Body.insert(Body.end(), Buffer.get(), Buffer.get() + Used);
    else
        Stream.Write(Buffer.get(), Used);
    Used = 0;
}

void TEnvFileWriter::Write(const void* buffer, size_t n) {
    if (n == 0) return;
    auto* data = static_cast<const uint8_t*>(buffer);
    if (Used + n <= BufferSize) {
        std::memcpy(Buffer.get() + Used, data, n);
        Used += n;
        return;
    }
    Flush();
    if (n < BufferSize) {
        std::memcpy(Buffer.get(), data, n);
        Used = n;
        return;
    }
    if (Deflating)
        Body.insert(Body.end(), data, data + n);
    else
        Stream.Write(data, n);
}

void TEnvFileWriter::Finish(const std::function<void(double)>& waiting) {
    Flush();
    if (!Deflating) return;
    Deflating = false;
    std::vector<uint8_t> packed = DeflateBody(Body, waiting);
    if (packed.empty())
        throw EZymError("Soubor \"" + Name + "\" nelze zapsat: data se nepodařilo zkomprimovat.");
    std::vector<uint8_t>().swap(Body);
    Stream.Write(packed.data(), packed.size());
}

void TEnvFileWriter::EncodeName(const char (&species)[64], uint8_t* field) {
    if (!HasLast || std::memcmp(LastName, species, sizeof LastName) != 0) {
        const std::string_view text(species, strnlen(species, sizeof LastName));
        std::string bytes;
        if (!Codec.FromUtf8(text, bytes) || bytes.size() >= EnvNameField)
            throw EZymError("Jméno druhu \"" + std::string(text) +
                            "\" nelze zapsat v kódové stránce 1250.");
        std::memset(LastField, 0, sizeof LastField);
        std::memcpy(LastField, bytes.data(), bytes.size());
        std::memcpy(LastName, species, sizeof LastName);
        HasLast = true;
    }
    std::memcpy(field, LastField, EnvNameField);
}
