#include "boot/frame_summary.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace boot {
namespace {

// Pictures are told apart by a hash of their size and pixels: keeping every
// picture of a long run would take gigabytes, and two different pictures
// sharing a 64-bit hash is not a practical concern for a summary.
std::uint64_t hashOf(const Frame& frame) {
    const std::string_view bytes(reinterpret_cast<const char*>(frame.rgb.data()), frame.rgb.size());
    std::uint64_t hash = std::hash<std::string_view>{}(bytes);
    hash ^= (std::uint64_t{frame.width} << 32 | frame.height) * 0x9E3779B97F4A7C15ull;
    return hash;
}

} // namespace

void FrameSummary::add(const Frame& frame) {
    const Seen seen{hashOf(frame), isBlack(frame)};
    ++frames_;
    seen_.insert(seen.hash);
    tail_.push_back(seen);
    if (tail_.size() > kTail)
        tail_.pop_front();
}

FrameSummary::Tail FrameSummary::tail() const {
    if (!tail_.empty() &&
        std::all_of(tail_.begin(), tail_.end(), [](const Seen& s) { return s.black; }))
        return Tail::AllBlack;
    if (std::all_of(tail_.begin(), tail_.end(),
                    [this](const Seen& s) { return s.hash == tail_.front().hash; }))
        return Tail::AllIdentical;
    return Tail::Changing;
}

} // namespace boot
