#pragma once

#include "boot/frame.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_set>

namespace boot {

// What the screen did over a run, as facts a script can read: how many
// different pictures it showed, and whether it stood still at the end (a
// black or frozen screen is the usual sign that a hack stopped the game).
class FrameSummary {
  public:
    // How many of the last frames the end-of-run facts look at.
    static constexpr std::size_t kTail = 60;

    enum class Tail { AllBlack, AllIdentical, Changing };

    void add(const Frame& frame);

    std::size_t frames() const { return frames_; }
    std::size_t distinctPictures() const { return seen_.size(); }
    // The frames the tail facts cover: kTail, or fewer in a shorter run.
    std::size_t tailLength() const { return tail_.size(); }
    Tail tail() const;

  private:
    struct Seen {
        std::uint64_t hash;
        bool black;
    };
    std::size_t frames_ = 0;
    std::unordered_set<std::uint64_t> seen_;
    std::deque<Seen> tail_;
};

} // namespace boot
