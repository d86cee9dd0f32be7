// The passes in order, the symbol resolver they share, and the reports.
#include "asm/context.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace trasm {
namespace {

bool printable(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
            return false;
    return true;
}

// Bytes a console cannot show are written as \xNN in messages.
std::string escaped(std::string_view text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7F) {
            out += "\\x";
            out += kDigits[u >> 4];
            out += kDigits[u & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

constexpr Value unknownValue() {
    return Value{0, 2, true, true, false};
}

} // namespace

std::optional<FileReader::File> DiskReader::read(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Only regular files: a device or a pipe could block or never end.
    if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) > kMaxSourceBytes || ec)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    File file;
    file.bytes.resize(static_cast<std::size_t>(fs::file_size(path, ec)));
    in.read(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
    file.bytes.resize(static_cast<std::size_t>(in.gcount()));
    const fs::path canonical = fs::weakly_canonical(path, ec);
    file.identity = ec ? path : canonical.string();
    return file;
}

Result assemble(const std::string& path, FileReader& reader, const Options& options) {
    Assembler assembler(reader, options);
    return assembler.run(path);
}

Result Assembler::run(const std::string& path) {
    pass_ = Pass::Read;
    readFile(path);
    layout();
    emit();

    Result result;
    result.origin = origin_;
    result.errors = diagnostics_.errors();
    result.warnings = diagnostics_.warnings();
    result.notShown = diagnostics_.notShown();
    result.diagnostics = diagnostics_.takeSorted();
    if (options_.listing)
        result.listing = listing();
    result.bytes = std::move(output_);
    return result;
}

// One entry per line with the bytes of all its statements, which lie next to
// each other; when an incsrc stands between two statements of a line, what
// follows it gets an entry of its own, without text, after the included lines.
std::vector<ListingEntry> Assembler::listing() const {
    std::vector<ListingEntry> entries;
    std::uint32_t nextLine = 0;
    auto linesUpTo = [&](std::uint32_t end) {
        for (; nextLine < end; ++nextLine)
            entries.push_back(ListingEntry{false, 0, 0, 0, std::string(lines_[nextLine].text)});
    };
    auto resumed = resumed_.begin();
    for (std::uint32_t i = 0; i < statements_.size();) {
        const std::uint32_t line = statements_[i].line;
        if (line < nextLine) {
            while (resumed != resumed_.end() && resumed->first < i)
                ++resumed;
            if (resumed != resumed_.end() && resumed->first == i)
                linesUpTo(resumed->second);
        }
        ListingEntry entry{false, 0, statements_[i].offset, 0, {}};
        for (; i < statements_.size() && statements_[i].line == line; ++i) {
            const Statement& s = statements_[i];
            if (!entry.hasAddress && s.kind != StatementKind::Equate) {
                entry.hasAddress = true;
                entry.address = s.address;
            }
            entry.length += s.valid ? s.size : 0;
        }
        if (line >= nextLine) {
            linesUpTo(line);
            entry.text = lines_[line].text;
            ++nextLine;
        }
        entries.push_back(std::move(entry));
    }
    linesUpTo(static_cast<std::uint32_t>(lines_.size()));
    return entries;
}

void Assembler::report(Message id, std::initializer_list<std::string_view> args) {
    reportAt(currentLine_, id, args);
}

void Assembler::reportAt(std::uint32_t line, Message id,
                         std::initializer_list<std::string_view> args) {
    std::array<std::string, 4> storage;
    std::array<std::string_view, 4> views;
    std::size_t count = 0;
    for (const std::string_view arg : args) {
        if (count == views.size())
            break;
        if (printable(arg)) {
            views[count] = arg;
        } else {
            storage[count] = escaped(arg);
            views[count] = storage[count];
        }
        ++count;
    }
    const SourceLine& where = lines_[line];
    diagnostics_.add(id, std::span<const std::string_view>(views.data(), count),
                     files_[where.file].name, where.number, where.text, line + 1ull);
}

Value Assembler::evaluateAt(const Statement& statement, ExprId expr) {
    currentLine_ = statement.line;
    currentStatement_ = static_cast<std::uint32_t>(&statement - statements_.data());
    return evaluate(arena_, expr, *this);
}

Value Assembler::here() {
    const bool known = pass_ == Pass::Emit || currentStatement_ < placed_;
    return Value{known ? statements_[currentStatement_].address : 0, 2, true, true, known};
}

Value Assembler::symbol(SymbolId id) {
    Symbol& sym = symbols_[id];
    switch (sym.kind) {
    case SymbolKind::Undefined:
        if (pass_ == Pass::Emit &&
            undefinedReported_.insert((std::uint64_t{currentLine_} << 32) | id).second)
            report(!isAnonymous(sym)    ? Message::UndefinedSymbol
                   : sym.name[0] == '-' ? Message::NoAnonymousBefore
                                        : Message::NoAnonymousAfter,
                   {sym.name});
        return unknownValue();
    case SymbolKind::Label: {
        const bool known = pass_ == Pass::Emit || sym.statement < placed_;
        return Value{known ? statements_[sym.statement].address : 0, 2, true, true, known};
    }
    case SymbolKind::Equate:
        break;
    }
    if (sym.state == EvalState::Done)
        return sym.cached;
    if (sym.state == EvalState::Busy) {
        if (pass_ == Pass::Emit && !sym.reported) {
            sym.reported = true;
            reportAt(statements_[sym.statement].line, Message::CircularDefinition, {sym.name});
        }
        return unknownValue();
    }
    if (sym.expr == kNoExpr || nesting_ >= kMaxSymbolNesting) {
        if (sym.expr != kNoExpr && pass_ == Pass::Emit && !sym.reported) {
            sym.reported = true;
            report(Message::SymbolNestingTooDeep, {sym.name, std::to_string(kMaxSymbolNesting)});
        }
        return unknownValue();
    }
    // An equate is evaluated where it stands, so '*' in it is its own address.
    const std::uint32_t savedLine = currentLine_;
    const std::uint32_t savedStatement = currentStatement_;
    sym.state = EvalState::Busy;
    ++nesting_;
    currentStatement_ = sym.statement;
    currentLine_ = statements_[sym.statement].line;
    const Value value = evaluate(arena_, sym.expr, *this);
    --nesting_;
    currentLine_ = savedLine;
    currentStatement_ = savedStatement;
    Symbol& done = symbols_[id];
    done.state = EvalState::Done;
    done.cached = value;
    return value;
}

std::string renderReport(const Result& result) {
    std::string out;
    for (const Diagnostic& d : result.diagnostics)
        out += renderDiagnostic(d);
    if (result.notShown > 0)
        out += formatMessage(Message::NotShown, {std::to_string(result.notShown)}) + '\n';
    if (result.errors > 0) {
        const std::string count = std::to_string(result.errors);
        out += formatMessage(Message::Summary, {result.errors == 1 ? "1 error" : count + " errors",
                                                result.errors == 1 ? "was" : "were"});
        out += '\n';
    }
    return out;
}

std::string renderListing(const Result& result) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    constexpr std::uint32_t kPerRow = 8;
    std::string out;
    auto hexTo = [&out](std::uint32_t value, int digits) {
        for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
            out += kDigits[(value >> shift) & 0xF];
    };
    for (const ListingEntry& e : result.listing) {
        std::uint32_t done = 0;
        do {
            const std::uint32_t row = std::min(kPerRow, e.length - done);
            if (e.hasAddress)
                hexTo((e.address + done) & 0xFFFFFF, 6);
            else
                out += "      ";
            out += "  ";
            for (std::uint32_t i = 0; i < kPerRow; ++i) {
                if (i < row) {
                    hexTo(result.bytes[e.offset + done + i], 2);
                    out += ' ';
                } else {
                    out += "   ";
                }
            }
            if (done == 0) {
                out += ' ';
                out += e.text;
            }
            while (!out.empty() && (out.back() == ' ' || out.back() == '\r'))
                out.pop_back();
            out += '\n';
            done += row;
        } while (done < e.length);
    }
    return out;
}

} // namespace trasm
