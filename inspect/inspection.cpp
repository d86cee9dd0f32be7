#include "inspect/inspection.h"

#include "inspect/number_text.h"
#include "inspect/rules.h"

#include <algorithm>
#include <map>

namespace inspect {
namespace {

using rules::hex;
using rules::locationText;

constexpr std::int32_t kHeader = rules::kBlockHeaderSize;

ImageFacts imageFacts(std::span<const std::uint8_t> file) {
    ImageFacts image;
    image.size = std::ssize(file);
    image.headerSize = rules::headerSizeOf(file);
    image.banks = rules::bankCount(image.size, image.headerSize);
    const std::int64_t banked = image.headerSize + std::int64_t{image.banks} * rules::kBankSize;
    image.trailingBytes = static_cast<std::int32_t>(std::max<std::int64_t>(image.size - banked, 0));
    image.expanded = image.banks > rules::kFirstExpandedBank;
    return image;
}

// The analysis over one image: the bytes, and what is learnt so far.
class Reader {
  public:
    Reader(Inspection& out, std::span<const std::uint8_t> file) : out_(out), file_(file) {
        out_.image = imageFacts(file);
        if (out_.image.expanded) {
            areaStart_ =
                out_.image.headerSize + std::int64_t{rules::kFirstExpandedBank} * rules::kBankSize;
            area_ = file.subspan(
                static_cast<std::size_t>(areaStart_),
                static_cast<std::size_t>(out_.image.banks - rules::kFirstExpandedBank) *
                    rules::kBankSize);
        }
    }

    void run(const Surroundings& beside) {
        // Every other fact may be wrong while the image is half written.
        if (beside.journal)
            report(problem(ProblemKind::InterruptedRun, {out_.name}));
        if (out_.image.banks < rules::kFirstExpandedBank)
            report(problem(ProblemKind::TooSmall, {hex(out_.image.size), hex(rules::kBankSize)}));
        readClaims();
        readFreeSpace();
        readMainHooks();
        findMainCode();
        readTable();
        readGameSpriteHooks();
        assignRoles();
        readStretches();
    }

  private:
    RomLocation at(std::int64_t fileOffset) const {
        return rules::locationAt(out_.image.headerSize, fileOffset);
    }

    void report(Problem problem) { out_.problems.push_back(std::move(problem)); }

    void readClaims() {
        std::vector<rules::Claim> claims = rules::claimsIn(area_);
        for (const rules::Claim& claim : claims) {
            const RomLocation place = at(areaStart_ + claim.start);
            if (!claim.ours) {
                out_.protectedRanges.push_back({place, claim.length});
                continue;
            }
            if (claim.start % rules::kBankSize + claim.length > rules::kBankSize) {
                // vesmark never writes such a block, and its clean-up leaves it.
                report(problem(ProblemKind::BlockCrossesBank,
                               {locationText(place), hex(claim.length)}));
                continue;
            }
            out_.blocks.push_back({place, claim.length, Role::Unreferenced, {}});
        }
        // Claims come in file order; one that starts before an earlier one
        // ends overlaps it.
        const rules::Claim* reach = nullptr;
        for (const rules::Claim& claim : claims) {
            if (reach && claim.start < reach->start + reach->length)
                report(problem(ProblemKind::Overlap,
                               {claimName(*reach), locationText(at(areaStart_ + reach->start)),
                                claimName(claim), locationText(at(areaStart_ + claim.start))}));
            if (!reach || claim.start + claim.length > reach->start + reach->length)
                reach = &claim;
        }
    }

    static std::string_view claimName(const rules::Claim& claim) {
        return claim.ours ? "block" : "protected range";
    }

    void readFreeSpace() {
        free_.resize(area_.size());
        for (std::int32_t i = 0; std::int64_t{i} * rules::kBankSize < std::ssize(area_); ++i) {
            const std::vector<bool> flags =
                rules::freeBytes(file_.first(static_cast<std::size_t>(areaStart_) + area_.size()),
                                 out_.image.headerSize, i);
            const auto bankFree = free_.begin() + std::ptrdiff_t{i} * rules::kBankSize;
            std::copy(flags.begin(), flags.end(), bankFree);
            BankFree bank{rules::kFirstExpandedBank + i, 0, 0};
            bank.usable = bank.bank < rules::kFirstWorkRamBank;
            for (auto from = bankFree, end = bankFree + rules::kBankSize; from != end;) {
                const auto run = std::find(from, end, std::uint8_t{1});
                const auto runEnd = std::find(run, end, std::uint8_t{0});
                const auto length = static_cast<std::int32_t>(runEnd - run);
                bank.total += length;
                bank.largestRun = std::max(bank.largestRun, length);
                from = runEnd;
            }
            out_.freeSpace.push_back(bank);
            if (!bank.usable)
                continue;
            out_.freeTotal += bank.total;
            out_.freeLargest = std::max(out_.freeLargest, bank.largestRun);
        }
    }

