// Generates one program twice, in trasm's syntax and in ca65's, that fills
// most of a LoROM bank with mixed code and data: routines with branches,
// calls forwards and backwards, every common addressing mode, pointer and
// byte tables, texts. A test checks that both give the same bytes;
// bench/trasm_bench times both assemblers on it.
#pragma once

#include "core/text.h"

#include <cstdint>
#include <string>

namespace trasm::test {

struct BankSources {
    std::string trasm;
    std::string ca65;
    std::size_t bytes = 0; // size of the assembled program
};

class BankGenerator {
  public:
    explicit BankGenerator(std::uint32_t seed) : state_(seed | 1u) {}

    BankSources generate(std::size_t targetBytes) {
        out_ = {};
        out_.trasm = "\torg $008000\n"
                     "SPRITE_TABLE = $7FAB10\n"
                     "SPRITE_STATE = $C2\n"
                     "SPRITE_STATUS = $14C8\n";
        out_.ca65 = ".p816\n.smart -\n.a8\n.i8\n"
                    "SPRITE_TABLE = $7FAB10\n"
                    "SPRITE_STATE = $C2\n"
                    "SPRITE_STATUS = $14C8\n";
        wideA_ = wideI_ = false;
        int routine = 0;
        // Routines refer to the previous and next ones and to tables on
        // both sides, so forward references are everywhere.
        while (out_.bytes + 160 < targetBytes) {
            emitRoutine(routine);
            if (routine % 4 == 3)
                emitTables(routine / 4, routine - 3, routine - 2);
            ++routine;
        }
        // The last references resolve to these.
        both("R" + std::to_string(routine) + ":", "R" + std::to_string(routine) + ":", 0);
        both("R" + std::to_string(routine) + "_done:", "R" + std::to_string(routine) + "_done:", 0);
        both("\tRTL", "\trtl", 1);
        const int tables = routine / 4;
        for (int t = tables; t <= tables + 1; ++t)
            emitTables(t, routine, 0);
        return out_;
    }

  private:
    std::uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    unsigned pick(unsigned n) { return next() % n; }
    // "$0F": a number as both assemblers read it.
    static std::string dollarHex(unsigned value, int digits) {
        return "$" + hexUpper(value, digits);
    }

    void both(const std::string& ours, const std::string& theirs, std::size_t bytes) {
        out_.trasm += ours + "\n";
        out_.ca65 += theirs + "\n";
        out_.bytes += bytes;
    }
    // ca65 sizes immediates by the declared register widths.
    void accumulator(bool wide) {
        if (wide != wideA_)
            out_.ca65 += wide ? ".a16\n" : ".a8\n";
        wideA_ = wide;
    }
    void index(bool wide) {
        if (wide != wideI_)
            out_.ca65 += wide ? ".i16\n" : ".i8\n";
        wideI_ = wide;
    }

