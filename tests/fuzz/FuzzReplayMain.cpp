// The driver of a fuzz target's entry point in the test build, in place of libFuzzer's: runs the
// entry point over every file of the folders (and every file) it is given, in name order. A
// crash, a sanitizer's finding or a broken rule ends it as it ends the fuzzer; a folder without
// an input fails too, so that a target whose inputs went missing is noticed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s folder-or-file...\n", argv[0]);
        return 2;
    }
    int ran = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path place(argv[i]);
        std::error_code error;
        std::vector<std::filesystem::path> inputs;
        if (std::filesystem::is_directory(place, error)) {
            for (const auto &entry : std::filesystem::directory_iterator(place, error))
                if (entry.is_regular_file())
                    inputs.push_back(entry.path());
            std::sort(inputs.begin(), inputs.end());
        } else if (std::filesystem::is_regular_file(place, error)) {
            inputs.push_back(place);
        }
        if (inputs.empty()) {
            std::fprintf(stderr, "%s: no input to run\n", argv[i]);
            return 1;
        }
        for (const std::filesystem::path &input : inputs) {
            std::printf("%s\n", input.filename().c_str());
            std::fflush(stdout);
            // In a block of exactly its size, as libFuzzer hands it over: a read past its end
            // is one the sanitizer sees.
            const std::vector<std::uint8_t> bytes = ReadBytes(input);
            const std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[bytes.size()]);
            std::copy(bytes.begin(), bytes.end(), exact.get());
            LLVMFuzzerTestOneInput(exact.get(), bytes.size());
            ++ran;
        }
    }
    std::printf("%d inputs ran\n", ran);
    return 0;
}
