// How much time the inserter adds per assembled sprite on top of the
// assembler, and how much of the ROM it reads in a run.
//
// 200 type-1 sprites on a 4 MiB ROM, assembled by the tests' stand-in
// assembler (which does almost nothing). A whole run of the built program is
// timed against 400 bare runs of the stand-in through the shell, the way the
// inserter starts it; the difference is the inserter's own time. Bytes read
// come from the kernel's count (/proc/self/io, which includes waited-for
// children) and, when strace is installed, from the inserter's own read and
// write calls on the ROM file; those written are set against the bytes that
// differ between the ROM before and after the run.
//
//   sprites_bench [runs]       (default 5; the best of them is printed)
// VESMARK_EXE and FAKE_TRASM_EXE name other builds of the two programs.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {

constexpr int kSprites = 200;
constexpr int kBanks = 128; // 4 MiB behind the 512-byte header
constexpr const char* kSource = "db 49 4E 49 54 4D 41 49 4E\nfill 1F8 EA\n"; // 0x200 bytes
constexpr const char* kAssemble = "./trasm.exe tmpasm.asm -f > temp.log";

void writeFile(const fs::path& path, const std::string& contents) {
    if (path.has_parent_path())
        fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string freshRom() {
    std::string rom(512 + std::size_t{kBanks} * 0x8000, '\0');
    for (std::size_t i = 512; i < 512 + 16 * 0x8000; ++i)
        rom[i] = static_cast<char>((i * 7 + 3) % 251 + 1);
    return rom;
}

std::string hex(int value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%X", value);
    return digits;
}

const char* folderFor(int number) {
    if (number < 0xC0)
        return "sprites";
    if (number < 0xD0)
        return "shooters";
    return "generators";
}

// The working folder of a run: main code, the list and every sprite's files.
void prepare(const fs::path& dir) {
    writeFile(dir / "main.bin", std::string(1, '\x6B'));
    writeFile(dir / "main.off", "0 0 0 0 0 0 0 0 0 0 0\n");
    std::string list;
    for (int n = 0; n < kSprites; ++n) {
        const fs::path folder = dir / folderFor(n);
        writeFile(folder / ("s" + hex(n) + ".cfg"), "1 0 0 0 0 0 0 0 0 0 s" + hex(n) + ".asm\n");
        writeFile(folder / ("s" + hex(n) + ".asm"), kSource);
        list += hex(n) + " s" + hex(n) + ".cfg\n";
    }
    writeFile(dir / "list.txt", list);
    writeFile(dir / "tmpasm.asm", std::string("org $008000\r\n") + kSource);
}

// Bytes returned by read calls of this process and its waited-for children.
std::int64_t bytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::int64_t value = 0;
    while (io >> key >> value) {
        if (key == "rchar:")
            return value;
    }
    return -1;
}

// Processor time (user and system) of the waited-for children so far.
double childSecondsSoFar() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Sample {
    double seconds = 0;    // wall clock
    double cpuSeconds = 0; // processor time, less disturbed by other load
    std::int64_t bytesRead = 0;
};

template <typename Work> Sample measure(Work work) {
    const std::int64_t before = bytesReadSoFar();
    const double cpuBefore = childSecondsSoFar();
    const auto start = std::chrono::steady_clock::now();
    work();
    const auto stop = std::chrono::steady_clock::now();
    return {std::chrono::duration<double>(stop - start).count(), childSecondsSoFar() - cpuBefore,
            bytesReadSoFar() - before};
}

int run(const std::string& command) {
    return std::system(command.c_str());
}

struct RomTraffic {
    std::int64_t read = 0;
    std::int64_t written = 0;
    std::int64_t journalWritten = 0; // into rom.smc.journal, which keeps the old bytes
    std::int64_t changed = 0;        // bytes that differ between the ROM before and after
};

// The inserter's own read and write calls on the ROM, counted by strace;
// nullopt when strace is missing or may not trace (the ROM's opening is not
// in its log).
std::optional<RomTraffic> romTrafficByStrace(const std::string& inserter) {
    if (run("command -v strace > /dev/null 2>&1") != 0)
        return std::nullopt;
    const std::string before = freshRom();
    writeFile("rom.smc", before);
    run("strace -qq -s 0 -e trace=openat,open,read,pread64,readv,preadv,write,pwrite64,writev,"
        "pwritev,close -o trace.txt '" +
        inserter + "' rom.smc list.txt < /dev/null > out.txt 2>&1");
    const std::string after = readFile("rom.smc");
    std::ifstream trace("trace.txt");
    enum class Kind { Other, Rom, Journal };
    std::map<std::string, Kind> kindOf; // open descriptors
    bool romOpened = false;
    RomTraffic traffic;
    for (std::size_t i = 0; i < before.size(); ++i)
        traffic.changed += i >= after.size() || before[i] != after[i];
    std::string line;
    while (std::getline(trace, line)) {
        const auto paren = line.find('(');
        const auto equals = line.rfind(" = ");
        if (paren == std::string::npos || equals == std::string::npos)
            continue;
        const std::string call = line.substr(0, paren);
        const std::string result = line.substr(equals + 3);
        const std::string firstArgument = line.substr(paren + 1, line.find(',', paren) - paren - 1);
        if (call == "openat" || call == "open") {
            const bool rom = line.find("\"rom.smc\"") != std::string::npos;
            const bool journal = line.find("\"rom.smc.journal\"") != std::string::npos;
            if (!result.empty() && result[0] != '-') {
                kindOf[result.substr(0, result.find(' '))] = rom       ? Kind::Rom
                                                             : journal ? Kind::Journal
                                                                       : Kind::Other;
                romOpened = romOpened || rom;
            }
        } else if (call == "close") {
            kindOf.erase(line.substr(paren + 1, line.find(')') - paren - 1));
        } else if (!result.empty() && result[0] != '-') {
            const bool write = call.find("write") != std::string::npos;
            const Kind kind = kindOf[firstArgument];
            if (kind == Kind::Rom)
                (write ? traffic.written : traffic.read) += std::stoll(result);
            else if (kind == Kind::Journal && write)
                traffic.journalWritten += std::stoll(result);
        }
    }
    if (!romOpened)
        return std::nullopt;
    return traffic;
}

