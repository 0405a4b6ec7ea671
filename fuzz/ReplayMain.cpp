// Replays a fuzz target's inputs without libFuzzer, for the tests: calls the
// target's LLVMFuzzerTestOneInput on the bytes of every file in the folders
// given, in name order, after its LLVMFuzzerInitialize when it has one. A
// broken invariant traps or aborts and so fails the run; so does a folder that
// is missing or empty, so a misnamed folder cannot pass unnoticed. Each
// input's name is printed before it runs, so the last name shown is the one
// that failed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

// The regular files of a folder, sorted by path.
std::vector<fs::path> InputFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<char> FileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the fuzz input " + file.string());
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// As libFuzzer does it: the bytes in a heap block of exactly their size, so a
// read past the input's end is caught under AddressSanitizer.
void Replay(const fs::path& file) {
    std::cerr << "replaying " << file.string() << '\n';
    const std::vector<char> bytes = FileBytes(file);
    const auto input = std::make_unique<uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), input.get());
    LLVMFuzzerTestOneInput(input.get(), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: " << argv[0] << " FOLDER...\n";
        return 2;
    }
    const std::vector<fs::path> folders(argv + 1, argv + argc);
    if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);
    size_t replayed = 0;
    for (const fs::path& folder : folders) {
        if (!fs::is_directory(folder)) {
            std::cerr << "no fuzz input folder " << folder.string() << '\n';
            return 1;
        }
        const std::vector<fs::path> files = InputFiles(folder);
        if (files.empty()) {
            std::cerr << "no fuzz inputs in " << folder.string() << '\n';
            return 1;
        }
        for (const fs::path& file : files) Replay(file);
        replayed += files.size();
    }
    std::cout << replayed << " inputs replayed without a fault\n";
    return 0;
}
