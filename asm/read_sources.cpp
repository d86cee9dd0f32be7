// Pass::Read, the files: the source and every incsrc and incbin file it
// names, each source split into lines for read_lines.cpp.
#include "asm/assembler.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace trasm {

std::optional<FileReader::File> DiskReader::read(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Only regular files: a device or a pipe could block or never end.
    if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) > kMaxSourceBytes || ec)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    File file;
    file.bytes.resize(static_cast<std::size_t>(fs::file_size(path, ec)));
    in.read(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
    file.bytes.resize(static_cast<std::size_t>(in.gcount()));
    const fs::path canonical = fs::weakly_canonical(path, ec);
    file.identity = ec ? path : canonical.string();
    return file;
}

void Assembler::readFile(const std::string& path) {
    const std::uint32_t from = currentLine_;
    const std::string_view name = path;
    const bool nested = !includeStack_.empty();
    if (static_cast<int>(includeStack_.size()) >= kMaxIncludeDepth) {
        reportAt(from, Message::IncludeTooDeep, {std::to_string(kMaxIncludeDepth)});
        return;
    }
    if (++filesRead_ > kMaxFilesRead) {
        if (filesRead_ == kMaxFilesRead + 1)
            reportAt(from, Message::TooManyFiles, {std::to_string(kMaxFilesRead)});
        return;
    }
    std::optional<FileReader::File> file = reader_.read(path);
    if (!file) {
        if (nested)
            reportAt(from, Message::CannotReadFile, {path});
        else
            diagnostics_.add(Message::CannotReadFile, std::span<const std::string_view>(&name, 1),
                             path, 0, {}, 0);
        return;
    }
    if (std::find(includeStack_.begin(), includeStack_.end(), file->identity) !=
        includeStack_.end()) {
        reportAt(from, Message::IncludeCycle, {path});
        return;
    }
    sourceBytes_ += file->bytes.size();
    if (sourceBytes_ > kMaxSourceBytes) {
        if (!sourceLimitReported_)
            reportAt(from, Message::SourceTooLarge, {std::to_string(kMaxSourceBytes)});
        sourceLimitReported_ = true;
        return;
    }
    includeStack_.push_back(std::move(file->identity));
    files_.push_back(SourceFile{path, std::move(file->bytes)});
    const auto fileIndex = static_cast<std::uint32_t>(files_.size() - 1);
    std::string_view text = files_.back().bytes;
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);

    std::uint32_t number = 0;
    while (!text.empty()) {
        // A line ends at LF, CR LF or a lone CR; the last may have no end.
        std::size_t end = 0;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        if (end == text.size())
            end = std::string_view::npos;
        const std::string_view line = text.substr(0, end);
        std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end != std::string_view::npos && text[end] == '\r' && next < text.size() &&
            text[next] == '\n')
            ++next;
        text.remove_prefix(next);
        lines_.push_back(SourceLine{fileIndex, ++number, line});
        parseLine(static_cast<std::uint32_t>(lines_.size() - 1));
    }
    includeStack_.pop_back();
}

// Reading the included file reuses the line buffers, so it waits until the
// statement is done with them, and the rest of the line gets them back.
void Assembler::readPendingInclude() {
    const std::string path = std::move(pendingInclude_);
    pendingInclude_.clear();
    LexedLine rest = lexed_;
    const std::uint32_t line = currentLine_;
    const std::size_t end = statementEnd_;
    readFile(path);
    resumed_.emplace_back(static_cast<std::uint32_t>(statements_.size()),
                          static_cast<std::uint32_t>(lines_.size()));
    lexed_ = std::move(rest);
    currentLine_ = line;
    statementEnd_ = end;
}

// An incbin: the file's bytes become the statement's.
void Assembler::readBinary(std::string_view path, Statement& statement) {
    if (++filesRead_ > kMaxFilesRead) {
        statement.valid = false;
        if (filesRead_ == kMaxFilesRead + 1)
            report(Message::TooManyFiles, {std::to_string(kMaxFilesRead)});
        return;
    }
    std::optional<FileReader::File> file = reader_.read(std::string(path));
    if (!file) {
        statement.valid = false;
        report(Message::CannotReadFile, {path});
        return;
    }
    statement.items = static_cast<std::uint32_t>(blobs_.size());
    statement.size =
        static_cast<std::uint32_t>(std::min<std::size_t>(file->bytes.size(), kMaxOutputBytes + 1));
    blobs_.push_back(std::move(file->bytes));
}

} // namespace trasm
