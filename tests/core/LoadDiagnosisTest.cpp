// Every file in a species folder that is not loaded is named with the reason,
// in Czech; the good species beside them still load.
#include "TestWorld.h"

#include "core/plugin/RejectedLibrary.h"

namespace {

const std::string BadOrgDir = ZYM_TEST_ORG_BAD;

// The defaulted comparison lets EXPECT_EQ compare whole vectors of these, and PrintTo below makes
// a mismatch readable.
struct TRejection {
    std::string File, Reason;
    bool operator==(const TRejection&) const = default;
};

void PrintTo(const TRejection& r, std::ostream* os) {
    *os << "{" << r.File << ": " << r.Reason << "}";
}

// Cuts the folder and its slash off each path, so the expected lists name bare files and do not
// depend on where the tests were built.
std::vector<TRejection> Rejections(const TEnv& env, const std::string& folder) {
    std::vector<TRejection> out;
    for (const TRejectedLibrary& r : env.RejectedLibraries) {
        EXPECT_TRUE(r.Path.starts_with(folder + "/")) << r.Path;
        out.push_back({r.Path.substr(folder.size() + 1), r.Reason});
    }
    return out;
}

// Vectors are compared in order, so the libraries must be reported sorted by file name, as listed
// here. SpeciesCount is 1 because only the good library becomes a species.
TEST(LoadDiagnosis, EachBadLibraryGetsItsReason) {
    TEnv env(4, 4, {}, BadOrgDir);
    ASSERT_EQ(env.SpeciesCount(), 1);
    EXPECT_EQ(env.GetSpeciesName(0), "Dobry");
    EXPECT_EQ(Rejections(env, BadOrgDir),
              (std::vector<TRejection>{
                  {"mangled.so", "chybí export OrgRun (nalezeno: _ZN7species6OrgRunEP4IOrg = "
                                 "species::OrgRun(IOrg*), chybí extern \"C\")"},
                  {"misspelt.so", "chybí export OrgRun (nalezeno: OrgRunn)"},
                  {"no_version.so", "chybí export OrgRequiredVersion"},
                  {"old_version.so", "OrgRequiredVersion vrací 0x00030000, očekáváno 0x00040000"},
                  {"text.so", "není knihovna ELF"},
                  {"undefined.so", "knihovnu nelze načíst: undefined symbol: ZymNoSuchFunction"},
              }));
}

// The lookup goes by species name, yet it must find the rejection of misspelt.so despite the
// capital letter and repeat its path and reason in the error.
TEST(LoadDiagnosis, LookingUpARejectedSpeciesSaysWhy) {
    TEnv env(4, 4, {}, BadOrgDir);
    try {
        env.AddUserOrg("Misspelt", 1, 1);
        ADD_FAILURE() << "a rejected species was found";
    } catch (const EZymError& e) {
        EXPECT_EQ(std::string(e.what()), "Organismus \"Misspelt\" nebyl nalezen: knihovna \"" +
                                             BadOrgDir +
                                             "/misspelt.so\" nebyla načtena (chybí export "
                                             "OrgRun (nalezeno: OrgRunn)).");
    }
    // The failed call must not leave half an organism behind.
    ExpectConsistent(env);
}

} // namespace
