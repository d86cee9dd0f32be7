// libFuzzer target: any bytes as a source (and as every file it includes)
// must give diagnostics, never a crash or a hang; and the same source must
// have the same size at two origins, as the inserter demands.
#include "asm/trasm.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Every file name reads as the fuzzed input itself.
class EchoReader final : public trasm::FileReader {
  public:
    explicit EchoReader(std::string text) : text_(std::move(text)) {}
    std::optional<File> read(const std::string& path) override {
        if (path.rfind("main", 0) == 0)
            return File{path, prefix_ + text_};
        return File{path, text_};
    }
    void setPrefix(std::string prefix) { prefix_ = std::move(prefix); }

  private:
    std::string text_;
    std::string prefix_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    EchoReader reader(std::string(reinterpret_cast<const char*>(data), size));
    trasm::Options options;
    options.listing = true;

    reader.setPrefix("org $008000\r\n");
    const trasm::Result low = trasm::assemble("main.asm", reader, options);
    reader.setPrefix("org $1F800B\r\n");
    const trasm::Result high = trasm::assemble("main.asm", reader, options);
    if (low.bytes.size() != high.bytes.size())
        std::abort(); // a size that depends on the origin

    const std::string report = trasm::renderReport(low);
    if ((low.errors > 0) != (report.find("Although the file was assembled") != std::string::npos))
        std::abort();
    // The listing is rendered for what it runs through: it must not crash.
    (void)trasm::renderListing(low);
    return 0;
}
