// The runner's file options: run --open / --save and info, as a user runs
// them, as a separate process.
#include "tests/support/RunCli.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Runs the command-line program as a child process and checks its exit status, standard output and
// standard error. The first test is a chain: a run saves a.env, info describes it, a second run
// opens it and saves b.env, and info prints that as text, so a later step fails if an earlier one
// wrote nothing. The other tests cover species missing from the organism folder, refused files and
// arguments, and names holding terminal control characters. Where no simulation is needed, the
// input files are written by hand, byte by byte.
class CliFiles : public ::testing::Test {
protected:
    std::string Path(const char* name) const { return Folder / name; }

    // Constructed anew for each test, because gtest builds a fresh fixture object per test; file
    // names such as verze.env need to be unique only within one test.
    TTempDir Folder;
};

TEST_F(CliFiles, SaveOpenAndDescribe) {
    const std::string org = ZYM_CLI_ORG_DIR;
    TProgramRun run = RunCli({"run", "--org-dir", org, "--size", "40x30", "--seed", "5", "--add",
                              "Vornik:10,10:20", "--steps", "12", "--set", "CompressENVFiles=1",
                              "--save", Path("a.env"), "--json"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    auto world = nlohmann::json::parse(run.Out);

    TProgramRun info = RunCli({"info", Path("a.env"), "--org-dir", org, "--json"});
    ASSERT_EQ(info.Status, 0) << info.Err;
    auto facts = nlohmann::json::parse(info.Out);
    EXPECT_EQ(facts["version"], 5);
    EXPECT_EQ(facts["compressed"], true);
    // Compared with the first run's own JSON and not with a number, since how many organisms are
    // left after 12 steps depends on the simulation.
    EXPECT_EQ(facts["organismsInFile"], world["organisms"]);
    // Only Vornik was added, yet three species are expected: the file lists the species of the
    // world, not just those with organisms put in by --add.
    EXPECT_EQ(facts["fileSpecies"], (nlohmann::json{"Lovec", "Roj", "Vornik"}));
    EXPECT_EQ(facts["world"]["cycle"], 12);
    EXPECT_EQ(facts["world"]["totalFood"], world["totalFood"]);
    EXPECT_EQ(facts["world"]["species"], world["species"]);

    // Going on from the file: the cycle counts on; saved uncompressed.
    TProgramRun more = RunCli({"run", "--org-dir", org, "--open", Path("a.env"), "--steps", "3",
                               "--save", Path("b.env"), "--json"});
    ASSERT_EQ(more.Status, 0) << more.Err;
    // 12 steps from a.env plus 3 more.
    EXPECT_EQ(nlohmann::json::parse(more.Out)["cycle"], 15);
    TProgramRun text = RunCli({"info", Path("b.env"), "--org-dir", org});
    ASSERT_EQ(text.Status, 0) << text.Err;
    // The second run has no --set CompressENVFiles=1, so b.env is plain although a.env was
    // compressed: the setting is not taken over from the opened file.
    EXPECT_NE(text.Out.find("Verze:                  5\nKomprese:               žádná\n"),
              std::string::npos)
        << text.Out;
    // No --size was passed to the second run, so 40 x 30 can only have come from a.env.
    EXPECT_NE(text.Out.find("Prostředí:              40 x 30\nCyklus:                 15\n"),
              std::string::npos)
        << text.Out;
}

TEST_F(CliFiles, UnknownSpeciesAreReportedWithTheWindowsText) {
    TProgramRun run = RunCli({"run", "--org-dir", ZYM_CLI_ORG_DIR, "--size", "8x8", "--add",
                              "Lovec:1,1:3", "--save", Path("lovci.env")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // Another organism folder than the one used for saving, one without Lovec. Dropping a species
    // is a warning on standard error, so the status stays 0.
    TProgramRun info = RunCli({"info", Path("lovci.env"), "--org-dir", ZYM_FILE_ORG "/org-ab"});
    EXPECT_EQ(info.Status, 0);
    // Compared whole, so extra output on standard error fails too. The message has \r\n inside it
    // and a single \n at its end.
    EXPECT_EQ(info.Err, "Neznámé druhy organismů\nPři otevírání souboru \"" + Path("lovci.env") +
                            "\" byly nalezeny následující neznámé druhy organismů:\r\n\r\n"
                            "• Lovec\r\n\r\nOrganismy těchto druhů byly z prostředí vymazány.\n");
    // The file still counts its 3 organisms, while the world built from it has 0.
    EXPECT_NE(info.Out.find("Organismů v souboru:    3\n"), std::string::npos) << info.Out;
    EXPECT_NE(info.Out.find("Organismů:              0\n"), std::string::npos) << info.Out;
}

TEST_F(CliFiles, FileErrorsNameTheFileAndFail) {
    // The signature and a version number of 0x00070000 in little-endian order. The length 4 must
    // be given, because a string made from a literal that starts with a zero byte would otherwise
    // be empty.
    std::ofstream(Path("verze.env"), std::ios::binary)
        << "ZYMO0C06" << std::string("\0\0\x07\0", 4);
    // A directory under the name of the save target makes the write fail.
    fs::create_directory(Path("slozka.env"));
    ASSERT_EQ(mkfifo(Path("roura.env").c_str(), 0644), 0);
    // Err is only the beginning of the expected message; where it ends in a colon and a space, a
    // reason follows that the test leaves open.
    struct TCase {
        std::vector<std::string> Args;
        int Status;
        std::string Err;
    };
    const TCase cases[] = {
        {{"info", Path("nic.env")}, 1, "Soubor \"" + Path("nic.env") + "\" nelze otevřít: "},
        {{"info", Path("verze.env")},
         1,
         "Soubor \"" + Path("verze.env") + "\" má chybnou verzi.\n"},
        {{"run", "--open", Path("verze.env")},
         1,
         "Soubor \"" + Path("verze.env") + "\" má chybnou verzi.\n"},
        {{"run", "--size", "4x4", "--save", Path("slozka.env")},
         1,
         "Soubor \"" + Path("slozka.env") + "\" nelze zapsat: "},
        {{"run", "--open", Path("verze.env"), "--size", "4x4"},
         2,
         "Chybný argument: --size nelze spojit s --open"},
        {{"info"}, 2, "Chybný argument: chybí jméno souboru"},
        // A pipe is refused at once, neither waited on nor replaced.
        {{"info", Path("roura.env")},
         1,
         "Soubor \"" + Path("roura.env") + "\" nelze otevřít: není to obyčejný soubor.\n"},
        {{"run", "--open", Path("roura.env")},
         1,
         "Soubor \"" + Path("roura.env") + "\" nelze otevřít: není to obyčejný soubor.\n"},
        {{"run", "--size", "4x4", "--save", Path("roura.env")},
         1,
         "Soubor \"" + Path("roura.env") + "\" nelze zapsat: není to obyčejný soubor.\n"},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> args = c.Args;
        // The option goes in right after the subcommand, so args[0] stays "info" or "run". For the
        // case with only "info", begin() + 1 is end(), which is still a valid place to insert; an
        // empty Args would not be.
        args.insert(args.begin() + 1, {"--org-dir", ZYM_CLI_ORG_DIR});
        TProgramRun r = RunCli(args);
        EXPECT_EQ(r.Status, c.Status) << args[0] << " " << r.Err;
        // rfind with position 0 can match only at the very start, so this is a "starts with" test.
        EXPECT_EQ(r.Err.rfind(c.Err, 0), 0u) << r.Err;
    }
    // The refused saves must leave the directory and the pipe in place, not replace them by a
    // file.
    EXPECT_TRUE(fs::is_directory(Path("slozka.env")));
    EXPECT_TRUE(fs::is_fifo(Path("roura.env")));
}

// Names from a file reach the terminal with their control characters
// escaped: a file name, the species listed in the file, an unknown species.
TEST_F(CliFiles, ControlCharactersInNamesAreEscaped) {
    // The literal is split after \x07 because b is a hexadecimal digit: written in one piece,
    // \x07b would be read as a single escape.
    const std::string name = Path("a\x1b]0;titulek\x07"
                                  "b.env");
    // Species names take a fixed field of 64 bytes, filled up with zeros.
    std::string species(64, '\0');
    species.replace(0, 5, "\x1b[2JX");
    // The signature, the version 0x00050000, compression flag 0, two zero bytes and a 5: 16 bytes
    // of header in all.
    std::string file = "ZYMO0C06" + std::string("\0\0\x05\0\0\0\0\x05", 8);
    auto i32 = [&](int32_t v) { file.append(reinterpret_cast<const char*>(&v), 4); };
    // Width 1, height 1, one food byte and one chemical byte for the single cell, cycle 9, one
    // organism.
    i32(1), i32(1), file += std::string(2, '\0'), i32(9), i32(1);
    file += species + std::string(4, '\0');   // mass, vacuole, energy, zero
    for (int32_t v : {0, 0, 0, 0, 100, 0, 0}) // x, y, colour, age, max age, generation, memory
        i32(v);
    // The list of species: one name, then its history of 1024 entries of four bytes.
    i32(1);
    file += species + std::string(1024 * 4, '\0');
    std::ofstream(name, std::ios::binary) << file;

    TProgramRun info = RunCli({"info", name, "--org-dir", ZYM_FILE_ORG "/org-ab"});
    EXPECT_EQ(info.Status, 0) << info.Err;
    // The doubled backslashes make this the visible text \x1b and \x07, not the control
    // characters.
    const std::string shown = Path("a\\x1b]0;titulek\\x07b.env");
    EXPECT_NE(info.Out.find("Soubor:                 " + shown + "\n"), std::string::npos)
        << info.Out;
    EXPECT_NE(info.Out.find("Druhy v souboru:        \\x1b[2JX\n"), std::string::npos) << info.Out;
    EXPECT_NE(info.Err.find("\"" + shown + "\""), std::string::npos) << info.Err;
    EXPECT_NE(info.Err.find("• \\x1b[2JX\r\n"), std::string::npos) << info.Err;
    for (const std::string* out : {&info.Out, &info.Err})
        EXPECT_EQ(out->find_first_of("\x1b\x07"), std::string::npos) << *out;

    // \x9b appears as a bare byte and as the UTF-8 sequence c2 9b; both must come out as the text
    // \x9b. The file does not exist, so its name is echoed in the error.
    TProgramRun missing = RunCli({"info", Path("\x9b\xc2\x9bq.env")});
    EXPECT_EQ(missing.Status, 1);
    EXPECT_NE(missing.Err.find("\\x9b\\x9bq.env\" nelze otevřít"), std::string::npos)
        << missing.Err;
}

} // namespace
