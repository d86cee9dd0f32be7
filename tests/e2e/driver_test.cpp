#include "rom_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

namespace e2e {
namespace {

// Every ROM a case may open; each is a fresh expanded image.
const char* const kRoms[] = {"rom.smc", "roms/game.smc", "C:/games/rom.smc", "my roms/my hack.smc"};

// A folder with the files above, two sprite lists and the main code.
class DialogueDir {
  public:
    DialogueDir() : rom_(makeRom(17)) {
        for (const char* name : kRoms)
            dir_.write(name, rom_);
        dir_.write("list.txt", "");
        dir_.write("lists/l.txt", "");
        mainBin_ = writeMainCode(dir_, 1);
    }
    const Workdir& dir() const { return dir_; }
    const Bytes& rom() const { return rom_; }
    const Bytes& mainBin() const { return mainBin_; }

    std::set<std::string> files() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.path()))
            names.insert(entry.path().lexically_relative(dir_.path()).generic_string());
        return names;
    }
    // "@" in a typed line stands for the folder's absolute path.
    std::string withFolder(std::string text) const {
        for (std::size_t at; (at = text.find('@')) != std::string::npos;)
            text.replace(at, 1, dir_.path().string());
        return text;
    }

  private:
    Workdir dir_;
    Bytes rom_;
    Bytes mainBin_;
};

const std::string kPrompts = "enter rom filename: enter sprite list filename: ";

struct DialogueCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string input;
    std::string dialogue; // what shows between the banner and the clean-up
    const char* openedRom;
    // The name follows a POSIX path rule; for the Windows build it means
    // something else ("C:" is a real drive, "/" no root), so the case skips there.
    bool posixNaming = false;
};
void PrintTo(const DialogueCase& c, std::ostream* out) {
    *out << c.name;
}