// The programs measured; the environment may name others, as for the tests.
std::string setting(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

// The least disturbed of the runs: other load only ever adds time.
double best(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const fs::path inserter = fs::absolute(setting("VESMARK_EXE", VESMARK_EXE));
    std::random_device random;
    const fs::path dir = fs::temp_directory_path() / ("vesmark-bench-" + std::to_string(random()));
    fs::create_directories(dir);
    fs::copy_file(setting("FAKE_TRASM_EXE", STAND_IN_EXE), dir / "trasm.exe");
    prepare(dir);
    fs::current_path(dir);

    std::vector<double> runSeconds, bareSeconds, runCpu, bareCpu, ownBytes;
    for (int r = 0; r < runs; ++r) {
        writeFile("rom.smc", freshRom());
        const Sample whole = measure([&] {
            run("'" + inserter.string() + "' rom.smc list.txt < /dev/null > out.txt 2>&1");
        });
        const std::string output = readFile("out.txt");
        if (output.find("Sprites inserted successfully") == std::string::npos) {
            std::cerr << "the run failed:\n" << output;
            return 1;
        }
        writeFile("tmpasm.asm", std::string("org $008000\r\n") + kSource);
        Sample bare;
        for (int i = 0; i < 2 * kSprites; ++i) {
            // As in a run: the assembler finds no output of an earlier pass.
            fs::remove("tmpasm.bin");
            fs::remove("TMPASM.ERR");
            const Sample one = measure([] { run(kAssemble); });
            bare.seconds += one.seconds;
            bare.cpuSeconds += one.cpuSeconds;
            bare.bytesRead += one.bytesRead;
        }
        runSeconds.push_back(whole.seconds);
        bareSeconds.push_back(bare.seconds);
        runCpu.push_back(whole.cpuSeconds);
        bareCpu.push_back(bare.cpuSeconds);
        ownBytes.push_back(static_cast<double>(whole.bytesRead - bare.bytesRead));
    }
    const auto romBytes = romTrafficByStrace(inserter.string());
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(dir);

    const double romSize = 512.0 + kBanks * 0x8000;
    const double perSprite = (best(runSeconds) - best(bareSeconds)) / kSprites;
    const double cpuPerSprite = (best(runCpu) - best(bareCpu)) / kSprites;
    std::printf("sprites_bench: %d assembled sprites (0x200 bytes each) on a %d-bank ROM "
                "(%.0f bytes), best of %d runs\n",
                kSprites, kBanks, romSize, runs);
    std::printf("                                    wall clock   processor time\n");
    std::printf("  whole run:                        %8.1f ms   %8.1f ms\n", best(runSeconds) * 1e3,
                best(runCpu) * 1e3);
    std::printf("  %d bare runs of the stand-in:    %8.1f ms   %8.1f ms\n", 2 * kSprites,
                best(bareSeconds) * 1e3, best(bareCpu) * 1e3);
    std::printf("  inserter's own time per sprite:   %8.3f ms   %8.3f ms  (target: at most 1 ms)\n",
                perSprite * 1e3, cpuPerSprite * 1e3);
    std::printf("  bytes the inserter read itself:   %8.0f  (%.2f x the ROM file; includes "
                "sources, tmpasm.bin, configuration files)\n",
                best(ownBytes), best(ownBytes) / romSize);
    if (romBytes) {
        std::printf("  ROM bytes read (strace):          %8lld  (%.2f x the ROM file)\n",
                    static_cast<long long>(romBytes->read),
                    static_cast<double>(romBytes->read) / romSize);
        std::printf("  ROM bytes written (strace):       %8lld  (the run changed %lld bytes of "
                    "the file)\n",
                    static_cast<long long>(romBytes->written),
                    static_cast<long long>(romBytes->changed));
        std::printf("  journal bytes written (strace):   %8lld  (the old bytes of the changed "
                    "ranges, with their places)\n",
                    static_cast<long long>(romBytes->journalWritten));
    } else {
        std::printf("  ROM bytes read and written (strace): not measured (no strace, or it may "
                    "not trace)\n");
    }
    return 0;
}
