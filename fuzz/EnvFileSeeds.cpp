// Writes the fuzzer's seed corpus into the folder given: environment files of
// both versions, compressed and not, with organisms of known and unknown
// species, memories and history.
#include "FuzzWorld.h"

#include "core/file/EnvFile.h"
#include "core/file/EnvFileFormat.h"
#include "core/world/ZymObjects.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

namespace {

// A failed open leaves the stream in a failed state and the write then does nothing, so the single
// test after it reports both cases.
void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw EZymError("Soubor \"" + path + "\" nelze zapsat.");
}

// Appends the bytes as they lie in memory, so on a little-endian machine 1 becomes 01 00 00 00.
void Put32(std::vector<uint8_t>& b, int32_t v) {
    uint8_t bytes[4];
    std::memcpy(bytes, &v, 4);
    b.insert(b.end(), bytes, bytes + 4);
}

// A version 4 file of w x h with one organism per name.
std::vector<uint8_t> Version4(int32_t w, int32_t h, const std::vector<std::string>& names) {
    std::vector<uint8_t> b(EnvSignature, EnvSignature + 8);
    Put32(b, int32_t(EnvVersion4));
    Put32(b, w);
    Put32(b, h);
    // Two bytes per cell: a 3 x 2 world gets twelve, running 0, 7, 14 up to 77. Larger worlds wrap
    // at 256.
    for (int32_t i = 0; i < 2 * w * h; ++i)
        b.push_back(uint8_t(i * 7));
    Put32(b, 12);
    Put32(b, int32_t(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
        b.insert(b.end(), {uint8_t(10 + i), 3, 200});
        // Steps diagonally: in a 3 x 2 world the first three organisms stand at (0,0), (1,1) and
        // (2,0).
        Put32(b, int32_t(i) % w);
        Put32(b, int32_t(i) % h);
        Put32(b, 0x00FF00);
        // The name is preceded by its length and has no terminating zero.
        Put32(b, int32_t(names[i].size()));
        b.insert(b.end(), names[i].begin(), names[i].end());
        Put32(b, 5);
        Put32(b, 1000);
        Put32(b, int32_t(i));
        // Always OrgMemory4 values, with no count before them. They run 0, -1, -2, 3, -4, -5, 6,
        // mixing signs.
        for (int32_t m = 0; m < OrgMemory4; ++m)
            Put32(b, m % 3 == 0 ? m : -m);
    }
    return b;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Použití: env_file_seeds SLOŽKA\n";
        return 2;
    }
    const std::string folder = argv[1];
    try {
        auto env = MakeFuzzWorld();
        env->NewEnvironment(6, 5);
        for (int32_t i = 0; i < 7; ++i) {
            TOrg* org =
                env->AddUserOrg(env->GetSpeciesName(i % env->SpeciesCount()).c_str(), i % 6, i % 5);
            // Sizes run from 0 to 6, so one organism has no memory at all. The size must be set
            // before the values are written.
            org->SetMemorySize(i);
            for (int32_t m = 0; m < i; ++m)
                org->Memory[m] = m * 1000 - i;
        }
        // Starts at slot 1 because slot 0 must match the number of living organisms, which
        // WorldConsistent checks.
        for (int32_t slot = 1; slot < 10; ++slot)
            env->SetHistory(slot, 0, slot);
        env->Cycle = 31;
        for (bool compress : {false, true}) {
            TSimOptions options = env->Options();
            options.CompressENVFiles = compress;
            env->ApplyOptions(options);
            TMemoryStream out;
            env->SaveToStream(out, "seed");
            Write(folder + (compress ? "/v5-zlib.env" : "/v5-plain.env"), out.Data);
            // The plain file is already written at this point, so changing the byte affects only
            // the third file.
            if (!compress) {
                // Compression byte 2: the fuzzer deflates the body itself.
                out.Data[12] = 2;
                Write(folder + "/v5-wrap.env", out.Data);
            }
        }
        // Undoes the compression left on by the loop's last pass.
        env->ApplyOptions(TSimOptions{});
        env->NewEnvironment(1, 1);
        TMemoryStream empty;
        env->SaveToStream(empty, "seed");
        Write(folder + "/v5-empty.env", empty.Data);
        // Covers a shipped species, a name differing from Roj in case, and a name the fuzz world
        // lacks.
        Write(folder + "/v4.env", Version4(3, 2, {"Vornik", "roj", "Neznamy"}));
    } catch (const EZymError& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
