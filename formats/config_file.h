#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

// A sprite's configuration file, read field by field: white-space separated
// hexadecimal numbers and single-word file names.
class ConfigReader {
  public:
    ConfigReader(std::istream& in, std::string path) : in_(in), path_(std::move(path)) {}

    // The next number or word; a missing or unreadable one fails with
    // "<path> contains invalid data".
    std::int32_t nextNumber();
    // A number stored as a byte keeps its low 8 bits.
    std::uint8_t nextByte() { return static_cast<std::uint8_t>(nextNumber() & 0xFF); }
    std::string nextWord();

    // The file's path as the user sees it (".\sprites\walker.cfg").
    const std::string& path() const { return path_; }

  private:
    std::istream& in_;
    std::string path_;
};