    template <typename Facts>
    static int indexContaining(const std::vector<Facts>& items, std::int64_t fileOffset) {
        // Sorted by place; the last one that starts at or before the offset.
        const auto after = std::upper_bound(
            items.begin(), items.end(), fileOffset,
            [](std::int64_t offset, const Facts& item) { return offset < item.at.fileOffset; });
        if (after == items.begin())
            return -1;
        const auto& item = *std::prev(after);
        if (fileOffset >= std::int64_t{item.at.fileOffset} + item.length)
            return -1;
        return static_cast<int>(std::distance(items.begin(), after) - 1);
    }

    Destination resolve(std::int32_t bank, std::int32_t address) const {
        Destination to;
        to.bank = bank;
        to.address = address;
        if (bank < rules::kFirstExpandedBank) {
            to.lands = Lands::GameCode;
            return to;
        }
        if (bank >= rules::kFirstWorkRamBank && bank < 0x80) {
            to.lands = Lands::WorkRam;
            return to;
        }
        const std::int64_t offset = rules::fileOffsetOf(out_.image.headerSize, bank, address);
        if (address < 0x8000 || bank >= out_.image.banks || offset < areaStart_) {
            to.lands = Lands::OutsideFile;
            return to;
        }
        to.fileOffset = offset;
        if (const int block = indexContaining(out_.blocks, offset); block >= 0) {
            to.lands = Lands::Block;
            to.block = block;
            to.payloadOffset =
                static_cast<std::int32_t>(offset - out_.blocks[block].at.fileOffset - kHeader);
            return to;
        }
        // Ranges may overlap one another; any that holds the byte will do.
        for (std::size_t r = 0; r < out_.protectedRanges.size(); ++r) {
            const RangeFacts& range = out_.protectedRanges[r];
            if (offset >= range.at.fileOffset && offset < range.at.fileOffset + range.length) {
                to.lands = Lands::OtherTool;
                to.range = static_cast<int>(r);
                return to;
            }
        }
        to.lands =
            free_[static_cast<std::size_t>(offset - areaStart_)] != 0 ? Lands::Free : Lands::Data;
        return to;
    }

    std::vector<std::uint8_t> bytesAt(std::int64_t fileOffset, std::int32_t length) const {
        if (fileOffset >= std::ssize(file_))
            return {};
        const auto count = std::min<std::int64_t>(length, std::ssize(file_) - fileOffset);
        const auto from = file_.begin() + static_cast<std::ptrdiff_t>(fileOffset);
        return {from, from + static_cast<std::ptrdiff_t>(count)};
    }

    // A long jump into the expanded banks; anything else is the game's own code.
    HookFacts readSite(int number, std::int32_t offset, std::int32_t length,
                       std::span<const std::uint8_t> opcodes) const {
        HookFacts hook;
        hook.number = number;
        hook.site = at(offset);
        hook.bytes = bytesAt(offset, length);
        if (std::ssize(hook.bytes) < length ||
            std::find(opcodes.begin(), opcodes.end(), hook.bytes[0]) == opcodes.end())
            return hook;
        if (length == 5 && hook.bytes[4] != rules::kNop)
            return hook;
        const std::int32_t bank = hook.bytes[3];
        if (bank < rules::kFirstExpandedBank || bank >= 0x80)
            return hook;
        hook.hooked = true;
        hook.target = resolve(bank, hook.bytes[1] | hook.bytes[2] << 8);
        return hook;
    }

    void readMainHooks() {
        int number = 0;
        for (const rules::HookSite& site : rules::mainCodeHookSites(out_.image.headerSize)) {
            ++number;
            const std::uint8_t opcode[] = {site.opcode};
            out_.hooks.push_back(readSite(number, site.fileOffset, site.length, opcode));
        }
    }

    void findMainCode() {
        // The block most hooks lead into; the first hook's on a tie.
        std::map<int, int> votes;
        int best = -1;
        for (const HookFacts& hook : out_.hooks) {
            if (!hook.hooked || hook.target.lands != Lands::Block)
                continue;
            const int count = ++votes[hook.target.block];
            if (best < 0 || count > votes[best])
                best = hook.target.block;
        }
        for (const HookFacts& hook : out_.hooks) {
            if (hook.hooked)
                pointerProblem(pointerName(PointerName::Hook,
                                           {std::to_string(hook.number), locationText(hook.site)}),
                               hook.target);
            else if (best >= 0)
                report(problem(ProblemKind::HookMissing,
                               {std::to_string(hook.number), locationText(hook.site)}));
        }
        if (best < 0)
            return;
        MainCodeFacts main;
        main.block = best;
        const BlockFacts& block = out_.blocks[best];
        const std::int32_t payload = block.length - kHeader;
        if (payload < rules::kTableSize) {
            main.codeSize = payload;
            report(problem(ProblemKind::MainCodeWithoutTable,
                           {locationText(block.at), hex(payload), hex(rules::kTableSize)}));
        } else {
            main.codeSize = payload - rules::kTableSize;
            main.table = at(std::int64_t{block.at.fileOffset} + kHeader + main.codeSize);
        }
        out_.mainCode = main;
    }