const std::vector<DialogueCase>& dialogueCases() {
    static const std::vector<DialogueCase> cases = {
        {"TwoArgumentsNoPrompt", {"rom.smc", "list.txt"}, "", "", "rom.smc"},
        {"ArgumentsUseBackslashes", {"roms\\game.smc", "lists\\l.txt"}, "", "", "roms/game.smc"},
        {"MissingRomArgumentIsAskedFor",
         {"missing.smc", "list.txt"},
         "rom.smc\n",
         "Error: couldn't open ROM missing.smc\nenter rom filename: ",
         "rom.smc"},
        {"MissingListArgumentIsAskedFor",
         {"rom.smc", "nolist.txt"},
         "list.txt\n",
         "Error: couldn't open sprite list nolist.txt\nenter sprite list filename: ",
         "rom.smc"},
        {"BothArgumentsMissing",
         {"missing.smc", "nolist.txt"},
         "rom.smc\nlist.txt\n",
         "Error: couldn't open ROM missing.smc\nenter rom filename: "
         "Error: couldn't open sprite list nolist.txt\nenter sprite list filename: ",
         "rom.smc"},
        {"NoArguments", {}, "rom.smc\nlist.txt\n", kPrompts, "rom.smc"},
        {"OneArgumentIsIgnored", {"roms/game.smc"}, "rom.smc\nlist.txt\n", kPrompts, "rom.smc"},
        // Only the exact spellings of a question are answered.
        {"OneOptionLikeArgumentIsIgnored", {"-v"}, "rom.smc\nlist.txt\n", kPrompts, "rom.smc"},
        {"OneHelpInCapitalsIsIgnored", {"--HELP"}, "rom.smc\nlist.txt\n", kPrompts, "rom.smc"},
        {"OneSlashLetterIsIgnored", {"/h"}, "rom.smc\nlist.txt\n", kPrompts, "rom.smc"},
        {"HelpBesideAListIsARomName",
         {"--help", "list.txt"},
         "rom.smc\n",
         "Error: couldn't open ROM --help\nenter rom filename: ",
         "rom.smc"},
        {"VersionAmongThreeIsIgnored",
         {"--version", "list.txt", "list.txt"},
         "rom.smc\nlist.txt\n",
         kPrompts,
         "rom.smc"},
        {"ThreeArgumentsAreIgnored",
         {"roms/game.smc", "list.txt", "list.txt"},
         "rom.smc\nlist.txt\n",
         kPrompts,
         "rom.smc"},
        {"TypedRomNameRetries",
         {},
         "nothere.smc\nrom.smc\nlist.txt\n",
         "enter rom filename: Error: couldn't open ROM .\\nothere.smc\n" + kPrompts,
         "rom.smc"},
        {"TypedListNameRetries",
         {},
         "rom.smc\nnolist\nlist.txt\n",
         kPrompts + "Error: couldn't open sprite list .\\nolist\nenter sprite list filename: ",
         "rom.smc"},
        {"TypedSubfolderWithBackslash",
         {},
         "roms\\game.smc\nlists\\l.txt\n",
         kPrompts,
         "roms/game.smc"},
        {"FailedSubfolderNameShowsBackslashes",
         {},
         "roms\\none.smc\nrom.smc\nlist.txt\n",
         "enter rom filename: Error: couldn't open ROM .\\roms\\none.smc\n" + kPrompts,
         "rom.smc"},
        {"LeadingSingleBackslashGetsThePrefix", {}, "\\rom.smc\nlist.txt\n", kPrompts, "rom.smc"},
        {"FailedLeadingSingleBackslash",
         {},
         "\\none.smc\nrom.smc\nlist.txt\n",
         "enter rom filename: Error: couldn't open ROM .\\\\none.smc\n" + kPrompts,
         "rom.smc"},
        {"EmptyLineIsTheFolderItself",
         {},
         "\nrom.smc\nlist.txt\n",
         "enter rom filename: Error: couldn't open ROM .\\\n" + kPrompts,
         "rom.smc"},
        {"SpacesAreKept",
         {},
         " rom.smc\nrom.smc\nlist.txt\n",
         "enter rom filename: Error: couldn't open ROM .\\ rom.smc\n" + kPrompts,
         "rom.smc"},
        {"FolderIsNoRom",
         {},
         "roms\nrom.smc\nlist.txt\n",
         "enter rom filename: Error: couldn't open ROM .\\roms\n" + kPrompts,
         "rom.smc"},
        {"CarriageReturnsAreDropped", {}, "rom.smc\r\nlist.txt\r\n", kPrompts, "rom.smc"},
        {"LastLineWithoutLineEnd", {}, "rom.smc\nlist.txt", kPrompts, "rom.smc"},
        {"DriveQualifiedUsedAsTyped",
         {},
         "C:\\games\\rom.smc\nlist.txt\n",
         kPrompts,
         "C:/games/rom.smc",
         true},
        {"FailedDriveQualifiedShownAsTyped",
         {},
         "D:\\rom.smc\nrom.smc\nlist.txt\n",
         "enter rom filename: Error: couldn't open ROM D:\\rom.smc\n" + kPrompts,
         "rom.smc"},
        // "Copy as path" and a file dragged into a Windows console give quoted names.
        {"QuotedNamesLoseTheirQuotes", {}, "\"rom.smc\"\n\"list.txt\"\n", kPrompts, "rom.smc"},
        {"QuotedNamesWithSpacesInside",
         {},
         "\"my roms\\my hack.smc\"\r\n\"lists\\l.txt\"\r\n",
         kPrompts,
         "my roms/my hack.smc"},
        {"QuotedDriveQualifiedUsedAsTyped",
         {},
         "\"C:\\games\\rom.smc\"\nlist.txt\n",
         kPrompts,
         "C:/games/rom.smc",
         true},
        {"FailedQuotedNameShownAsTried",
         {},
         "\"my hack.smc\"\nrom.smc\n\"no list.txt\"\nlist.txt\n",
         "enter rom filename: Error: couldn't open ROM .\\my hack.smc\n" + kPrompts +
             "Error: couldn't open sprite list .\\no list.txt\nenter sprite list filename: ",
         "rom.smc"},
        {"FailedQuotedDriveQualifiedShownAsTried",
         {},
         "\"D:\\my roms\\my hack.smc\"\nrom.smc\nlist.txt\n",
         "enter rom filename: Error: couldn't open ROM D:\\my roms\\my hack.smc\n" + kPrompts,
         "rom.smc"},
        {"OnlyOnePairOfQuotesIsDropped",
         {},
         "\"\"rom.smc\"\"\nrom.smc\nlist.txt\n",
         "enter rom filename: Error: couldn't open ROM .\\\"rom.smc\"\n" + kPrompts,
         "rom.smc"},
        {"OneQuoteStaysInTheName",
         {},
         "\"rom.smc\nrom.smc\nlist.txt\n",
         "enter rom filename: Error: couldn't open ROM .\\\"rom.smc\n" + kPrompts,
         "rom.smc"},
        {"QuotesInsideSpacesStay",
         {},
         " \"rom.smc\"\nrom.smc\nlist.txt\n",
         "enter rom filename: Error: couldn't open ROM .\\ \"rom.smc\"\n" + kPrompts,
         "rom.smc"},
        {"EmptyQuotesAreTheFolderItself",
         {},
         "\"\"\nrom.smc\nlist.txt\n",
         "enter rom filename: Error: couldn't open ROM .\\\n" + kPrompts,
         "rom.smc"},
        {"NetworkPathUsedAsTyped",
         {},
         "\\\\server\\rom.smc\nrom.smc\nlist.txt\n",
         "enter rom filename: Error: couldn't open ROM \\\\server\\rom.smc\n" + kPrompts,
         "rom.smc"},
        {"AbsolutePathUsedAsTyped",
         {},
         "@/roms/game.smc\n@/list.txt\n",
         kPrompts,
         "roms/game.smc",
         true},
        {"FailedAbsolutePathShownAsTyped",
         {},
         "/nonexistent-vesmark/rom.smc\nrom.smc\nlist.txt\n",
         "enter rom filename: Error: couldn't open ROM /nonexistent-vesmark/rom.smc\n" + kPrompts,
         "rom.smc",
         true},
    };
    return cases;
}

