#include "rom/rom_image.h"

#include "core/error.h"
#include "core/messages.h"
#include "core/text.h"
#include "platform/interruptions.h"
#include "platform/path.h"
#include "rom/rom_location.h"
#include "rom/tagged_block.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

// Reads the game's checksum bytes for banks that start at headerSize; the
// file may end before them.
bool checksumsAgree(const platform::File& file, std::int32_t headerSize, std::int64_t size,
                    std::uint64_t& bytesRead) {
    std::array<std::uint8_t, 4> bytes{};
    const std::int64_t at = headerSize + kChecksumComplement;
    const auto count = static_cast<std::size_t>(
        std::clamp<std::int64_t>(size - at, 0, static_cast<std::int64_t>(bytes.size())));
    if (!file.readAt(at, std::span(bytes).first(count)))
        return false;
    bytesRead += count;
    return ::checksumsAgree(std::span(bytes).first(count));
}

} // namespace

std::optional<RomImage> RomImage::open(const std::string& shownName) {
    auto path = platform::nativePath(shownName);
    auto file = platform::File::openExisting(path);
    if (!file)
        return std::nullopt;
    const auto state = file->state();
    if (!state || state->size < 0)
        throw Error{text(Text::RomReadFailed, {shownName})};
    RomImage rom(shownName, std::move(path), std::move(*file), *state);
    rom.layout_.headerSize = detectHeaderSize(rom.size_, [&](std::int32_t headerSize) {
        return checksumsAgree(rom.file_, headerSize, rom.size_, rom.bytesRead_);
    });
    return rom;
}

RomImage::RomImage(std::string name, std::filesystem::path path, platform::File file,
                   platform::FileState opened)
    : name_(std::move(name)), path_(std::move(path)), file_(std::move(file)), opened_(opened),
      size_(opened.size) {}

RomImage::RomImage(RomImage&&) noexcept = default;
RomImage& RomImage::operator=(RomImage&&) noexcept = default;
RomImage::~RomImage() = default;

std::int32_t RomImage::bankCount() const {
    const std::int64_t banks = (size_ - layout_.headerSize) / kBankSize;
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(banks, -1, std::numeric_limits<std::int32_t>::max()));
}

void RomImage::requireExpanded() const {
    if (bankCount() <= kFirstExpandedBank)
        throw Error{text(Text::NotExpanded)};
}

void RomImage::requireSupportedSize() const {
    requireExpanded();
    if (bankCount() > kMaxBankCount)
        throw Error{text(Text::RomTooLarge, {hex(size_)})};
}

void RomImage::load() {
    if (loaded_)
        return;
    const auto size = static_cast<std::size_t>(size_);
    // Not zeroed first: the read fills every byte.
    image_ = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    if (!file_.readAt(0, image()))
        throw Error{text(Text::RomReadFailed, {name_})};
    bytesRead_ += size;
    saved_.resize((size + kChunk - 1) / kChunk);
    versions_.assign(static_cast<std::size_t>(std::max(bankCount() - kFirstExpandedBank, 0)), 0);
    loaded_ = true;
}

std::span<std::uint8_t> RomImage::image() const {
    return {image_.get(), static_cast<std::size_t>(size_)};
}

std::span<const std::uint8_t> RomImage::original(std::size_t at, std::size_t length) const {
    const auto& chunk = saved_[at / kChunk];
    if (!chunk)
        return image().subspan(at, length);
    return std::span<const std::uint8_t>(*chunk).subspan(at % kChunk, length);
}

std::span<const std::uint8_t> RomImage::expandedArea() {
    load();
    const std::int32_t banks = std::max(bankCount() - kFirstExpandedBank, 0);
    if (banks == 0)
        return {};
    return std::span<const std::uint8_t>(image()).subspan(
        static_cast<std::size_t>(layout_.bankStart(kFirstExpandedBank)),
        static_cast<std::size_t>(banks) * kBankSize);
}

std::size_t RomImage::leadInLength() {
    // The game's last bytes from which a tag could still guard the area's
    // first byte; never the copier header.
    const std::int32_t areaStart = layout_.bankStart(kFirstExpandedBank);
    if (expandedArea().empty())
        return 0;
    return static_cast<std::size_t>(areaStart -
                                    std::max(layout_.headerSize, areaStart - (kLongestClaim - 1)));
}

std::span<const std::uint8_t> RomImage::areaWithLeadIn() {
    const auto area = expandedArea();
    const std::size_t leadIn = leadInLength();
    const auto areaStart = static_cast<std::size_t>(layout_.bankStart(kFirstExpandedBank));
    return std::span<const std::uint8_t>(image()).subspan(areaStart - leadIn, leadIn + area.size());
}

std::span<const std::uint8_t> RomImage::bank(std::int32_t b) {
    return expandedArea().subspan(static_cast<std::size_t>(b - kFirstExpandedBank) * kBankSize,
                                  kBankSize);
}