    void pointerProblem(const std::string& what, const Destination& to) {
        const std::string address = cpuAddressText(to.bank, to.address);
        switch (to.lands) {
        case Lands::GameCode:
            return;
        case Lands::Block:
            // Code never starts in the tag and sizes in front of a payload.
            if (to.payloadOffset < 0)
                report(problem(ProblemKind::IntoBlockHeader,
                               {what, address,
                                locationText(out_.blocks[static_cast<std::size_t>(to.block)].at)}));
            return;
        case Lands::Free:
            report(problem(ProblemKind::IntoFreeBytes, {what, address}));
            return;
        case Lands::Data:
            report(problem(ProblemKind::OutsideBlocks, {what, address}));
            return;
        case Lands::OtherTool:
            report(problem(
                ProblemKind::IntoOtherTool,
                {what, address,
                 locationText(out_.protectedRanges[static_cast<std::size_t>(to.range)].at)}));
            return;
        case Lands::OutsideFile:
            report(problem(ProblemKind::OutsideImage, {what, address}));
            return;
        case Lands::WorkRam:
            report(problem(ProblemKind::IntoWorkRam, {what, address}));
            return;
        }
    }

    void readTable() {
        if (!out_.mainCode || !out_.mainCode->table)
            return;
        const std::int64_t table = out_.mainCode->table->fileOffset;
        const auto defaults = rules::defaultEntry();
        for (int n = 0; n < rules::kSpriteCount; ++n) {
            EntryFacts entry;
            entry.number = n;
            const auto from = file_.begin() + static_cast<std::ptrdiff_t>(table) +
                              std::ptrdiff_t{n} * rules::kEntrySize;
            std::copy(from, from + rules::kEntrySize, entry.bytes.begin());
            if (entry.bytes == defaults)
                continue;
            const auto pointer = [&](std::size_t field) {
                const auto* p = &entry.bytes[field];
                return resolve(p[2], p[0] | p[1] << 8);
            };
            entry.init = pointer(rules::kInitPointer);
            entry.main = pointer(rules::kMainPointer);
            const std::string sprite = byteText(static_cast<std::uint8_t>(n));
            pointerProblem(pointerName(PointerName::Init, {sprite}), entry.init);
            pointerProblem(pointerName(PointerName::Main, {sprite}), entry.main);
            out_.entries.push_back(entry);
        }
    }

    void readGameSpriteHooks() {
        int number = 0;
        for (const rules::GameSpriteSite& site : rules::gameSpriteSites(out_.image.headerSize)) {
            ++number;
            // The configuration picks the opcode; both long jumps make sense.
            const std::uint8_t opcodes[] = {rules::kJsl, rules::kJml};
            HookFacts hook = readSite(number, site.fileOffset, 4, opcodes);
            if (hook.hooked)
                pointerProblem(pointerName(PointerName::GameSpriteHook,
                                           {std::to_string(number), locationText(hook.site)}),
                               hook.target);
            out_.gameSpriteHooks.push_back(std::move(hook));
        }
    }

    void assignRoles() {
        const auto refer = [&](const Destination& to, Reference::Kind kind, int number) {
            if (to.lands == Lands::Block)
                out_.blocks[static_cast<std::size_t>(to.block)].references.push_back(
                    {kind, number});
        };
        for (const HookFacts& hook : out_.hooks)
            if (hook.hooked)
                refer(hook.target, Reference::Kind::MainHook, hook.number);
        for (const HookFacts& hook : out_.gameSpriteHooks)
            if (hook.hooked)
                refer(hook.target, Reference::Kind::GameSpriteHook, hook.number);
        for (const EntryFacts& entry : out_.entries) {
            refer(entry.init, Reference::Kind::Init, entry.number);
            refer(entry.main, Reference::Kind::Main, entry.number);
        }
        for (std::size_t b = 0; b < out_.blocks.size(); ++b) {
            BlockFacts& block = out_.blocks[b];
            const auto has = [&](Reference::Kind kind) {
                return std::any_of(block.references.begin(), block.references.end(),
                                   [&](const Reference& r) { return r.kind == kind; });
            };
            if (out_.mainCode && out_.mainCode->block == static_cast<int>(b))
                block.role = Role::MainCode;
            else if (has(Reference::Kind::GameSpriteHook))
                block.role = Role::Replacement;
            else if (has(Reference::Kind::Init) || has(Reference::Kind::Main))
                block.role = Role::AssembledSprite;
            else if (has(Reference::Kind::MainHook))
                block.role = Role::HookTarget;
            else if (endsInTable(block))
                report(problem(ProblemKind::TableWithoutMainCode, {locationText(block.at)}));
            else
                report(problem(ProblemKind::Unreferenced,
                               {locationText(block.at), hex(block.length)}));
        }
    }

