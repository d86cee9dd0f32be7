#include "inspect/inspection.h"
#include "inspect/reports.h"
#include "inspect/rules.h"

#include <algorithm>
#include <array>
#include <ostream>

namespace inspect {
namespace {

using rules::hex;

// Each row draws a bank: free bytes and other data as columns of this many
// bytes (whichever has more bytes in the column), and on top every block and
// protected range at its exact place, at least one column wide so that a
// small block still shows.
constexpr std::int32_t kColumnBytes = 32;
constexpr int kColumns = rules::kBankSize / kColumnBytes;
constexpr int kLabelWidth = 64;
constexpr int kRowHeight = 12;
constexpr int kRowGap = 3;
constexpr int kLegendHeight = 40;
constexpr int kMargin = 8;

struct Style {
    Owner owner;
    const char* colour;
    const char* name;
};
constexpr std::array<Style, 7> kStyles{{
    {Owner::MainCode, "#d62728", "main code"},
    {Owner::Sprite, "#1f77b4", "assembled sprites"},
    {Owner::Replacement, "#2ca02c", "replacement files"},
    {Owner::OtherBlock, "#9467bd", "other blocks of ours"},
    {Owner::OtherTool, "#ff7f0e", "other tools"},
    {Owner::Data, "#8c8c8c", "other data"},
    {Owner::Free, "#eeeeee", "free"},
}};

const Style& styleOf(Owner owner) {
    return *std::find_if(kStyles.begin(), kStyles.end(),
                         [&](const Style& s) { return s.owner == owner; });
}

// Whether each column of one bank is mostly free; bytes of blocks and
// ranges count for neither, as they are drawn over the columns.
std::array<bool, kColumns> freeColumns(std::span<const Stretch> stretches, std::int64_t bankStart) {
    std::array<std::int32_t, kColumns> balance{}; // free bytes minus data bytes
    for (const Stretch& stretch : stretches) {
        if (stretch.owner != Owner::Free && stretch.owner != Owner::Data)
            continue;
        const std::int32_t sign = stretch.owner == Owner::Free ? 1 : -1;
        std::int64_t at = stretch.fileOffset - bankStart;
        const std::int64_t end = at + stretch.length;
        while (at < end) {
            const auto column = static_cast<std::size_t>(at / kColumnBytes);
            const std::int64_t columnEnd =
                std::min<std::int64_t>(end, static_cast<std::int64_t>(column + 1) * kColumnBytes);
            balance[column] += sign * static_cast<std::int32_t>(columnEnd - at);
            at = columnEnd;
        }
    }
    std::array<bool, kColumns> free{};
    for (std::size_t c = 0; c < free.size(); ++c)
        free[c] = balance[c] > 0;
    return free;
}

std::string xmlText(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            // Control characters have no place in XML 1.0 text.
            out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
        }
    }
    return out;
}

} // namespace

void writeBankMap(std::ostream& out, const Inspection& in) {
    const std::int32_t rows = in.image.expanded ? in.image.banks - rules::kFirstExpandedBank : 0;
    const int width = kMargin * 2 + kLabelWidth + kColumns;
    const int height = kMargin * 2 + kLegendHeight + rows * (kRowHeight + kRowGap);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" viewBox=\"0 0 " << width << ' ' << height
        << "\" font-family=\"monospace\" font-size=\"11\">\n"
        << "<title>" << xmlText(in.name) << ": expanded banks by owner</title>\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";

    out << "<g id=\"legend\">\n"
        << "<text x=\"" << kMargin << "\" y=\"" << kMargin + 10 << "\">" << xmlText(in.name)
        << ": one row per expanded bank, 8000 bytes, each column " << hex(kColumnBytes)
        << " bytes</text>\n";
    int legendX = kMargin;
    for (std::size_t s = 0; s < kStyles.size(); ++s) {
        const int y = kMargin + 20;
        out << "<rect x=\"" << legendX << "\" y=\"" << y << "\" width=\"12\" height=\"10\" fill=\""
            << kStyles[s].colour << "\" stroke=\"#444444\" stroke-width=\"0.5\"/>"
            << "<text x=\"" << legendX + 16 << "\" y=\"" << y + 9 << "\">" << kStyles[s].name
            << "</text>\n";
        legendX += 40 + 7 * static_cast<int>(std::string_view(kStyles[s].name).size());
    }
    out << "</g>\n";

    auto stretch = in.stretches.begin();
    for (std::int32_t row = 0; row < rows; ++row) {
        const std::int32_t bank = rules::kFirstExpandedBank + row;
        const std::int64_t bankStart = rules::fileOffsetOf(in.image.headerSize, bank, 0x8000);
        auto end = stretch;
        while (end != in.stretches.end() && end->fileOffset < bankStart + rules::kBankSize)
            ++end;
        const auto rowStretches = std::span(stretch, end);
        const auto free = freeColumns(rowStretches, bankStart);
        stretch = end;

        const int y = kMargin + kLegendHeight + row * (kRowHeight + kRowGap);
        const int x0 = kMargin + kLabelWidth;
        out << "<g class=\"bank\" id=\"bank-" << hex(bank) << "\">\n"
            << "<text x=\"" << kMargin << "\" y=\"" << y + kRowHeight - 2 << "\">bank " << hex(bank)
            << "</text>\n";
        for (int c = 0; c < kColumns;) {
            int e = c + 1;
            while (e < kColumns &&
                   free[static_cast<std::size_t>(e)] == free[static_cast<std::size_t>(c)])
                ++e;
            const Style& style =
                styleOf(free[static_cast<std::size_t>(c)] ? Owner::Free : Owner::Data);
            out << "<rect x=\"" << x0 + c << "\" y=\"" << y << "\" width=\"" << e - c
                << "\" height=\"" << kRowHeight << "\" fill=\"" << style.colour << "\"><title>"
                << style.name << ", " << hex(bank) << ':' << hex(0x8000 + c * kColumnBytes) << '-'
                << hex(bank) << ':' << hex(0x8000 + e * kColumnBytes - 1) << "</title></rect>\n";
            c = e;
        }
        for (const Stretch& owned : rowStretches) {
            if (owned.owner == Owner::Free || owned.owner == Owner::Data)
                continue;
            const Style& style = styleOf(owned.owner);
            const std::int64_t from = owned.fileOffset - bankStart;
            const double x = x0 + static_cast<double>(from) / kColumnBytes;
            const double w = std::max(1.0, static_cast<double>(owned.length) / kColumnBytes);
            out << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << w << "\" height=\""
                << kRowHeight << "\" fill=\"" << style.colour
                << "\" stroke=\"white\" stroke-width=\"0.5\"><title>" << style.name << ", "
                << hex(bank) << ':' << hex(0x8000 + from) << '-' << hex(bank) << ':'
                << hex(0x8000 + from + owned.length - 1) << ", " << hex(owned.length)
                << " bytes</title></rect>\n";
        }
        out << "<rect x=\"" << x0 << "\" y=\"" << y << "\" width=\"" << kColumns << "\" height=\""
            << kRowHeight << "\" fill=\"none\" stroke=\"#444444\" stroke-width=\"0.5\"/>\n</g>\n";
    }
    out << "</svg>\n";
}

} // namespace inspect