std::uint64_t RomImage::bankVersion(std::int32_t b) const {
    if (b < kFirstExpandedBank)
        return leadInVersion_;
    const auto index = static_cast<std::size_t>(b - kFirstExpandedBank);
    return index < versions_.size() ? versions_[index] : 0;
}

void RomImage::writeAt(std::int32_t fileOffset, std::span<const std::uint8_t> bytes) {
    const std::int64_t end = std::int64_t{fileOffset} + std::ssize(bytes);
    // Every write patches bytes the image already has; growing the file or
    // writing before it would only ever be a mistake.
    if (fileOffset < 0 || end > size_)
        throw Error{text(Text::RomWriteOutside, {name_})};
    if (bytes.empty())
        return;
    load();
    for (auto chunk = static_cast<std::size_t>(fileOffset) / kChunk;
         chunk <= static_cast<std::size_t>(end - 1) / kChunk; ++chunk) {
        if (saved_[chunk])
            continue;
        const auto asRead =
            image()
                .subspan(chunk * kChunk)
                .first(std::min(kChunk, static_cast<std::size_t>(size_) - chunk * kChunk));
        saved_[chunk] = std::make_unique<Chunk>();
        std::copy(asRead.begin(), asRead.end(), saved_[chunk]->begin());
    }
    std::copy(bytes.begin(), bytes.end(), image().begin() + fileOffset);

    const std::int64_t areaStart = layout_.bankStart(kFirstExpandedBank);
    if (fileOffset < areaStart && end > areaStart - (kLongestClaim - 1))
        ++leadInVersion_;
    const std::int64_t from = std::max<std::int64_t>(fileOffset, areaStart);
    const std::int64_t to = std::min<std::int64_t>(
        end, layout_.headerSize + std::int64_t{std::max(bankCount(), 0)} * kBankSize);
    const auto bankOf = [&](std::int64_t offset) {
        return static_cast<std::int32_t>((offset - layout_.headerSize) / kBankSize);
    };
    for (std::int32_t b = bankOf(from); from < to && b <= bankOf(to - 1); ++b)
        ++versions_[static_cast<std::size_t>(b - kFirstExpandedBank)];
}

bool RomImage::changedByOthers() const {
    // The open file itself written to, shortened or grown; or the name now
    // leading elsewhere or nowhere (replaced, renamed, deleted).
    const auto now = file_.state();
    const auto named = platform::stateOf(path_);
    return !now || *now != opened_ || !named || !named->sameFile(opened_);
}

std::vector<RomImage::Range> RomImage::changedRanges() const {
    std::vector<Range> ranges;
    for (std::size_t chunk = 0; chunk < saved_.size(); ++chunk) {
        if (!saved_[chunk])
            continue;
        const std::size_t begin = chunk * kChunk;
        const auto now =
            image().subspan(begin).first(std::min(kChunk, static_cast<std::size_t>(size_) - begin));
        const Chunk& before = *saved_[chunk];
        if (std::equal(now.begin(), now.end(), before.begin()))
            continue;
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (now[i] == before[i])
                continue;
            if (!ranges.empty() && ranges.back().end == begin + i)
                ++ranges.back().end;
            else
                ranges.push_back({begin + i, begin + i + 1});
        }
    }
    return ranges;
}

bool RomImage::undo(std::span<const Range> written) const {
    bool undone = true;
    for (const Range& range : written) {
        // A range may run over several chunks, whose saved bytes lie apart.
        for (std::size_t at = range.begin; at < range.end;) {
            const std::size_t length = std::min(range.end, (at / kChunk + 1) * kChunk) - at;
            const auto bytes = original(at, length);
            undone = file_.writeAt(static_cast<std::int64_t>(at), bytes) == bytes.size() && undone;
            at += length;
        }
    }
    return file_.sync() && undone;
}

void RomImage::commit() {
    // The run's changes were made to the file as it was read; put into a
    // file that has changed since, they would mix two versions.
    if (changedByOthers())
        throw Error{text(Text::RomChanged, {name_})};
    if (!loaded_)
        return;
    const std::vector<Range> ranges = changedRanges();
    if (ranges.empty())
        return;

    // Stopped halfway, the file would be neither the old ROM nor the new.
    const platform::InterruptionsHeld held;
    std::vector<Range> written;
    for (const Range& range : ranges) {
        const auto bytes = image().subspan(range.begin, range.end - range.begin);
        const std::size_t done = file_.writeAt(static_cast<std::int64_t>(range.begin), bytes);
        bytesWritten_ += done;
        if (done < bytes.size()) {
            written.push_back({range.begin, range.begin + done});
            throw Error{undo(written) ? text(Text::RomNotSaved, {name_})
                                      : text(Text::RomDamaged, {name_})};
        }
        written.push_back(range);
    }
    if (!file_.sync())
        throw Error{undo(written) ? text(Text::RomNotSaved, {name_})
                                  : text(Text::RomDamaged, {name_})};
}

void RomImage::close() {
    if (!file_.close())
        throw Error{text(Text::RomWriteFailed, {name_})};
}
