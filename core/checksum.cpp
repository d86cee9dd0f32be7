#include "core/checksum.h"

std::uint64_t Checksum::mixed(std::uint64_t state, std::uint64_t word) {
    state = (state ^ word) * 0xFF51AFD7ED558CCD;
    return state ^ (state >> 32);
}

void Checksum::add(std::span<const std::uint8_t> bytes) {
    std::size_t i = 0;
    // Whole words straight from the bytes once the pending ones are used up.
    for (; i < bytes.size() && length_ % 8 != 0; ++i, ++length_)
        pending_ |= std::uint64_t{bytes[i]} << (8 * (length_ % 8));
    if (length_ % 8 == 0 && length_ > 0 && i > 0) {
        state_ = mixed(state_, pending_);
        pending_ = 0;
    }
    for (; i + 8 <= bytes.size(); i += 8, length_ += 8) {
        std::uint64_t word = 0;
        for (int k = 7; k >= 0; --k)
            word = word << 8 | bytes[i + static_cast<std::size_t>(k)];
        state_ = mixed(state_, word);
    }
    for (; i < bytes.size(); ++i, ++length_)
        pending_ |= std::uint64_t{bytes[i]} << (8 * (length_ % 8));
}

std::uint64_t Checksum::value() const {
    std::uint64_t state = state_;
    if (length_ % 8 != 0)
        state = mixed(state, pending_);
    // The length tells "ab" from "ab" followed by zero bytes.
    return mixed(mixed(state, length_), 0);
}
