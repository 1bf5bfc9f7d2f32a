// The settings store below the main window: the quoted name list, the
// ranges stored values are brought into, and the typed reads with their
// defaults on an INI file.
#include "ui/settings/IniStore.h"
#include "ui/settings/QuotedList.h"
#include "ui/settings/SettingsLimits.h"
#include "ui/settings/WindowPlace.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace {

TEST(QuotedList, JoinsAndSplits) {
    struct {
        QStringList Items;
        QString Text;
    } cases[] = {
        {{}, ""},
        {{"Vornik"}, "Vornik"},
        {{"A", "B C", "D"}, "A,\"B C\",D"},
        {{"a,b", "say \"hi\""}, "\"a,b\",\"say \"\"hi\"\"\""},
        {{"Lovec", "Roj"}, "Lovec,Roj"},
        {{"tab\there"}, "\"tab\there\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JoinQuotedList(c.Items), c.Text) << c.Text.toStdString();
        EXPECT_EQ(SplitQuotedList(c.Text), c.Items) << c.Text.toStdString();
    }
}

TEST(QuotedList, SplitsTextWrittenByHand) {
    struct {
        QString Text;
        QStringList Items;
    } cases[] = {
        {"A B", {"A", "B"}},       // a space outside quotes separates
        {"  A , B  ", {"A", "B"}}, // blanks around items are skipped
        {"A,,B", {"A", "", "B"}},  // an empty item between commas
        {"A,", {"A", ""}},         // and after a last comma
        {"\"B C", {"B C"}},        // an unclosed quote runs to the end
        {"\"A\"B", {"A", "B"}},    // text after a closing quote is the next item
        {"\"\"\"\"", {"\""}},      // a doubled quote inside quotes
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitQuotedList(c.Text), c.Items) << c.Text.toStdString();
}

TEST(SettingsLimits, ZoomGammaAndInterval) {
    const std::pair<int32_t, int32_t> zooms[] = {{-3, 1},  {0, 1},   {1, 1},   {2, 2},
                                                 {3, 4},   {5, 4},   {6, 8},   {16, 16},
                                                 {47, 64}, {64, 64}, {65, 64}, {100000, 64}};
    for (auto [stored, used] : zooms)
        EXPECT_EQ(NearestZoom(stored), used) << stored;

    const std::pair<double, float> gammas[] = {{1.0, 1.0f},
                                               {0.7, 0.7f},
                                               {3.0, 3.0f},
                                               {0.0, 0.5f},
                                               {-2.0, 0.5f},
                                               {std::nan(""), 1.0f},
                                               {std::numeric_limits<double>::infinity(), 1.0f},
                                               {1e300, 1.0f}};
    for (auto [stored, used] : gammas)
        EXPECT_EQ(SensibleGamma(stored), used) << stored;

    EXPECT_EQ(SensibleInterval(0), 1);
    EXPECT_EQ(SensibleInterval(-50), 1);
    EXPECT_EQ(SensibleInterval(250), 250);
    EXPECT_EQ(SensibleInterval(5000), 1000);
}

TEST(SettingsLimits, WindowsComeBackOntoAScreen) {
    const QList<QRect> screens = {QRect(0, 0, 1280, 800), QRect(1280, 0, 1024, 768)};
    struct {
        QRect Stored;
        QRect Used;
    } cases[] = {
        {{100, 100, 640, 480}, {100, 100, 640, 480}},    // on the first screen
        {{1500, 200, 400, 300}, {1500, 200, 400, 300}},  // on the second
        {{1250, 10, 100, 100}, {1250, 10, 100, 100}},    // across both
        {{-600, 10, 640, 480}, {-600, 10, 640, 480}},    // 40 pixels still to grab
        {{-620, 10, 640, 480}, {0, 10, 640, 480}},       // too little left: moved in
        {{5000, 3000, 300, 200}, {980, 600, 300, 200}},  // off every screen
        {{-9000, -9000, 3000, 2000}, {0, 0, 1280, 800}}, // and larger than the screen
        {{100, 790, 200, 100}, {100, 700, 200, 100}},    // only 10 pixels high in view
    };
    for (const auto& c : cases)
        EXPECT_EQ(OntoScreens(c.Stored, screens), c.Used)
            << c.Stored.x() << "," << c.Stored.y() << " " << c.Stored.width() << "x"
            << c.Stored.height();
    EXPECT_EQ(OntoScreens(QRect(-5000, 0, 10, 10), {}), QRect(-5000, 0, 10, 10));
}

// A tool window's first place leaves room for the window manager's frame
// (8 pixels wide, 32 high) on the primary screen's free area.
TEST(WindowPlaceTest, AFirstPlaceLiesWholeOnTheScreen) {
    TSettingsContext context;
    context.Screens = {QRect(0, 0, 1280, 800), QRect(1280, 0, 1024, 768)};
    const struct {
        QPoint Wanted;
        QSize Size;
        QPoint Used;
    } cases[] = {
        {{200, 500}, {260, 200}, {200, 500}}, // fits as wanted
        {{200, 700}, {260, 200}, {200, 568}}, // below the bottom edge: up
        {{1100, -20}, {260, 200}, {1012, 0}}, // off the right and top edges
        {{-50, 100}, {2000, 1000}, {0, 0}},   // larger than the screen
    };
    for (const auto& c : cases)
        EXPECT_EQ(DefaultPlace(context, c.Wanted, c.Size), c.Used)
            << c.Wanted.x() << "," << c.Wanted.y();
    EXPECT_EQ(DefaultPlace(TSettingsContext(), QPoint(-9, 5000), QSize(10, 10)), QPoint(-9, 5000));
}

class RegistryExTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    QString File() const { return Dir.path() + "/Harvelo/Zymora/M2.ini"; }
    // Writes the file as another program (or a hand) would.
    void WriteRaw(const QByteArray& text) {
        QDir().mkpath(Dir.path() + "/Harvelo/Zymora");
        QFile file(File());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
};

TEST_F(RegistryExTest, ValuesComeBackAsWritten) {
    {
        TRegistryEx reg(File());
        ASSERT_EQ(reg.Open(), TRegistryEx::TOpenResult::Opened);
        EXPECT_TRUE(QDir(Dir.path() + "/Harvelo/Zymora").exists()); // made on opening
        reg.WriteBool("B", true);
        reg.WriteBool("F", false);
        reg.WriteInteger("I", -123456);
        reg.WriteInteger("Max", std::numeric_limits<int32_t>::min());
        reg.WriteFloat("G", double(0.7f));
        reg.WriteString("S", QString::fromUtf8("/home/uživatel/Env, \"nové\""));
        ASSERT_TRUE(reg.Close());
    }
    // A new reader sees the file as stored on disk.
    QSettings raw(File(), QSettings::IniFormat);
    EXPECT_EQ(raw.value("B").toString(), "1");
    EXPECT_EQ(raw.value("G").toByteArray().size(), 8);

    TRegistryEx reg(File());
    ASSERT_EQ(reg.Open(), TRegistryEx::TOpenResult::Opened);
    EXPECT_TRUE(reg.ReadBoolDef("B", false));
    EXPECT_FALSE(reg.ReadBoolDef("F", true));
    EXPECT_EQ(reg.ReadIntegerDef("I", 0), -123456);
    EXPECT_EQ(reg.ReadIntegerDef("Max", 0), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(reg.ReadFloatDef("G", 1.0), double(0.7f));
    EXPECT_EQ(reg.ReadStringDef("S", ""), QString::fromUtf8("/home/uživatel/Env, \"nové\""));
    EXPECT_EQ(reg.ReadIntegerDef("Missing", 42), 42);
}

TEST_F(RegistryExTest, ValuesOfAnotherKindGiveTheDefault) {
    WriteRaw("[General]\n"
             "Text=abc\n"
             "Big=4294967296\n"
             "Unsigned=4294967295\n"
             "Seven=7\n"
             "Float4=@ByteArray(\\0\\0\\x80?)\n"
             "Float8=@ByteArray(\\0\\0\\0\\0\\0\\0\\xf0?)\n"
             "Empty=\n"
             "Number=12\n"
             "List=A, \"B C\", d\n");
    TRegistryEx reg(File());
    ASSERT_EQ(reg.Open(), TRegistryEx::TOpenResult::Opened);
    EXPECT_EQ(reg.ReadIntegerDef("Text", 5), 5);
    EXPECT_EQ(reg.ReadIntegerDef("Big", 5), 5);
    EXPECT_EQ(reg.ReadIntegerDef("Unsigned", 5), -1); // the same 32 bits
    EXPECT_EQ(reg.ReadIntegerDef("Float8", 5), 5);
    EXPECT_TRUE(reg.ReadBoolDef("Seven", false)); // any non-zero number
    EXPECT_TRUE(reg.ReadBoolDef("Text", true));
    EXPECT_FALSE(reg.ReadBoolDef("Text", false));
    EXPECT_EQ(reg.ReadFloatDef("Float4", 2.5), 2.5);
    EXPECT_EQ(reg.ReadFloatDef("Float8", 2.5), 1.0);
    EXPECT_EQ(reg.ReadFloatDef("Number", 2.5), 2.5);
    EXPECT_EQ(reg.ReadStringDef("Empty", "def"), "def");
    EXPECT_EQ(reg.ReadStringDef("Float8", "def"), "def");
    EXPECT_EQ(reg.ReadStringDef("Number", "def"), "12");
    EXPECT_EQ(reg.ReadStringDef("List", "def"), "A,\"B C\",d"); // as a hand wrote it
}

TEST_F(RegistryExTest, ACorruptFileIsMovedAsideAndTheStoreStartsEmpty) {
    WriteRaw("[General]\nZoom=16\n[broken\n\x01\xff\xfe binary");
    TRegistryEx reg(File());
    ASSERT_EQ(reg.Open(), TRegistryEx::TOpenResult::MovedAside);
    EXPECT_FALSE(QFile::exists(File()));
    EXPECT_TRUE(reg.MovedTo().startsWith(File() + ".corrupt-"));
    EXPECT_TRUE(QFile::exists(reg.MovedTo()));
    EXPECT_EQ(reg.ReadIntegerDef("Zoom", 4), 4); // nothing of the broken file
    reg.WriteInteger("Zoom", 8);
    ASSERT_TRUE(reg.Close());

    TRegistryEx again(File());
    ASSERT_EQ(again.Open(), TRegistryEx::TOpenResult::Opened);
    EXPECT_EQ(again.ReadIntegerDef("Zoom", 4), 8);
}

// Whatever the INI reader would make of them, files that are not INI text
// are never read as an empty store: each is moved aside, and the next save
// starts a clean file.
TEST_F(RegistryExTest, FilesThatAreNotIniTextAreMovedAside) {
    std::vector<std::pair<const char*, QByteArray>> files = {
        {"a NUL", QByteArray("[General]\nZoom=16\n\0\n", 20)},
        {"invalid UTF-8", "[General]\nZoom=16\nPath=/home/\xff\xfe\n"},
        {"a control character", "[General]\nZoom=16\x1b\n"},
        {"a line that is no key", "[General]\nZoom=16\nsomething else\n"},
    };
    std::mt19937 random(13);
    for (int i = 0; i < 20; ++i) {
        QByteArray bytes(1 + int(random() % 300), '\0');
        for (char& b : bytes)
            b = char(random());
        files.emplace_back("random bytes", bytes);
    }
    for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(what);
        WriteRaw(bytes);
        TRegistryEx reg(File());
        ASSERT_EQ(reg.Open(), TRegistryEx::TOpenResult::MovedAside);
        QFile moved(reg.MovedTo());
        ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
        EXPECT_EQ(moved.readAll(), bytes); // kept for the user as it was
        EXPECT_FALSE(QFile::exists(File()));
        moved.remove();
    }
    // Hand-written INI text with a byte order mark, comments and spaces is read.
    WriteRaw("\xEF\xBB\xBF; nastaveni\r\n[General]\r\n  Zoom = 16\r\n\r\n# konec\tkonec\r\n");
    TRegistryEx reg(File());
    ASSERT_EQ(reg.Open(), TRegistryEx::TOpenResult::Opened);
    EXPECT_EQ(reg.ReadIntegerDef("Zoom", 4), 16);
}

TEST_F(RegistryExTest, AFolderThatCannotBeMadeStoresNothing) {
    // A file where the folder should be: no user, not even root, can write below it.
    QFile blocker(Dir.path() + "/Harvelo");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TRegistryEx reg(File());
    ASSERT_EQ(reg.Open(), TRegistryEx::TOpenResult::Opened);
    EXPECT_EQ(reg.ReadIntegerDef("Zoom", 4), 4);
    reg.WriteInteger("Zoom", 8);
    EXPECT_FALSE(reg.Close());
    EXPECT_FALSE(reg.ErrorText().isEmpty());
    EXPECT_FALSE(QFile::exists(File()));
}

} // namespace
