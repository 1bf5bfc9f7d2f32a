// The organism record of environment files: writing the current record and
// reading either version into an organism that is not yet registered.
#include "core/world/Org.h"

#include "core/file/EnvFileFormat.h"
#include "core/file/EnvFileIO.h"
#include "core/world/CellLists.h"
#include "core/world/Env.h"
#include "core/world/OrgPool.h"

#include <cstring>
#include <memory>

extern const IOrgVtbl OrgVtbl;

namespace {

void Store(uint8_t* at, int32_t v) {
    std::memcpy(at, &v, 4);
}
void Store(uint8_t* at, uint32_t v) {
    std::memcpy(at, &v, 4);
}

int32_t Load(const uint8_t* at) {
    int32_t v;
    std::memcpy(&v, at, 4);
    return v;
}

} // namespace

void TOrg::WriteToStream(TEnvFileWriter& out) const {
    uint8_t head[OrgRecordHead5];
    out.EncodeName(Species, head);
    head[64] = Mass;
    head[65] = Vacuole;
    head[66] = Energy;
    head[67] = 0;
    Store(head + 68, X);
    Store(head + 72, Y);
    Store(head + 76, Color);
    Store(head + 80, Age);
    Store(head + 84, MaxAge);
    Store(head + 88, Generation);
    Store(head + 92, MemorySize);
    out.Write(head, sizeof head);
    if (MemorySize > 0) out.Write(Memory, size_t(MemorySize) * sizeof(int32_t));
}

void TOrg::DeleteUnregistered(TOrg* org) {
    org->MemoryPool().Free(org->Memory, org->MemorySize);
    delete org;
}

TOrg* TOrg::ReadFromStream(TEnvFileReader& in, uint32_t version, TEnv* env, uint8_t (&name)[64]) {
    std::unique_ptr<TOrg, void (*)(TOrg*)> org(new (env->OrgPool()) TOrg, DeleteUnregistered);
    TOrg& o = *org;
    // What a file creation starts from; the record overwrites the rest.
    // Species stays to be filled by the caller, who resolves the name.
    o.Vtbl = &OrgVtbl;
    o.Env = env;
    o.Memory = nullptr;
    o.MemorySize = 0;
    o.OnDestroy = {};
    o.MovesLeft = 0;
    o.RefCount = 1;
    o.ListIndex = -1;
    o.SpeciesRec = nullptr;
    o.Killed = false;
    o.Running = false;
    o.DeathCause = DeathNone;
    o.CellSlot = TCellLists::NoSlot;

    if (version == EnvVersion5) {
        const uint8_t* head = in.Take(OrgRecordHead5);
        std::memcpy(name, head, EnvNameField);
        o.Mass = head[64];
        o.Vacuole = head[65];
        o.Energy = head[66];
        o.X = Load(head + 68);
        o.Y = Load(head + 72);
        o.Color = TColor(Load(head + 76));
        o.Age = Load(head + 80);
        o.MaxAge = Load(head + 84);
        o.Generation = Load(head + 88);
        int32_t size = Load(head + 92);
        if (size < 0 || size > MaxMemorySize) in.FormatError();
        if (size > 0) {
            o.Memory = o.MemoryPool().Allocate(size);
            o.MemorySize = size;
            in.Read(o.Memory, size_t(size) * sizeof(int32_t));
        }
    } else {
        uint8_t head[3 + 4 * 4];
        in.Read(head, sizeof head);
        o.Mass = head[0];
        o.Vacuole = head[1];
        o.Energy = head[2];
        o.X = Load(head + 3);
        o.Y = Load(head + 7);
        o.Color = TColor(Load(head + 11));
        int32_t length = Load(head + 15);
        if (length < 0 || length > MaxNameLength4 || length > in.MaxAvailable()) in.FormatError();
        // The name padded with zeros to a name field: the same text, since
        // it is shorter than the field.
        std::memset(name, 0, EnvNameField);
        in.Read(name, size_t(length));
        uint8_t tail[3 * 4];
        in.Read(tail, sizeof tail);
        o.Age = Load(tail);
        o.MaxAge = Load(tail + 4);
        o.Generation = Load(tail + 8);
        o.Memory = o.MemoryPool().Allocate(OrgMemory4);
        o.MemorySize = OrgMemory4;
        in.Read(o.Memory, OrgMemory4 * sizeof(int32_t));
    }
    return org.release();
}
