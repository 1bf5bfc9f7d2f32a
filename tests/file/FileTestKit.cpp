/*
 * Builds worlds with recognisable contents, turns them into text or file bytes, and assembles file
 * images by hand for the tests to read. A round trip makes a world, saves it through a memory
 * stream, loads the bytes into a second world and compares the two dumps line by line. TBytes
 * methods return the object itself, so a file is written as one chain in the order of its bytes,
 * and the header and record builders return such buffers for appending.
 */
#include "FileTestKit.h"

#include "core/file/EnvFile.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <stdexcept>

std::unique_ptr<TEnv> MakeWorld(const std::string& set, int32_t w, int32_t h) {
    return std::make_unique<TEnv>(w, h, TLoadSpeciesEvent{},
                                  std::string(ZYM_FILE_ORG) + "/org-" + set);
}

TOrg* AddOrg(TEnv& env, const char* species, int32_t x, int32_t y, uint8_t mass, uint8_t vacuole,
             uint8_t energy, std::vector<int32_t> memory) {
    TOrg* org = env.AddUserOrg(species, x, y);
    org->Mass = mass;
    org->Vacuole = vacuole;
    org->Energy = energy;
    // The colour depends on the position: at (2, 3) it is 0x123456 + 17 = 0x123467. Neighbours in
    // a row differ by 7.
    org->Color = 0x123456u + uint32_t(x * 7 + y);
    org->Age = 3 + x;
    org->MaxAge = 1000 + y;
    org->Generation = 2 * x + y;
    // Sizes the memory first, because the loop below writes one element for each value given.
    org->SetMemorySize(int32_t(memory.size()));
    for (size_t i = 0; i < memory.size(); ++i)
        org->Memory[i] = memory[i];
    // The body was set directly on the organism after it joined the world, so the food totals are
    // recounted last.
    env.RecountFood();
    return org;
}

void Decorate(TEnv& env, int32_t cycle) {
    for (int32_t y = 0; y < env.Height; ++y)
        for (int32_t x = 0; x < env.Width; ++x) {
            // Wraps at 256: cell (8, 1) gives 248 + 17 = 265, stored as 9.
            env.SetFood(x, y, uint8_t((x * 31 + y * 17) & 0xFF));
            // Puts zero cells among the others: (1, 3) gives 13 + 15 = 28, a multiple of 7, so 0,
            // while (1, 0) gets 1.
            env.SetChem(x, y, uint8_t((x * 13 + y * 5) % 7 == 0 ? 0 : (x + 3 * y) & 0xFF));
        }
    env.Cycle = cycle;
    for (int32_t slot = 1; slot <= 5; ++slot)
        for (int32_t s = 0; s < env.SpeciesCount(); ++s) {
            // Slot 3 of species 1 holds 301, so an entry read into the wrong slot or species shows
            // in a dump.
            const int32_t entry = slot * 100 + s;
            env.SetHistory(slot, s, entry);
            env.SetMaxCount(std::max(env.MaxCount(), entry));
        }
}

std::string DumpWorld(const TEnv& env) {
    std::ostringstream o;
    o << "size " << env.Width << "x" << env.Height << "\ncycle " << env.Cycle << "\nmaxCount "
      << env.MaxCount() << "\ntotalFood " << env.TotalFood() << "\norgFood " << env.OrgFood()
      << "\nfileVersion " << env.FileVersion << "\n";
    // The element count comes first, and widening to uint64_t prints bytes as numbers instead of
    // characters.
    auto bytes = [&](const char* what, const auto& v) {
        o << what << " " << v.size() << ":";
        for (auto b : v)
            o << ' ' << uint64_t(b);
        o << "\n";
    };
    bytes("food", env.FoodMap());
    bytes("chem", env.ChemMap());
    bytes("foodImage", env.FoodImage());
    bytes("chemImage", env.ChemImage());
    bytes("history", env.History());
    for (size_t i = 0; i < env.Orgs().size(); ++i) {
        const TOrg* g = env.Orgs()[i];
        // Prints the real position beside the stored ListIndex, so a stale index shows. A missing
        // species record prints as -1.
        o << "org " << i << " @" << g->ListIndex << " " << g->Species << " rec "
          << (g->SpeciesRec ? g->SpeciesRec->Index : -1) << " body " << int(g->Mass) << ","
          << int(g->Vacuole) << "," << int(g->Energy) << " at " << g->X << "," << g->Y << " color "
          << g->Color << " age " << g->Age << "/" << g->MaxAge << " gen " << g->Generation
          << " memory " << g->MemorySize << ":";
        for (int32_t k = 0; k < g->MemorySize; ++k)
            o << ' ' << g->Memory[k];
        o << "\n";
    }
    // Addresses differ between worlds, so cell lists are dumped as positions in Orgs(). An
    // organism linked in a cell but absent from Orgs() gives -1.
    auto indexOf = [&](const TOrg* g) {
        for (size_t i = 0; i < env.Orgs().size(); ++i)
            if (env.Orgs()[i] == g) return int64_t(i);
        return int64_t(-1);
    };
    for (int32_t cell = 0; cell < GridCells; ++cell) {
        const TCellList& list = env.CellOrgs()[size_t(cell)];
        // Skips a cell only when count and list are both empty, so a count without organisms, or
        // the reverse, still appears.
        if (env.CellCount()[size_t(cell)] == 0 && !list.First) continue;
        o << "cell " << cell << " count " << env.CellCount()[size_t(cell)] << ":";
        for (const TOrg* g = list.First; g; g = g->CellNext())
            o << ' ' << indexOf(g);
        o << "\n";
    }
    return o.str();
}

