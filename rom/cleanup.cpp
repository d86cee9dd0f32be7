#include "app/inserter.h"
#include "app/messages.h"
#include "rom/tagged_block.h"

#include <array>
#include <string_view>
#include <vector>

namespace {

// A replaced game sprite hooks these two sites; every run first puts the
// game's own instructions back, so that a run without such a sprite leaves
// the game's behaviour intact.
struct RestoreSite {
    std::int32_t fileOffset;
    std::array<std::uint8_t, 4> bytes;
};
constexpr std::array<RestoreSite, 2> kRestoreSites{{
    {0xC6CB, {0xC9, 0x21, 0xD0, 0x69}}, // $01:C4CB
    {0xC8D6, {0xAA, 0xBD, 0x09, 0xC6}}, // $01:C6D6
}};

} // namespace

void Inserter::cleanPreviousRuns() {
    console.line(msg::cleaning);
    rom.requireExpanded();
    rom.requireHeader();
    for (const auto& site : kRestoreSites)
        writeAt(site.fileOffset, site.bytes);

    const std::vector<std::uint8_t> zeros(kBankSize, 0);
    const std::string_view marker(reinterpret_cast<const char*>(kBlockMarker.data()),
                                  kBlockMarker.size());
    for (std::int32_t bank = kFirstExpandedBank; bank < rom.bankCount(); ++bank) {
        std::size_t from = 0;
        for (;;) {
            // Wipes change the bank, so look at it afresh each time round.
            const auto bytes = rom.bank(bank);
            const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            const std::size_t i = text.find(marker, from);
            if (i == std::string_view::npos)
                break;
            from = i + 1;
            if (i < kMarkerOffset)
                continue;
            // Only a whole block of ours, inside its bank, is wiped: a marker
            // that merely looks like one must not cost the user any data.
            const std::size_t tag = i - kMarkerOffset;
            const auto claim = claimAt(bytes, tag);
            if (!claim || !claim->ours || tag + claim->length > bytes.size())
                continue;
            const std::int32_t fileOffset = bankStart(bank) + static_cast<std::int32_t>(tag);
            writeAt(fileOffset, std::span(zeros).first(static_cast<std::size_t>(claim->length)));
            console.line(msg::deleted(claim->length, fileOffset));
            from = tag + static_cast<std::size_t>(claim->length);
        }
    }
}
