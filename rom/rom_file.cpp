#include "rom/rom_file.h"

#include "core/error.h"
#include "core/messages.h"
#include "platform/file.h"
#include "platform/interruptions.h"
#include "platform/path.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>

struct RomFile::State {
    std::string name;
    std::filesystem::path path;
    platform::File file;
    platform::FileState opened; // the file as it was when the run opened it
    std::uint64_t bytesRead = 0;
    std::uint64_t bytesWritten = 0;

    // The open file itself written to, shortened or grown; or the name now
    // leading elsewhere or nowhere (replaced, renamed, deleted).
    bool changedByOthers() const {
        const auto now = file.state();
        const auto named = platform::stateOf(path);
        return !now || *now != opened || !named || !named->sameFile(opened);
    }

    // Puts the bytes as read back over what commit wrote; false when that fails too.
    bool undo(const RomImage& image, std::span<const RomImage::Range> written) const {
        bool undone = true;
        for (const RomImage::Range& range : written) {
            const auto bytes = image.bytesAsLoaded(range);
            undone = file.writeAt(static_cast<std::int64_t>(range.begin), bytes) == bytes.size() &&
                     undone;
        }
        return file.sync() && undone;
    }
};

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

std::optional<RomFile> RomFile::open(const std::string& shownName) {
    auto path = platform::nativePath(shownName);
    auto file = platform::File::openExisting(path);
    if (!file)
        return std::nullopt;
    const auto state = file->state();
    if (!state || state->size < 0)
        throw Error{text(Text::RomReadFailed, {shownName})};
    return RomFile(
        std::make_unique<State>(State{shownName, std::move(path), std::move(*file), *state, 0, 0}));
}

RomFile::RomFile(std::unique_ptr<State> state) : state_(std::move(state)) {}
RomFile::RomFile(RomFile&&) noexcept = default;
RomFile& RomFile::operator=(RomFile&&) noexcept = default;
RomFile::~RomFile() = default;

std::uint64_t RomFile::bytesRead() const {
    return state_->bytesRead;
}

std::uint64_t RomFile::bytesWritten() const {
    return state_->bytesWritten;
}

RomImage RomFile::image() {
    State& state = *state_;
    const std::int64_t size = state.opened.size;
    RomLayout layout;
    layout.headerSize = detectHeaderSize(size, [&](std::int32_t headerSize) {
        return checksumsAgree(state.file, headerSize, size, state.bytesRead);
    });
    return RomImage(state.name, size, layout, [&state](std::span<std::uint8_t> bytes) {
        if (!state.file.readAt(0, bytes))
            throw Error{text(Text::RomReadFailed, {state.name})};
        state.bytesRead += bytes.size();
    });
}

void RomFile::commit(const RomImage& image) {
    State& state = *state_;
    // The run's changes were made to the file as it was read; put into a
    // file that has changed since, they would mix two versions.
    if (state.changedByOthers())
        throw Error{text(Text::RomChanged, {state.name})};
    if (!image.loaded())
        return;
    const std::vector<RomImage::Range> ranges = image.changedRanges();
    if (ranges.empty())
        return;

    // Stopped halfway, the file would be neither the old ROM nor the new.
    const platform::InterruptionsHeld held;
    std::vector<RomImage::Range> written;
    for (const RomImage::Range& range : ranges) {
        const auto bytes = image.bytesNow(range);
        const std::size_t done = state.file.writeAt(static_cast<std::int64_t>(range.begin), bytes);
        state.bytesWritten += done;
        if (done < bytes.size()) {
            written.push_back({range.begin, range.begin + done});
            throw Error{text(state.undo(image, written) ? Text::RomNotSaved : Text::RomDamaged,
                             {state.name})};
        }
        written.push_back(range);
    }
    if (!state.file.sync())
        throw Error{
            text(state.undo(image, written) ? Text::RomNotSaved : Text::RomDamaged, {state.name})};
}

void RomFile::close() {
    if (!state_->file.close())
        throw Error{text(Text::RomWriteFailed, {state_->name})};
}