std::string FirstDifference(const std::string& a, const std::string& b) {
    std::istringstream sa(a), sb(b);
    std::string la, lb;
    for (int line = 1;; ++line) {
        bool ha = bool(std::getline(sa, la)), hb = bool(std::getline(sb, lb));
        if (!ha && !hb) return "";
        // An ended dump and an empty line can both leave empty text, so the read results are
        // compared too.
        if (ha != hb || la != lb) {
            auto cut = [](const std::string& s) {
                return s.size() > 200 ? s.substr(0, 200) + "..." : s;
            };
            return "line " + std::to_string(line) + ":\n  " + (ha ? cut(la) : "<end>") + "\n  " +
                   (hb ? cut(lb) : "<end>");
        }
    }
}

TBytes& TBytes::U8(uint8_t v) {
    Data.push_back(v);
    return *this;
}

TBytes& TBytes::I32(int32_t v) {
    // Shifting the unsigned value gives low byte first on any host: 300 becomes 2C 01 00 00, and
    // -1 becomes four FF bytes.
    auto u = uint32_t(v);
    for (int i = 0; i < 4; ++i)
        Data.push_back(uint8_t(u >> (8 * i)));
    return *this;
}

TBytes& TBytes::Raw(const void* p, size_t n) {
    auto* b = static_cast<const uint8_t*>(p);
    Data.insert(Data.end(), b, b + n);
    return *this;
}

TBytes& TBytes::Field(const std::string& s, size_t size) {
    // A name of exactly `size` bytes is accepted and then has no zero after it.
    if (s.size() > size) throw std::logic_error("name longer than its field");
    Str(s);
    // Str has already added the name, so only the rest is padded: "A" in 64 bytes gets 63 zeros.
    Data.resize(Data.size() + size - s.size(), 0);
    return *this;
}

// 16 bytes in all, with the compression byte at offset 12. It only sets that byte; the caller must
// compress what follows.
TBytes Header5(uint8_t compressed) {
    TBytes b;
    b.Str("ZYMO0C06").U8(0x00).U8(0x00).U8(0x05).U8(0x00);
    b.U8(compressed).U8(0x00).U8(0x00).U8(0x05);
    return b;
}

// Ends after 12 bytes, without a compression byte.
TBytes Header4() {
    TBytes b;
    b.Str("ZYMO0C06").U8(0x00).U8(0x00).U8(0x04).U8(0x00);
    return b;
}

TBytes Record5(const std::string& name, uint8_t mass, uint8_t vacuole, uint8_t energy, int32_t x,
               int32_t y, uint32_t color, int32_t age, int32_t maxAge, int32_t generation,
               const std::vector<int32_t>& memory) {
    TBytes b;
    // The fourth byte brings the start to 68 bytes. With the seven integers below, the fixed part
    // is 96 bytes, and each memory value adds 4.
    b.Field(name).U8(mass).U8(vacuole).U8(energy).U8(0);
    b.I32(x).I32(y).I32(int32_t(color)).I32(age).I32(maxAge).I32(generation);
    b.I32(int32_t(memory.size()));
    for (int32_t m : memory)
        b.I32(m);
    return b;
}

// Runs until the stream's own end mark. Truncated input makes no progress, so inflate returns an
// error and this throws; bytes after the end mark are ignored.
std::vector<uint8_t> Inflate(const uint8_t* data, size_t size) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) throw std::runtime_error("inflateInit");
    std::vector<uint8_t> out;
    uint8_t chunk[4096];
    z.next_in = const_cast<uint8_t*>(data);
    z.avail_in = unsigned(size);
    int ret;
    do {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        ret = inflate(&z, Z_NO_FLUSH);
        if (ret != Z_OK && ret != Z_STREAM_END) {
            inflateEnd(&z);
            throw std::runtime_error("inflate failed");
        }
        // Only the filled part of the chunk is copied, since the last round rarely fills it.
        out.insert(out.end(), chunk, chunk + (sizeof chunk - z.avail_out));
    } while (ret != Z_STREAM_END);
    inflateEnd(&z);
    return out;
}

std::vector<uint8_t> Deflate9(const std::vector<uint8_t>& data) {
    // An upper bound for the buffer; compress2 overwrites it with the real length, to which the
    // buffer is then cut.
    uLongf size = compressBound(uLong(data.size()));
    std::vector<uint8_t> out(size);
    if (compress2(out.data(), &size, data.data(), uLong(data.size()), 9) != Z_OK)
        throw std::runtime_error("compress2");
    out.resize(size);
    return out;
}

std::vector<uint8_t> SaveToBytes(TEnv& env) {
    TMemoryStream stream;
    env.SaveToStream(stream, "t.env");
    return stream.Data;
}

TEnvFileFacts LoadBytes(TEnv& env, const std::vector<uint8_t>& bytes) {
    TMemoryStream stream(bytes);
    return env.LoadFromStream(stream, "t.env");
}

// Only EZymError counts as a rejection; any other exception passes through to the test.
std::string LoadError(TEnv& env, const std::vector<uint8_t>& bytes) {
    try {
        LoadBytes(env, bytes);
    } catch (const EZymError& e) {
        return e.what();
    }
    return "";
}
