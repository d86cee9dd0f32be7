#include "rom/free_space.h"

#include "core/error.h"
#include "core/messages.h"
#include "rom/rom_image.h"
#include "rom/tagged_block.h"

#include <algorithm>
#include <string_view>

std::vector<bool> freeBytes(std::span<const std::uint8_t> bytes, std::size_t areaStart,
                            std::int32_t index) {
    const std::int64_t begin =
        static_cast<std::int64_t>(areaStart) + std::int64_t{index} * kBankSize;
    const std::int64_t end = begin + kBankSize;
    const auto bank = bytes.subspan(static_cast<std::size_t>(begin), kBankSize);
    std::vector<bool> free(bank.size());
    for (std::size_t i = 0; i < bank.size(); ++i)
        free[i] = bank[i] == 0;

    // Only tags that begin before the bank's end matter; letting the search
    // run on to the end of the area would make a scan of all banks quadratic.
    const auto windowEnd =
        std::min(bytes.size(), static_cast<std::size_t>(end) + kBlockTag.size() - 1);
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), windowEnd);
    const std::string_view tag(reinterpret_cast<const char*>(kBlockTag.data()), kBlockTag.size());
    auto pos = static_cast<std::size_t>(
        std::max<std::int64_t>(0, begin - std::int64_t{kLongestClaim} + 1));
    while ((pos = text.find(tag, pos)) != std::string_view::npos &&
           static_cast<std::int64_t>(pos) < end) {
        if (const auto claim = claimAt(bytes, pos)) {
            const std::int64_t from = std::max<std::int64_t>(static_cast<std::int64_t>(pos), begin);
            const std::int64_t to =
                std::min<std::int64_t>(static_cast<std::int64_t>(pos) + claim->length, end);
            for (std::int64_t i = from; i < to; ++i)
                free[static_cast<std::size_t>(i - begin)] = false;
        }
        ++pos;
    }
    return free;
}

namespace {

// Calls visit(start, length) for each maximal run of free bytes until it returns true.
template <typename Visit> void forEachRun(const std::vector<bool>& free, Visit visit) {
    std::int32_t start = -1;
    for (std::int32_t i = 0; i <= static_cast<std::int32_t>(free.size()); ++i) {
        const bool isFree =
            i < static_cast<std::int32_t>(free.size()) && free[static_cast<std::size_t>(i)];
        if (isFree && start < 0)
            start = i;
        if (!isFree && start >= 0) {
            if (visit(start, i - start))
                return;
            start = -1;
        }
    }
}

} // namespace

FreeSpaceIndex::Fit FreeSpaceIndex::firstFit(RomImage& rom, std::int32_t need) {
    // Blocks never go into the banks the CPU sees as work RAM.
    const std::int32_t count = std::min(rom.bankCount(), kFirstWorkRamBank);
    banks_.resize(static_cast<std::size_t>(std::max(count - kFirstExpandedBank, 0)));
    for (std::int32_t bank = kFirstExpandedBank; bank < count; ++bank) {
        // Versions only grow, so the sum changes whenever any of the four does.
        const std::uint64_t stamp = rom.bankVersion(bank) + rom.bankVersion(bank - 1) +
                                    rom.bankVersion(bank - 2) + rom.bankVersion(bank - 3);
        Entry& entry = banks_[static_cast<std::size_t>(bank - kFirstExpandedBank)];
        if (entry.stamp == stamp && entry.largestRun < need)
            continue;
        const auto free =
            freeBytes(rom.areaWithLeadIn(), rom.leadInLength(), bank - kFirstExpandedBank);
        std::int32_t largest = 0;
        std::int32_t fit = -1;
        forEachRun(free, [&](std::int32_t start, std::int32_t length) {
            largest = std::max(largest, length);
            if (length >= need && fit < 0)
                fit = start;
            return false;
        });
        entry = {stamp, largest};
        if (fit >= 0)
            return {bank, fit};
    }
    return {};
}

RomLocation FreeSpaceIndex::findFreeSpace(RomImage& rom, std::int64_t payloadLength) {
    const std::int64_t need = payloadLength + kBlockHeaderSize;
    if (need > kBankSize)
        throw Error{text(Text::TooLarge)};
    rom.requireExpanded();
    const auto fit = firstFit(rom, static_cast<std::int32_t>(need));
    if (fit.bank < 0)
        throw Error{text(Text::NoFreeSpace)};
    const RomLayout& layout = rom.layout();
    return layout.locationAt(layout.bankStart(fit.bank) + fit.offset);
}
