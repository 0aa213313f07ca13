// Drives a fuzz entry point without libFuzzer: every file of the given corpus folders, then each of them cut
// and mutated, then seeded random inputs. Any crash or sanitizer report fails the run.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

static void readFolder(const std::string &dir, std::vector<std::vector<uint8_t>> &out)
{
    // A folder that cannot be opened is skipped without a message, so a mistyped path only runs
    // fewer inputs.
    DIR *d = opendir(dir.c_str());
    if (!d)
        return;
    while (dirent *e = readdir(d)) {
        // Skips "." and ".." and any other name that starts with a dot.
        if (e->d_name[0] == '.')
            continue;
        std::string path = dir + "/" + e->d_name;
        if (FILE *f = std::fopen(path.c_str(), "rb")) {
            std::vector<uint8_t> bytes;
            uint8_t buf[4096];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
                bytes.insert(bytes.end(), buf, buf + n);
            std::fclose(f);
            out.push_back(std::move(bytes));
        }
    }
    closedir(d);
}

int main(int argc, char **argv)
{
    std::vector<std::vector<uint8_t>> corpus;
    for (int i = 1; i < argc; ++i)
        readFolder(argv[i], corpus);
    // The fixed seed makes the mutations and random inputs the same on every run, so a failure
    // repeats.
    std::mt19937 rng(12345);
    size_t runs = 0;
    for (const auto &input : corpus) {
        LLVMFuzzerTestOneInput(input.data(), input.size());
        ++runs;
        // The step is 1 + size/64, giving at most about 64 prefixes: 200 bytes gives step 4, so
        // cuts 0, 4, …, 196 (50 runs); an empty input gets none.
        for (size_t cut = 0; cut < input.size(); cut += 1 + input.size() / 64) {
            LLVMFuzzerTestOneInput(input.data(), cut);
            ++runs;
        }
        for (int m = 0; m < 200; ++m) {
            std::vector<uint8_t> mutated = input;
            // An empty input gets one byte, so the modulo below never divides by zero.
            if (mutated.empty())
                mutated.push_back(0);
            // Overwrites 1 to 8 positions; the same position may be drawn twice.
            int flips = 1 + int(rng() % 8);
            for (int k = 0; k < flips; ++k)
                mutated[rng() % mutated.size()] = uint8_t(rng());
            LLVMFuzzerTestOneInput(mutated.data(), mutated.size());
            ++runs;
        }
    }
    for (int r = 0; r < 2000; ++r) {
        // Lengths run from 0 to 511 bytes.
        std::vector<uint8_t> random(rng() % 512);
        for (auto &b : random)
            b = uint8_t(rng());
        LLVMFuzzerTestOneInput(random.data(), random.size());
        ++runs;
    }
    std::printf("%zu inputs run\n", runs);
    return 0;
}
