#include "rom/rom_image.h"

#include "core/error.h"
#include "core/messages.h"
#include "core/text.h"
#include "platform/path.h"
#include "rom/rom_location.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

// Reads the game's checksum bytes for banks that start at headerSize; the
// file may end before them.
bool checksumsAgree(std::fstream& file, std::int32_t headerSize, std::uint64_t& bytesRead) {
    std::array<std::uint8_t, 4> bytes{};
    file.seekg(headerSize + kChecksumComplement);
    file.read(reinterpret_cast<char*>(bytes.data()), bytes.size());
    const auto count = static_cast<std::size_t>(file.gcount());
    file.clear();
    bytesRead += count;
    return ::checksumsAgree(std::span(bytes).first(count));
}

} // namespace

std::optional<RomImage> RomImage::open(const std::string& shownName) {
    auto file = std::make_unique<std::fstream>(platform::nativePath(shownName),
                                               std::ios::in | std::ios::out | std::ios::binary);
    if (!file->is_open())
        return std::nullopt;
    file->seekg(0, std::ios::end);
    const std::streamoff end = file->tellg();
    if (!*file || end < 0)
        throw Error{text(Text::RomReadFailed, {shownName})};
    RomImage rom(shownName, std::move(file), end);
    rom.layout_.headerSize = detectHeaderSize(end, [&](std::int32_t headerSize) {
        return checksumsAgree(*rom.file_, headerSize, rom.bytesRead_);
    });
    return rom;
}

RomImage::RomImage(std::string name, std::unique_ptr<std::fstream> file, std::int64_t size)
    : name_(std::move(name)), file_(std::move(file)), size_(size) {}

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

void RomImage::loadExpandedArea() {
    if (loaded_)
        return;
    const std::int32_t banks = std::max(bankCount() - kFirstExpandedBank, 0);
    expanded_.assign(static_cast<std::size_t>(banks) * kBankSize, 0);
    versions_.assign(static_cast<std::size_t>(banks), 0);
    if (banks > 0) {
        file_->seekg(layout_.bankStart(kFirstExpandedBank));
        file_->read(reinterpret_cast<char*>(expanded_.data()),
                    static_cast<std::streamsize>(expanded_.size()));
        if (!*file_)
            throw Error{text(Text::RomReadFailed, {name_})};
        bytesRead_ += expanded_.size();
    }
    loaded_ = true;
}

std::span<const std::uint8_t> RomImage::expandedArea() {
    loadExpandedArea();
    return expanded_;
}

std::span<const std::uint8_t> RomImage::bank(std::int32_t b) {
    return expandedArea().subspan(static_cast<std::size_t>(b - kFirstExpandedBank) * kBankSize,
                                  kBankSize);
}

std::uint64_t RomImage::bankVersion(std::int32_t b) const {
    const auto index = static_cast<std::size_t>(b - kFirstExpandedBank);
    return index < versions_.size() ? versions_[index] : 0;
}

void RomImage::writeAt(std::int32_t fileOffset, std::span<const std::uint8_t> bytes) {
    const std::int64_t end = std::int64_t{fileOffset} + std::ssize(bytes);
    // Every write patches bytes the image already has; growing the file or
    // writing before it would only ever be a mistake.
    if (fileOffset < 0 || end > size_)
        throw Error{text(Text::RomWriteOutside, {name_})};
    file_->seekp(fileOffset);
    file_->write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
    file_->flush();
    if (!*file_)
        throw Error{text(Text::RomWriteFailed, {name_})};

    if (!loaded_ || bytes.empty())
        return;
    const std::int64_t areaStart = layout_.bankStart(kFirstExpandedBank);
    const std::int64_t from = std::max<std::int64_t>(fileOffset, areaStart);
    const std::int64_t to = std::min<std::int64_t>(end, areaStart + std::ssize(expanded_));
    if (from >= to)
        return;
    std::copy(bytes.begin() + (from - fileOffset), bytes.begin() + (to - fileOffset),
              expanded_.begin() + (from - areaStart));
    const auto bankOf = [&](std::int64_t offset) {
        return static_cast<std::int32_t>((offset - layout_.headerSize) / kBankSize);
    };
    for (std::int32_t b = bankOf(from); b <= bankOf(to - 1); ++b)
        ++versions_[static_cast<std::size_t>(b - kFirstExpandedBank)];
}

void RomImage::close() {
    if (!file_ || !file_->is_open())
        return;
    file_->close();
    if (file_->fail())
        throw Error{text(Text::RomWriteFailed, {name_})};
}
