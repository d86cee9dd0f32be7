#include "boot/png_file.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace boot {
namespace {

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, CloseFile>;

File openFile(const std::filesystem::path& path, bool write) {
#ifdef _WIN32
    return File(_wfopen(path.c_str(), write ? L"wb" : L"rb"));
#else
    return File(std::fopen(path.c_str(), write ? "wb" : "rb"));
#endif
}

// libpng's simplified API owns its state through this record; it must be
// freed on every path.
struct PngImage {
    png_image image;
    PngImage() {
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
    }
    ~PngImage() { png_image_free(&image); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
};

} // namespace

bool writePng(const std::filesystem::path& path, const Frame& frame, std::string& why) {
    File file = openFile(path, true);
    if (!file) {
        why = std::strerror(errno);
        return false;
    }
    PngImage png;
    png.image.width = frame.width;
    png.image.height = frame.height;
    png.image.format = PNG_FORMAT_RGB;
    const bool written =
        png_image_write_to_stdio(&png.image, file.get(), 0, frame.rgb.data(),
                                 static_cast<png_int_32>(frame.width * 3), nullptr);
    if (!written) {
        why = png.image.message;
        return false;
    }
    if (std::fclose(file.release()) != 0) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

std::optional<Frame> readPng(const std::filesystem::path& path) {
    File file = openFile(path, false);
    if (!file)
        return std::nullopt;
    PngImage png;
    if (!png_image_begin_read_from_stdio(&png.image, file.get()))
        return std::nullopt;
    png.image.format = PNG_FORMAT_RGB;
    Frame frame{png.image.width, png.image.height,
                std::vector<std::uint8_t>(PNG_IMAGE_SIZE(png.image))};
    if (!png_image_finish_read(&png.image, nullptr, frame.rgb.data(), 0, nullptr))
        return std::nullopt;
    return frame;
}

} // namespace boot
