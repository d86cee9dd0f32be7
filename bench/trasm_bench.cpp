// Whole-process time of trasm.exe against ca65 + ld65 on one program that
// fills a bank (about 28 KiB of code and data), plus the library's own time
// in-process. Usage: trasm_bench [RUNS]
#include "asm/trasm.h"
#include "tests/asm/bank_source.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Runs a program with its output sent to /dev/null; true when it exits 0.
bool run(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Timing {
    double median = 0;
    double best = 0;
    bool ok = true;
};

template <typename Step> Timing measure(int runs, Step step) {
    std::vector<double> ms;
    Timing t;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        t.ok = step() && t.ok;
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    t.median = ms[ms.size() / 2];
    t.best = ms.front();
    return t;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool haveCa65() {
    return std::system("command -v ca65 >/dev/null 2>&1 && command -v ld65 >/dev/null 2>&1") == 0;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    const trasm::test::BankSources sources = trasm::test::BankGenerator(1).generate(28 * 1024);

    const fs::path dir = fs::temp_directory_path() / "trasm_bench";
    fs::create_directories(dir);
    fs::current_path(dir);
    std::ofstream("bank.asm", std::ios::binary) << sources.trasm;
    std::ofstream("bank.s", std::ios::binary) << sources.ca65;
    std::ofstream("bank.cfg", std::ios::binary) << trasm::test::kLd65Config;

    std::printf(
        "program: %zu source lines, %zu bytes of source, %zu bytes of output\n",
        static_cast<std::size_t>(std::count(sources.trasm.begin(), sources.trasm.end(), '\n')),
        sources.trasm.size(), sources.bytes);
    std::printf("runs: %d (median and best, wall-clock ms)\n", runs);

    // The library alone, reading from memory: the assembler's own work.
    const Timing library = measure(runs, [&] {
        struct Reader final : trasm::FileReader {
            const std::string* text;
            std::optional<File> read(const std::string&) override { return File{"bank", *text}; }
        } reader;
        reader.text = &sources.trasm;
        return trasm::assemble("bank.asm", reader).errors == 0;
    });
    std::printf("trasm library, in process:   %8.3f  %8.3f\n", library.median, library.best);

    const Timing trasm = measure(runs, [] { return run({TRASM_EXE, "bank.asm", "-f"}); });
    std::printf("trasm.exe, whole process:    %8.3f  %8.3f%s\n", trasm.median, trasm.best,
                trasm.ok ? "" : "  (FAILED)");

    if (!haveCa65()) {
        std::printf("ca65 + ld65: not installed (package cc65); no comparison\n");
        return trasm.ok ? 0 : 1;
    }
    const Timing ca65 = measure(runs, [] {
        return run({"ca65", "-o", "bank.o", "bank.s"}) &&
               run({"ld65", "-C", "bank.cfg", "-o", "bank.sfc", "bank.o"});
    });
    std::printf("ca65 + ld65, whole process:  %8.3f  %8.3f%s\n", ca65.median, ca65.best,
                ca65.ok ? "" : "  (FAILED)");
    std::printf("trasm.exe / (ca65 + ld65):   %8.2f (median), target at most 0.50\n",
                trasm.median / ca65.median);
    const bool same = readFile("bank.bin") == readFile("bank.sfc");
    std::printf("same bytes from both: %s\n", same ? "yes" : "NO");
    return trasm.ok && ca65.ok && same ? 0 : 1;
}