class Dialogue : public ::testing::TestWithParam<DialogueCase> {};

TEST_P(Dialogue, OpensTheNamedFiles) {
    const DialogueCase& c = GetParam();
    if (c.posixNaming && inserterIsWindowsProgram())
        GTEST_SKIP() << "a POSIX path rule";
    const DialogueDir fixture;
    const auto before = fixture.files();

    const auto result = fixture.dir().run(c.arguments, fixture.withFolder(c.input));
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.output, bannerText() + c.dialogue + kCleanupLine +
                                 mainCodeLines(kAreaStart, 1) + kSuccessLines + pauseText());
    for (const char* name : kRoms) {
        const bool opened = std::string(name) == c.openedRom;
        EXPECT_EQ(opened, fixture.dir().read(name) != fixture.rom()) << name;
    }
    Bytes area = expandedArea(fixture.rom());
    put(area, 0, mainBlock(fixture.mainBin()));
    EXPECT_TRUE(sameBytes(area, expandedArea(fixture.dir().read(c.openedRom))));
    // A name that fails to open is never created.
    EXPECT_EQ(before, fixture.files());
}

INSTANTIATE_TEST_SUITE_P(Cases, Dialogue, ::testing::ValuesIn(dialogueCases()), CaseName());

// A single question is answered at once: no banner, no prompt, no pause,
// and the folder is left as it was, although names are waiting on the input.
class Question : public ::testing::Test {
  protected:
    RunResult ask(const std::string& argument) const {
        const auto before = fixture_.files();
        const auto result = fixture_.dir().run({argument}, "rom.smc\nlist.txt\n");
        EXPECT_EQ(result.status, 0) << argument;
        EXPECT_EQ(result.errors, "") << argument;
        EXPECT_EQ(result.output.find("enter rom filename"), std::string::npos) << argument;
        EXPECT_EQ(result.output.find(pauseText()), std::string::npos) << argument;
        EXPECT_EQ(before, fixture_.files()) << argument;
        for (const char* name : kRoms)
            EXPECT_TRUE(sameBytes(fixture_.rom(), fixture_.dir().read(name))) << name;
        return result;
    }

  private:
    DialogueDir fixture_;
};

TEST_F(Question, HelpShowsTheUsage) {
    const std::string usage = ask("--help").output;
    EXPECT_TRUE(usage.starts_with("usage: vesmark ROM LIST ")) << usage;
    // The two ways to run, what the folder holds, the exit statuses, where to read on.
    for (const char* part :
         {"\n       vesmark  ", "main.bin", "main.off", "trasm.exe", "sprites", "shooters",
          "generators", "Exit status: 0", "1 after an error", "README.md"})
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    EXPECT_EQ(ask("-h").output, usage);
    EXPECT_EQ(ask("/?").output, usage);
}

