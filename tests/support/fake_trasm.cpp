// A stand-in for the assembler, for the inserter's tests: it follows the
// assembler's contract (reads tmpasm.asm, writes tmpasm.bin and TMPASM.ERR)
// but takes its orders from the source, so a test can choose every size,
// byte and error file. Each line of the source after the org line:
//   db XX XX ...      append these hex bytes
//   fill N XX         append N (hex) bytes of XX
//   org               append the org line's bank and address as 3 bytes (lo, hi, bank)
//   second N          on a pass whose org is not $008000, append N (hex) zero bytes
//   err WORDS...      write a line of words to TMPASM.ERR
//   nobin             write no tmpasm.bin
//   nobin2            on a pass whose org is not $008000, write no tmpasm.bin
//   noerr             write no TMPASM.ERR
//   asmdir            on the $008000 pass, leave a folder named tmpasm.asm in
//                     place of the file, so the next pass cannot create it
//   hold              on the $008000 pass, write hold.started and wait until
//                     hold.release exists (a minute at most): the run stands
//                     still there for a test to stop it
//   rom NAME HOW [AT] on the $008000 pass, change the file NAME as another
//                     program would: poke (its first byte, in place), retime
//                     (the byte at AT, hex, in place, then the modification
//                     time put back as copy and sync tools do), cut (its last
//                     byte off), delete, replace (by a copy, renamed over it)
//                     or rename (to NAME.moved); when the system refuses,
//                     write NAME.refused instead
//   cut N             write only the first N (hex) bytes of tmpasm.bin
//   exit N            end with exit status N (hex) once the files are written
//   signal            end as Ctrl-C ends a program, once the files are written
// An order behind "1:" counts on the $008000 pass only, behind "2:" on the
// other pass only ("2: exit 1"). Every run appends its org line to fake_trasm.log.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace {

namespace fs = std::filesystem;

bool hold() {
    std::ofstream("hold.started").close();
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!fs::exists("hold.release")) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool poke(const std::string& name, std::streamoff at) {
    std::fstream file(name, std::ios::in | std::ios::out | std::ios::binary);
    file.seekg(at);
    const int byte = file.get();
    file.seekp(at);
    file.put(static_cast<char>(byte ^ 0xFF));
    file.close();
    return file.good() && byte != EOF;
}

bool change(const std::string& name, const std::string& how, std::streamoff at) {
    std::error_code error;
    if (how == "poke")
        return poke(name, 0);
    if (how == "retime") {
        const auto time = fs::last_write_time(name, error);
        if (error || !poke(name, at))
            return false;
        fs::last_write_time(name, time, error);
        return !error;
    }
    if (how == "cut")
        fs::resize_file(name, fs::file_size(name) - 1, error);
    else if (how == "delete")
        fs::remove(name, error);
    else if (how == "replace" && fs::copy_file(name, name + ".new", error))
        fs::rename(name + ".new", name, error);
    else if (how == "rename")
        fs::rename(name, name + ".moved", error);
    return !error;
}

[[noreturn]] void endAsInterrupted() {
#ifdef _WIN32
    ExitProcess(0xC000013A); // STATUS_CONTROL_C_EXIT, how Ctrl-C ends a program
#else
    std::signal(SIGINT, SIG_DFL);
    std::raise(SIGINT);
    std::abort();
#endif
}

} // namespace

int main() {
    std::ifstream source("tmpasm.asm", std::ios::binary);
    std::string orgLine;
    std::getline(source, orgLine);
    if (!orgLine.empty() && orgLine.back() == '\r')
        orgLine.pop_back();
    // Binary: the tests compare the log byte for byte, also for the Windows build.
    std::ofstream("fake_trasm.log", std::ios::app | std::ios::binary) << orgLine << '\n';
    const unsigned long origin =
        orgLine.size() >= 11 ? std::stoul(orgLine.substr(5, 6), nullptr, 16) : 0;

    std::vector<std::uint8_t> out;
    std::string errors;
    bool writeBin = true;
    bool writeErr = true;
    bool blockSource = false;
    std::size_t cut = SIZE_MAX;
    int status = 0;
    bool interrupted = false;
    std::string line;
    while (std::getline(source, line)) {
        std::istringstream words(line);
        std::string op;
        words >> op;
        if (op == "1:" || op == "2:") {
            if ((op == "2:") != (origin != 0x008000))
                continue;
            words >> op;
        }
        if (op == "db") {
            std::string byte;
            while (words >> byte)
                out.push_back(static_cast<std::uint8_t>(std::stoul(byte, nullptr, 16)));
        } else if (op == "fill") {
            std::string count, value;
            words >> count >> value;
            out.insert(out.end(), std::stoul(count, nullptr, 16),
                       static_cast<std::uint8_t>(std::stoul(value, nullptr, 16)));
        } else if (op == "org") {
            out.push_back(static_cast<std::uint8_t>(origin & 0xFF));
            out.push_back(static_cast<std::uint8_t>((origin >> 8) & 0xFF));
            out.push_back(static_cast<std::uint8_t>((origin >> 16) & 0xFF));
        } else if (op == "second") {
            std::string count;
            words >> count;
            if (origin != 0x008000)
                out.insert(out.end(), std::stoul(count, nullptr, 16), 0);
        } else if (op == "err") {
            std::string rest;
            std::getline(words, rest);
            errors += rest + "\n";
        } else if (op == "nobin") {
            writeBin = false;
        } else if (op == "nobin2") {
            writeBin = writeBin && origin == 0x008000;
        } else if (op == "noerr") {
            writeErr = false;
        } else if (op == "asmdir") {
            blockSource = origin == 0x008000;
        } else if (op == "hold" && origin == 0x008000) {
            if (!hold())
                return 1;
        } else if (op == "rom" && origin == 0x008000) {
            std::string name, how, at = "0";
            words >> name >> how >> at;
            if (!change(name, how, static_cast<std::streamoff>(std::stoul(at, nullptr, 16))))
                std::ofstream(name + ".refused").close();
        } else if (op == "cut") {
            std::string count;
            words >> count;
            cut = std::stoul(count, nullptr, 16);
        } else if (op == "exit") {
            std::string code;
            words >> code;
            status = static_cast<int>(std::stoul(code, nullptr, 16));
        } else if (op == "signal") {
            interrupted = true;
        }
    }
    if (writeBin)
        std::ofstream("tmpasm.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(out.data()),
                   static_cast<std::streamsize>(std::min(out.size(), cut)));
    if (writeErr)
        std::ofstream("TMPASM.ERR") << errors;
    if (blockSource) {
        source.close();
        fs::remove("tmpasm.asm");
        fs::create_directory("tmpasm.asm");
    }
    if (interrupted)
        endAsInterrupted();
    return status;
}
