/*
 * A species built in revisions, for reloading a rebuilt library into a
 * running world. Each turn it eats, turns its vacuole into energy, adds
 * RELOAD_STEP to memory entry 0 (what a revision changes: the behaviour) and
 * writes its library's own call count to entry 1 (a static: fresh in a
 * reloaded library). RELOAD_STEP 0 asks for another interface version: a
 * rebuild the program must refuse. With RELOAD_FILES entry 1 says instead
 * what the sandbox let the library do at run time: 1 read its own file
 * (wherever it was loaded from), 2 write a file into its data folder
 * ($XDG_DATA_HOME/Harvelo/Zymora/data/<library file name without .so>).
 */
#ifdef RELOAD_FILES
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#endif

#include <zymora_org.h>

#ifndef RELOAD_STEP
#define RELOAD_STEP 1
#endif

static int32_t Calls;

#ifdef RELOAD_FILES
ZYM_EXPORT void OrgRun(IOrg* o);

static int32_t FilesReached(void) {
    Dl_info info;
    if (!dladdr((void*)&OrgRun, &info) || !info.dli_fname) return 0;
    int32_t reached = 0;
    FILE* own = fopen(info.dli_fname, "rb");
    if (own) {
        reached |= 1;
        fclose(own);
    }
    const char* base = strrchr(info.dli_fname, '/');
    base = base ? base + 1 : info.dli_fname;
    const size_t length = strcspn(base, ".");
    const char* data = getenv("XDG_DATA_HOME");
    const char* home = getenv("HOME");
    char path[4096];
    if (data && *data)
        snprintf(path, sizeof path, "%s/Harvelo/Zymora/data/%.*s/zkouska", data, (int)length, base);
    else
        snprintf(path, sizeof path, "%s/.local/share/Harvelo/Zymora/data/%.*s/zkouska",
                 home ? home : "", (int)length, base);
    FILE* written = fopen(path, "w");
    if (written) {
        reached |= 2;
        fclose(written);
    }
    return reached;
}
#endif

ZYM_EXPORT uint32_t OrgRequiredVersion(void) {
    return RELOAD_STEP == 0 ? ZYM_ORG_VERSION + 1 : ZYM_ORG_VERSION;
}

ZYM_EXPORT void OrgRun(IOrg* o) {
    const IOrgVtbl* v = o->lpVtbl;
    if (v->GetMemorySize(o) == 0) v->SetMemorySize(o, 2);
    int32_t sum = v->GetMemory(o, 0);
    v->SetMemory(o, 0, sum + RELOAD_STEP);
#ifdef RELOAD_FILES
    (void)Calls;
    v->SetMemory(o, 1, FilesReached());
#else
    v->SetMemory(o, 1, ++Calls);
#endif
    v->Eat(o, 255);
    v->VacuoleToEnergy(o, v->GetVacuole(o));
}