TEST_F(Question, VersionShowsTheVersion) {
    EXPECT_EQ(ask("--version").output, "vesmark " VESMARK_VERSION "\n");
}

struct EndOfInputCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string input;
    std::string dialogue;
};
void PrintTo(const EndOfInputCase& c, std::ostream* out) {
    *out << c.name;
}

const EndOfInputCase kEndOfInputCases[] = {
    {"AtRomPrompt", {}, "", "enter rom filename: "},
    {"AtListPrompt", {}, "rom.smc\n", kPrompts},
    {"AfterFailedArgument",
     {"missing.smc", "list.txt"},
     "",
     "Error: couldn't open ROM missing.smc\nenter rom filename: "},
    {"AfterFailedUnfinishedLine",
     {},
     "nothere",
     "enter rom filename: Error: couldn't open ROM .\\nothere\nenter rom filename: "},
};

class EndOfInput : public ::testing::TestWithParam<EndOfInputCase> {};

// With nobody left to answer, asking again would never end: the run stops
// with a reported failure instead.
TEST_P(EndOfInput, StopsAskingAndFails) {
    const EndOfInputCase& c = GetParam();
    const DialogueDir fixture;
    const auto result = fixture.dir().run(c.arguments, c.input);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, bannerText() + c.dialogue +
                                 errorFrame("no file name given: the console input has ended") +
                                 pauseText());
    for (const char* name : kRoms)
        EXPECT_TRUE(sameBytes(fixture.rom(), fixture.dir().read(name))) << name;
}

INSTANTIATE_TEST_SUITE_P(Cases, EndOfInput, ::testing::ValuesIn(kEndOfInputCases), CaseName());

// Permissions that let nobody write the ROM are taken as they are meant,
// also by a user whom the system would let write (root).
TEST(Dialogue, ReadOnlyRomIsAskedForAgain) {
    const DialogueDir fixture;
    const auto path = fixture.dir().path() / "roms" / "game.smc";
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);

    const auto result = fixture.dir().run({"roms/game.smc", "list.txt"}, "rom.smc\n");
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.output,
              bannerText() + "Error: couldn't open ROM roms/game.smc\nenter rom filename: " +
                  kCleanupLine + mainCodeLines(kAreaStart, 1) + kSuccessLines + pauseText());
    EXPECT_TRUE(sameBytes(fixture.rom(), fixture.dir().read("roms/game.smc")));
}

// A failure that is not one of the inserter's own (here memory running out
// while the ROM is loaded) is still reported in the frame, and still fails.
TEST(Failure, UnexpectedExceptionIsReportedInTheFrame) {
#if defined(_WIN32) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "needs an address-space limit, which the sanitizers cannot run under";
#else
    if (inserterIsWindowsProgram())
        GTEST_SKIP() << "the address-space limit is set through the runner, which Wine needs";
    if (std::system("command -v prlimit > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "prlimit is not installed";
    // Every input is bounded by the ROM's size, so memory runs out only under
    // a limit: the smallest one under which a 17-bank run goes through is too
    // small for a 128-bank image, whose banks are kept in memory.
    Workdir dir;
    dir.write("small.smc", makeRom(17));
    dir.write("rom.smc", makeRom(128));
    dir.write("list.txt", "");
    writeMainCode(dir, 1);
    const auto runUnder = [&](int mebibytes, const char* name) {
        ::setenv("VESMARK_RUNNER", ("prlimit --as=" + std::to_string(mebibytes * 1048576)).c_str(),
                 1);
        auto result = dir.run({name, "list.txt"});
        ::unsetenv("VESMARK_RUNNER");
        return result;
    };
    int low = 1, high = 256; // the small run fails at low and goes through at high
    ASSERT_EQ(runUnder(high, "small.smc").status, 0);
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        (runUnder(middle, "small.smc").status == 0 ? high : low) = middle;
    }
    const auto result = runUnder(high, "rom.smc");
    EXPECT_EQ(result.status, 1) << result.errors;
    EXPECT_EQ(result.output, bannerText() + kCleanupLine +
                                 errorFrame("unexpected failure: std::bad_alloc") + pauseText());
    EXPECT_TRUE(sameBytes(makeRom(128), dir.read("rom.smc")));
#endif
}

} // namespace
} // namespace e2e
