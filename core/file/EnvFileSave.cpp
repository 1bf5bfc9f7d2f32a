// Writing the world as an environment file (layout in EnvFileFormat.h).
#include "core/world/Env.h"

#include "core/base/ZymError.h"
#include "core/file/EnvFile.h"
#include "core/file/EnvFileFormat.h"
#include "core/file/EnvFileIO.h"
#include "core/world/Org.h"

#include <algorithm>
#include <cstring>

void TEnv::SaveToStream(TStream& stream, const std::string& fileName) {
    FOwner.Check("TEnv::SaveToStream");
    const int32_t count = int32_t(FOrgs.size());
    // The records' part of the progress; a compressed body's compression
    // is a second part as long.
    const int32_t units = int32_t(std::min<int64_t>(int64_t(count) + 6, INT32_MAX / 2));
    const int32_t total = FOptions.CompressENVFiles ? 2 * units : units;
    auto progress = [&](int32_t position, int32_t of) {
        if (OnProgress) OnProgress(this, position, of);
    };
    try {
        progress(0, total);
        TEnvFileWriter out(stream, fileName);

        // The names are checked before the first byte is written, so a world
        // that cannot be stored leaves the stream untouched. An organism's
        // name differs from its species' name at most in the case of a..z,
        // so it has a code page 1250 form exactly when its species' name has.
        std::vector<int32_t> stored; // indices of the species the file lists
        std::vector<uint8_t> names;
        TCp1250 codec;
        for (const auto& species : SpeciesList) {
            std::string bytes;
            if (!codec.FromUtf8(species->Name, bytes) || bytes.size() >= EnvNameField) continue;
            stored.push_back(species->Index);
            names.resize(names.size() + EnvNameField, 0);
            std::memcpy(names.data() + names.size() - EnvNameField, bytes.data(), bytes.size());
        }
        if (stored.size() != SpeciesList.size()) {
            std::vector<bool> storable(SpeciesList.size(), false);
            for (int32_t index : stored)
                storable[size_t(index)] = true;
            for (const TOrg* org : FOrgs)
                if (org->SpeciesRec && !storable[size_t(org->SpeciesRec->Index)])
                    throw EZymError(std::string("Organismy druhu \"") + org->Species +
                                    "\" nelze uložit: jméno druhu nemá podobu v kódové stránce "
                                    "1250.");
        }

        out.Write(EnvSignature, sizeof EnvSignature);
        out.WriteUInt32(EnvVersion5);
        out.WriteByte(FOptions.CompressENVFiles ? 1 : 0);
        out.Write(EnvCompressionTail, sizeof EnvCompressionTail);
        if (FOptions.CompressENVFiles) {
            // The body's size without the organisms' memories: five int32
            // fields, the layers, the records and the species table.
            const size_t cells = FFoodMap.size() + FChemMap.size();
            out.StartDeflate(5 * 4 + cells + size_t(count) * OrgRecordHead5 +
                             stored.size() * (EnvNameField + HistorySlots * sizeof(int32_t)));
        }

        out.WriteInt32(Width);
        out.WriteInt32(Height);
        progress(1, total);
        out.Write(FFoodMap.data(), FFoodMap.size());
        progress(2, total);
        out.Write(FChemMap.data(), FChemMap.size());
        progress(3, total);
        out.WriteInt32(Cycle);
        out.WriteInt32(count);
        progress(4, total);
        // Organisms lie scattered over the heap once the world has run for a
        // while; fetching the organisms far ahead and their memories near
        // ahead hides most of the latency.
        constexpr int32_t far = 8, near = 4;
        for (int32_t i = 0; i < count; ++i) {
            if (i + far < count) {
                const auto* next = reinterpret_cast<const char*>(FOrgs[size_t(i + far)]);
                for (size_t line = 0; line < sizeof(TOrg); line += 64)
                    __builtin_prefetch(next + line);
            }
            if (i + near < count && FOrgs[size_t(i + near)]->Memory)
                __builtin_prefetch(FOrgs[size_t(i + near)]->Memory);
            FOrgs[size_t(i)]->WriteToStream(out);
            if (i % 1000 == 0) progress(i + 5, total);
        }

        const auto storedCount = int32_t(stored.size());
        out.WriteInt32(storedCount);
        out.Write(names.data(), names.size());
        progress(units - 1, total);
        if (storedCount == FSpeciesCount) {
            out.Write(FHistory.data(), FHistory.size() * sizeof(int32_t));
        } else {
            std::vector<int32_t> columns(size_t(storedCount) * HistorySlots);
            for (int32_t slot = 0; slot < HistorySlots; ++slot)
                for (int32_t j = 0; j < storedCount; ++j)
                    columns[size_t(slot * storedCount + j)] = GetHistory(slot, stored[size_t(j)]);
            out.Write(columns.data(), columns.size() * sizeof(int32_t));
        }
        // Compressing a large body takes a while: the second part of the
        // progress, where a window also repaints and may stop the save.
        out.Finish([&](double done) { progress(units + int32_t(done * (units - 1)), total); });
        progress(total, total);
    } catch (...) {
        progress(0, 0);
        throw;
    }
    progress(0, 0);
}