    // The entries E0-FF of a sprite table always hold the defaults.
    bool endsInTable(const BlockFacts& block) const {
        if (block.length - kHeader < rules::kTableSize)
            return false;
        const auto defaults = rules::defaultEntry();
        const std::int64_t end = std::int64_t{block.at.fileOffset} + block.length;
        for (int n = rules::kFirstUndefinedSprite; n < rules::kSpriteCount; ++n) {
            const auto from = file_.begin() + static_cast<std::ptrdiff_t>(end) -
                              std::ptrdiff_t{rules::kSpriteCount - n} * rules::kEntrySize;
            if (!std::equal(defaults.begin(), defaults.end(), from))
                return false;
        }
        return true;
    }

    // Runs last: it turns the free flags into owners, in place.
    void readStretches() {
        std::vector<std::uint8_t>& owners = free_;
        std::transform(owners.begin(), owners.end(), owners.begin(), [](std::uint8_t free) {
            return static_cast<std::uint8_t>(free ? Owner::Free : Owner::Data);
        });
        const auto paint = [&](std::int64_t fileOffset, std::int64_t length, Owner owner) {
            const std::int64_t from = std::max<std::int64_t>(fileOffset - areaStart_, 0);
            const std::int64_t to =
                std::min<std::int64_t>(fileOffset - areaStart_ + length, std::ssize(owners));
            if (from < to)
                std::fill(owners.begin() + from, owners.begin() + to,
                          static_cast<std::uint8_t>(owner));
        };
        for (const RangeFacts& range : out_.protectedRanges)
            paint(range.at.fileOffset, range.length, Owner::OtherTool);
        for (const BlockFacts& block : out_.blocks)
            paint(block.at.fileOffset, block.length, ownerOf(block.role));
        // Stretches stop at bank ends: the map draws one row per bank.
        for (auto bank = owners.begin(); bank != owners.end(); bank += rules::kBankSize) {
            for (auto at = bank, end = bank + rules::kBankSize; at != end;) {
                const auto stretchEnd =
                    std::find_if(at, end, [owner = *at](std::uint8_t o) { return o != owner; });
                const Stretch stretch{areaStart_ + (at - owners.begin()),
                                      static_cast<std::int32_t>(stretchEnd - at),
                                      static_cast<Owner>(*at)};
                out_.stretches.push_back(stretch);
                if (stretch.owner == Owner::Data)
                    out_.unclaimedData.push_back({this->at(stretch.fileOffset), stretch.length});
                at = stretchEnd;
            }
        }
    }

    static Owner ownerOf(Role role) {
        switch (role) {
        case Role::MainCode:
            return Owner::MainCode;
        case Role::AssembledSprite:
            return Owner::Sprite;
        case Role::Replacement:
            return Owner::Replacement;
        case Role::HookTarget:
        case Role::Unreferenced:
            break;
        }
        return Owner::OtherBlock;
    }

    Inspection& out_;
    std::span<const std::uint8_t> file_;
    std::span<const std::uint8_t> area_;
    std::int64_t areaStart_ = 0;
    std::vector<std::uint8_t> free_; // 1 where a byte of the area is free
};

} // namespace

Inspection inspectImage(std::string name, std::span<const std::uint8_t> file,
                        const Surroundings& beside) {
    Inspection inspection;
    inspection.name = std::move(name);
    Reader(inspection, file).run(beside);
    return inspection;
}

std::string describe(const Inspection& inspection, const Destination& to) {
    if (to.lands != Lands::Block)
        return std::string(namesOf(to.lands).report);
    const BlockFacts& block = inspection.blocks[static_cast<std::size_t>(to.block)];
    const bool main = inspection.mainCode && inspection.mainCode->block == to.block;
    return (main ? "main code" : "block " + cpuAddressText(block.at.bank, block.at.address)) +
           (to.payloadOffset < 0 ? " -" + hex(-to.payloadOffset) : " +" + hex(to.payloadOffset));
}

std::string_view roleName(Role role) {
    switch (role) {
    case Role::MainCode:
        return "main code";
    case Role::AssembledSprite:
        return "assembled sprite";
    case Role::Replacement:
        return "replacement file";
    case Role::HookTarget:
        return "hook target";
    case Role::Unreferenced:
        return "unreferenced";
    }
    return {};
}

} // namespace inspect
