// Whole sources through the library: sizes at any origin, line ends,
// included files, and what is reported for bad input.
#include "support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace trasm::test {
namespace {

std::string readSource(const std::string& name) {
    std::ifstream in(std::filesystem::path(ASM_SOURCES_DIR) / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The inserter assembles once at $008000 to learn the size, then at the
// real place, and refuses a size that changed.
TEST(Origin, ARealisticSpriteHasTheSameSizeAtAnyOrigin) {
    const std::string sprite = readSource("sprite.asm");
    const Result low = assembleText("org $008000\r\n" + sprite);
    const Result high = assembleText("org $1F800B\r\n" + sprite);
    EXPECT_EQ(renderReport(low), "");
    EXPECT_EQ(renderReport(high), "");
    ASSERT_GT(low.bytes.size(), 200u);
    EXPECT_EQ(low.bytes.size(), high.bytes.size());
    EXPECT_EQ(low.origin, 0x008000u);
    EXPECT_EQ(high.origin, 0x1F800Bu);
    // The code itself moved: "JSR SubHorzPos" right after the INIT marker.
    EXPECT_EQ(hex({low.bytes.begin(), low.bytes.begin() + 7}), "49 4E 49 54 20 67 80");
    EXPECT_EQ(hex({high.bytes.begin(), high.bytes.begin() + 7}), "49 4E 49 54 20 72 80");
}

TEST(Origin, ForwardReferencesTakeTheSizeOfBackwardOnes) {
    const std::string body = "LDA L\nLDA L,x\nLDA L,y\nSTA.L L\nJSL L\nJMP L\nJMP (T,x)\n"
                             "LDA #<L\nLDA.W #L\nPEA L\ndw L\ndl L\nLDA E\nBRA L\nBRL L\n";
    const std::string forward = body + "E = L+2\nL: NOP\nT: dw L\n";
    const std::string backward = "L: NOP\nT: dw L\nE = L+2\n" + body;
    for (const char* org : {"org $008000\n", "org $3FF000\n", "org $7E2000\n"}) {
        const Result f = assembleText(org + forward);
        const Result b = assembleText(org + backward);
        EXPECT_EQ(renderReport(f), "") << org;
        EXPECT_EQ(renderReport(b), "") << org;
        EXPECT_EQ(f.bytes.size(), b.bytes.size()) << org;
        EXPECT_EQ(f.bytes.size(),
                  3u + 3 + 3 + 4 + 4 + 3 + 3 + 2 + 3 + 3 + 2 + 3 + 3 + 2 + 3 + 1 + 2);
    }
}

TEST(LineEnds, EveryStyleOfLineEndGivesTheSameBytes) {
    const std::vector<std::string> variants = {
        "org $008000\nStart: LDA #$01\n\tdcb \"INIT\"\n\tBRA Start\n",
        "org $008000\r\nStart: LDA #$01\r\n\tdcb \"INIT\"\r\n\tBRA Start\r\n",
        "org $008000\rStart: LDA #$01\r\tdcb \"INIT\"\r\tBRA Start\r",
        "org $008000\r\nStart: LDA #$01\n\tdcb \"INIT\"\r\n\tBRA Start",
        "\xEF\xBB\xBForg $008000  \t\nStart: LDA #$01 \t\n\tdcb \"INIT\"\t\n\tBRA Start \t",
    };
    for (const std::string& source : variants) {
        const Result r = assembleText(source);
        EXPECT_EQ(renderReport(r), "") << source;
        EXPECT_EQ(hex(r.bytes), "A9 01 49 4E 49 54 80 F8") << source;
    }
}

TEST(Includes, IncsrcAndIncbinReadFilesAndShareLabels) {
    const Result r =
        assembleText("org $008000\n"
                     "  incsrc \"lib/sub.asm\"\n"
                     "  JSR Sub\n"
                     "  incbin gfx.bin\n"
                     "After: dw After\n",
                     {{"lib/sub.asm", "Sub: LDA #$02\n  RTS"}, {"gfx.bin", "\x01\x02"}});
    EXPECT_EQ(renderReport(r), "");
    EXPECT_EQ(hex(r.bytes), "A9 02 60 20 00 80 01 02 08 80");
}

// Statements after an incsrc on the same line follow the included file; an
// unquoted file name keeps a colon that has no blank before it.
TEST(Includes, AnIncludeBetweenStatementsOfALineComesInItsPlace) {
    const Result r = assembleText(
        "org $008000\n"
        "  NOP : incsrc sub.asm : JSR Sub : incbin C:\\gfx.bin : RTS\n"
        "  dw Sub\n",
        {{"sub.asm", "Sub: LDA #$02\n  RTS\n; end of sub.asm\n"}, {"C:\\gfx.bin", "\x01\x02"}},
        true);
    EXPECT_EQ(renderReport(r), "");
    EXPECT_EQ(hex(r.bytes), "EA A9 02 60 20 01 80 01 02 60 01 80");
    std::string listing;
    for (const ListingEntry& e : r.listing)
        listing += std::to_string(e.length) + " " + e.text + "\n";
    EXPECT_EQ(listing, "0 org $008000\n"
                       "1   NOP : incsrc sub.asm : JSR Sub : incbin C:\\gfx.bin : RTS\n"
                       "2 Sub: LDA #$02\n"
                       "1   RTS\n"
                       "0 ; end of sub.asm\n"
                       "6 \n"
                       "2   dw Sub\n");
}

struct BadSource {
    std::string name;
    std::string source;
    std::string report; // the error file's whole text
};
// Test names show the case's name rather than its bytes.
void PrintTo(const BadSource& c, std::ostream* out) {
    *out << c.name;
}

class Diagnostics : public testing::TestWithParam<BadSource> {};

TEST_P(Diagnostics, SayWhereAndWhat) {
    const BadSource& c = GetParam();
    const Result r =
        assembleText(c.source, {{"a.asm", "incsrc b.asm\n"}, {"b.asm", "incsrc a.asm\n"}});
    EXPECT_EQ(renderReport(r), c.report);
}

const std::string kOne = "Although the file was assembled, 1 error was found.\n";

INSTANTIATE_TEST_SUITE_P(
    Assembler, Diagnostics,
    testing::Values(
        BadSource{"UndefinedSymbol", "org $8000\n  JSR SUB_GFX\n",
                  "t.asm:2: error: undefined symbol 'SUB_GFX'\n      JSR SUB_GFX\n" + kOne},
        BadSource{"UnknownMnemonic", "  LDQ #$01\n",
                  "t.asm:1: error: unknown mnemonic or directive 'LDQ'\n      LDQ #$01\n" + kOne},
        BadSource{"UnknownMnemonicAtColumn0", "LDQ #$01\n",
                  "t.asm:1: error: unknown mnemonic or directive 'LDQ'\n    LDQ #$01\n" + kOne},
        BadSource{"IndentedWordAlone", "  Lable\n",
                  "t.asm:1: error: unknown mnemonic or directive 'Lable'\n      Lable\n" + kOne},
        BadSource{"ModeNotAvailable", "  STX $1234,y\n",
                  "t.asm:1: error: STX has no addressing mode abs,y\n      STX $1234,y\n" + kOne},
        BadSource{"NoIndirectLongY", "  STZ [$12],y\n",
                  "t.asm:1: error: STZ has no addressing mode [dp],y\n      STZ [$12],y\n" + kOne},
        BadSource{"BranchOutOfRange", "  BRA *+200\n",
                  "t.asm:1: error: branch target out of range (198, must be -128..127)\n"
                  "      BRA *+200\n" +
                      kOne},
        BadSource{"BranchToOtherBank", "org $00FFF0\n  BRA $018000\n",
                  "t.asm:2: error: branch target $018000 is in another bank than $00FFF0\n"
                  "      BRA $018000\n" +
                      kOne},
        BadSource{"BranchToANegativeAddress", "  BRA -20\n",
                  "t.asm:1: error: value -20 does not fit in 16 bits (must be 0..65535)\n"
                  "      BRA -20\n" +
                      kOne},
        BadSource{"ImmediateTooLargeForSuffix", "  LDA.B #$1234\n",
                  "t.asm:1: error: value $1234 does not fit in 8 bits (must be -128..255)\n"
                  "      LDA.B #$1234\n" +
                      kOne},
        BadSource{"LabelAsImmediateWithoutW", "org $8000\nL: LDA #L\n",
                  "t.asm:2: error: value $8000 does not fit in 8 bits (must be -128..255)\n"
                  "    L: LDA #L\n" +
                      kOne},
        BadSource{"ImmediateWiderThan16", "  LDA #$123456\n",
                  "t.asm:1: error: immediate value #$123456 is wider than 16 bits\n"
                  "      LDA #$123456\n" +
                      kOne},
        BadSource{"ByteTooLarge", "  dcb 300\n",
                  "t.asm:1: error: value $12C does not fit in 8 bits (must be -128..255)\n"
                  "      dcb 300\n" +
                      kOne},
        BadSource{"MalformedHex", "  LDA #$12G4\n",
                  "t.asm:1: error: malformed number '$12G4'\n      LDA #$12G4\n" + kOne},
        BadSource{"DollarAlone", "  LDA $\n",
                  "t.asm:1: error: malformed number '$'\n      LDA $\n" + kOne},
        BadSource{"DecimalWithLetters", "  dcb 12ab\n",
                  "t.asm:1: error: malformed number '12ab'\n      dcb 12ab\n" + kOne},
        BadSource{"HugeNumber", "  dd $123456789ABCDEF01\n",
                  "t.asm:1: error: number '$123456789ABCDEF01' is too large\n"
                  "      dd $123456789ABCDEF01\n" +
                      kOne},
        BadSource{"UnterminatedText", "  dcb \"INIT\n",
                  "t.asm:1: error: text without closing quote: \"INIT\n      dcb \"INIT\n" + kOne},
        BadSource{"TextInExpression", "  LDA #\"AB\"+1\n",
                  "t.asm:1: error: text \"AB\" cannot be used as a number\n"
                  "      LDA #\"AB\"+1\n" +
                      kOne},
        BadSource{"UnexpectedCharacter", "  LDA @x\n",
                  "t.asm:1: error: unexpected character '@'\n      LDA @x\n" + kOne},
        BadSource{"ControlCharacterShownEscaped", "  LDA \x01\n",
                  "t.asm:1: error: unexpected character '\\x01'\n      LDA ?\n" + kOne},
        BadSource{"JunkAfterOperand", "  LDA #$01 $02\n",
                  "t.asm:1: error: unexpected '$02' after the operand\n      LDA #$01 $02\n" +
                      kOne},
        BadSource{"MalformedIndirect", "  LDA ($12,y)\n",
                  "t.asm:1: error: malformed operand '($12,y)'\n      LDA ($12,y)\n" + kOne},
        BadSource{"MissingOperand", "  LDA\n",
                  "t.asm:1: error: LDA needs an operand\n      LDA\n" + kOne},
        BadSource{"EmptyDataItem", "  dcb 1,,2\n",
                  "t.asm:1: error: expected an expression at ','\n      dcb 1,,2\n" + kOne},
        BadSource{"SuffixOnDirective", "  dcb.w 1\n",
                  "t.asm:1: error: size suffix .w is not valid with dcb\n      dcb.w 1\n" + kOne},
        BadSource{"SuffixOnImplied", "  NOP.W\n",
                  "t.asm:1: error: size suffix .W is not valid with NOP\n      NOP.W\n" + kOne},
        BadSource{"DivisionByZero", "  dcb 1/0\n",
                  "t.asm:1: error: division by zero\n      dcb 1/0\n" + kOne},
        BadSource{"CircularEquates", "A1 = B1+1\nB1 = A1\n  dcb A1\n",
                  "t.asm:1: error: circular definition of 'A1'\n    A1 = B1+1\n" + kOne},
        BadSource{"OrgOfForwardLabel", "  org Later\nLater: NOP\n",
                  "t.asm:1: error: org needs an address known at this point\n      org Later\n" +
                      kOne},
        BadSource{"MissingIncbin", "  incbin nothing.bin\n",
                  "t.asm:1: error: cannot read file 'nothing.bin'\n      incbin nothing.bin\n" +
                      kOne},
        BadSource{"IncludeCycle", "  incsrc a.asm\n",
                  "b.asm:1: error: 'a.asm' includes itself\n    incsrc a.asm\n" + kOne},
        BadSource{"SeveralErrorsInSourceOrder", "  JSR Nowhere\n  LDQ\n  BRA Nowhere\n",
                  "t.asm:1: error: undefined symbol 'Nowhere'\n      JSR Nowhere\n"
                  "t.asm:2: error: unknown mnemonic or directive 'LDQ'\n      LDQ\n"
                  "t.asm:3: error: undefined symbol 'Nowhere'\n      BRA Nowhere\n"
                  "Although the file was assembled, 3 errors were found.\n"},
        BadSource{"NoAnonymousLabelBefore", "  BPL -\n",
                  "t.asm:1: error: no anonymous label '-' before this reference\n      BPL -\n" +
                      kOne},
        BadSource{"NoAnonymousLabelAfter", "+ NOP\n  BEQ +\n",
                  "t.asm:2: error: no anonymous label '+' after this reference\n      BEQ +\n" +
                      kOne},
        BadSource{"AnonymousSpellingsAreDistinctKinds", "- NOP\n  BRA --\n",
                  "t.asm:2: error: no anonymous label '--' before this reference\n"
                  "      BRA --\n" +
                      kOne},
        BadSource{"ErrorInALaterStatementOfTheLine", "  LDA #$01 : LDQ : STA\n",
                  "t.asm:1: error: unknown mnemonic or directive 'LDQ'\n"
                  "      LDA #$01 : LDQ : STA\n"
                  "t.asm:1: error: STA needs an operand\n"
                  "      LDA #$01 : LDQ : STA\n"
                  "Although the file was assembled, 2 errors were found.\n"},
        BadSource{"DuplicateLabelIsAWarningOnly", "org $8000\nL: NOP\nl: RTS\n  dw L\n",
                  "t.asm:3: warning: 'l' is already defined at t.asm:2; the first definition "
                  "is kept\n    l: RTS\n"},
        BadSource{"EchoNeverCarriesTheBareWord", "L: NOP\nL: NOP ; Although\n",
                  "t.asm:2: warning: 'L' is already defined at t.asm:1; the first definition "
                  "is kept\n    L: NOP ; (Although)\n"}),
    [](const auto& param) { return param.param.name; });

TEST(Diagnostics, BadLinesStillLeaveTheirSizeAndTheRestIsAssembled) {
    const Result r = assembleText("org $8000\n  LDA Missing\n  dcb 300\n  RTS\n");
    EXPECT_EQ(r.errors, 2);
    EXPECT_EQ(hex(r.bytes), "AD 00 00 2C 60");
}

TEST(Diagnostics, AFloodOfErrorsIsCountedButNotAllKept) {
    std::string line = "  dcb ";
    for (int i = 0; i < 700; ++i)
        line += (i ? ",u" : "u") + std::to_string(i);
    const Result r = assembleText(line + "\n");
    EXPECT_EQ(r.errors, 700);
    EXPECT_EQ(r.diagnostics.size(), 500u);
    EXPECT_EQ(r.diagnostics[0].sourceLine, line.substr(0, 200) + "...");
    const std::string report = renderReport(r);
    EXPECT_NE(report.find("\n200 more diagnostics not shown\n"
                          "Although the file was assembled, 700 errors were found.\n"),
              std::string::npos);
}

TEST(Diagnostics, AnUnreadableMainFileIsReportedWithoutALine) {
    MemoryReader reader;
    const Result r = assemble("gone.asm", reader);
    EXPECT_EQ(renderReport(r), "gone.asm: error: cannot read file 'gone.asm'\n" + kOne);
    EXPECT_TRUE(r.bytes.empty());
}

} // namespace
} // namespace trasm::test