    void emitInstruction(int routine) {
        const std::string r = std::to_string(routine);
        const int near = routine + 1 - static_cast<int>(pick(3));
        const std::string other = std::to_string(near < 0 ? 0 : near);
        const std::string table = std::to_string(routine / 4 + static_cast<int>(pick(2)));
        const unsigned b = pick(256);
        const unsigned w = pick(0x10000);
        const unsigned l = 0x7E0000u | pick(0x20000);
        switch (pick(24)) {
        case 0:
            accumulator(false);
            both("\tLDA #" + dollarHex(b, 2), "\tlda #" + dollarHex(b, 2), 2);
            break;
        case 1:
            accumulator(true);
            both("\tLDA #" + dollarHex(w, 4), "\tlda #" + dollarHex(w, 4), 3);
            break;
        case 2:
            index(false);
            both("\tLDX #" + dollarHex(b, 2), "\tldx #" + dollarHex(b, 2), 2);
            break;
        case 3:
            index(true);
            both("\tLDY #" + dollarHex(w, 4), "\tldy #" + dollarHex(w, 4), 3);
            break;
        case 4:
            both("\tSTA " + dollarHex(b, 2), "\tsta z:" + dollarHex(b, 2), 2);
            break;
        case 5:
            both("\tSTA " + dollarHex(w, 4) + ",x", "\tsta a:" + dollarHex(w, 4) + ",x", 3);
            break;
        case 6:
            both("\tLDA " + dollarHex(l, 6) + ",x", "\tlda f:" + dollarHex(l, 6) + ",x", 4);
            break;
        case 7:
            both("\tLDA (" + dollarHex(b, 2) + "),y", "\tlda (" + dollarHex(b, 2) + "),y", 2);
            break;
        case 8:
            both("\tLDA [" + dollarHex(b, 2) + "],y", "\tlda [" + dollarHex(b, 2) + "],y", 2);
            break;
        case 9:
            both("\tADC " + dollarHex(b, 2) + ",s", "\tadc " + dollarHex(b, 2) + ",s", 2);
            break;
        case 10:
            both("\tJSR R" + other, "\tjsr R" + other, 3);
            break;
        case 11:
            both("\tJSL R" + other, "\tjsl R" + other, 4);
            break;
        case 12:
            both("\tLDA T" + table + ",x", "\tlda T" + table + ",x", 3);
            break;
        case 13:
            accumulator(false);
            index(false);
            both("\tLDA #<T" + table, "\tlda #<T" + table, 2);
            both("\tLDX #>T" + table, "\tldx #>T" + table, 2);
            both("\tLDY #^T" + table, "\tldy #^T" + table, 2);
            break;
        case 14:
            accumulator(true);
            both("\tLDA.W #T" + table, "\tlda #T" + table, 3);
            break;
        case 15:
            both("\tINC A\n\tASL\n\tXBA", "\tinc a\n\tasl\n\txba", 3);
            break;
        case 16:
            // PLP gives back the widths, as real code does: the immediates
            // after it keep meaning the sizes they are written with.
            both("\tPHP\n\tREP #$30\n\tSEP #$20\n\tPLP", "\tphp\n\trep #$30\n\tsep #$20\n\tplp", 6);
            break;
        case 17:
            both("\tMVN $7E,$7F", "\tmvn #$7E,#$7F", 3);
            break;
        case 18:
            both("\tPEA T" + table, "\tpea T" + table, 3);
            break;
        case 19:
            both("\tBRL R" + other, "\tbrl R" + other, 3);
            break;
        case 20:
            both("\tJMP (P" + table + ",x)", "\tjmp (P" + table + ",x)", 3);
            break;
        case 21:
            both("\tLDA SPRITE_TABLE,x", "\tlda SPRITE_TABLE,x", 4);
            break;
        case 22:
            both("\tLDA SPRITE_STATUS,x\n\tSTA SPRITE_STATE",
                 "\tlda SPRITE_STATUS,x\n\tsta SPRITE_STATE", 5);
            break;
        default:
            both("\tCMP T" + table + "+2,y", "\tcmp T" + table + "+2,y", 3);
            break;
        }
    }

    void emitRoutine(int routine) {
        const std::string r = "R" + std::to_string(routine);
        both(r + ":", r + ":", 0);
        both(r + "_loop:\tLDA " + r + "_done", r + "_loop:\tlda " + r + "_done", 3);
        both("\tBEQ " + r + "_done", "\tbeq " + r + "_done", 2);
        // At most 4 bytes an instruction (6 for two cases): the branches
        // over the body stay within reach.
        const unsigned count = 8 + pick(12);
        for (unsigned i = 0; i < count; ++i)
            emitInstruction(routine);
        both("\tBNE " + r + "_loop", "\tbne " + r + "_loop", 2);
        both(r + "_done:\tRTS", r + "_done:\trts", 1);
    }

    // Table `table`: bytes, texts, words, and pointers to two routines.
    void emitTables(int table, int first, int second) {
        const std::string t = std::to_string(table);
        std::string ours = "T" + t + ":\tdcb ";
        std::string theirs = "T" + t + ":\t.byte ";
        for (int i = 0; i < 16; ++i) {
            const std::string value = dollarHex(pick(256), 2);
            ours += (i ? "," : "") + value;
            theirs += (i ? "," : "") + value;
        }
        both(ours, theirs, 16);
        both("\tdcb \"INIT\",\"MAIN\",0", "\t.byte \"INIT\",\"MAIN\",0", 9);
        both("\tdw $1234,T" + t + "+4", "\t.word $1234,T" + t + "+4", 4);
        const std::string a = "R" + std::to_string(first);
        const std::string b = "R" + std::to_string(second);
        both("P" + t + ":\tdw " + a + "," + b, "P" + t + ":\t.word " + a + "," + b, 4);
        both("\tdl " + a, "\t.faraddr " + a, 3);
    }

    std::uint32_t state_;
    BankSources out_;
    bool wideA_ = false;
    bool wideI_ = false;
};

// The ld65 configuration that places the ca65 program where trasm's org does.
inline constexpr const char* kLd65Config =
    "MEMORY { ROM: start = $8000, size = $8000, file = %O, fill = no; }\n"
    "SEGMENTS { CODE: load = ROM, type = ro; }\n";

} // namespace trasm::test
