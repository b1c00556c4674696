// Whole-file reads through the file utilities beside a plain fread of the
// same file, for small (4 KiB), medium (256 KiB) and large (4 MiB) files.
// Both resolve nothing: the file is named by its absolute path.

#include "CAKit/support/CCFileUtils.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

using namespace CAKit;
namespace fs = std::filesystem;

namespace {

// Files made once for the whole run and removed at exit.
class BenchFiles {
public:
    BenchFiles()
    {
        std::string pattern = (fs::temp_directory_path() / "cakit-bench-files-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            m_root = pattern;
        }
    }
    ~BenchFiles()
    {
        if (!m_root.empty()) {
            std::error_code ignored;
            fs::remove_all(m_root, ignored);
        }
    }
    std::string file(size_t length)
    {
        fs::path path = m_root / ("file-" + std::to_string(length));
        if (!fs::exists(path)) {
            std::string bytes(length, 'x');
            for (size_t i = 0; i < length; ++i) {
                bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
            }
            std::ofstream out(path, std::ios::binary);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        return path.string();
    }

private:
    fs::path m_root;
};

BenchFiles& files()
{
    static BenchFiles instance;
    return instance;
}

void BM_FileUtilsGetFileData(benchmark::State& state)
{
    const std::string path = files().file(static_cast<size_t>(state.range(0)));
    CCFileUtils* utils = CCFileUtils::getInstance();
    for (auto _ : state) {
        unsigned long size = 0;
        unsigned char* data = utils->getFileData(path.c_str(), "rb", &size);
        benchmark::DoNotOptimize(data);
        if (data == nullptr || size != static_cast<unsigned long>(state.range(0))) {
            state.SkipWithError("read failed");
            delete[] data;
            break;
        }
        delete[] data;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// The baseline: fopen, measure with fseek/ftell, fread into a new buffer.
void BM_PlainFread(benchmark::State& state)
{
    const std::string path = files().file(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr) {
            state.SkipWithError("open failed");
            break;
        }
        std::fseek(file, 0, SEEK_END);
        long length = std::ftell(file);
        std::fseek(file, 0, SEEK_SET);
        unsigned char* data = new unsigned char[length > 0 ? length : 1];
        size_t got = std::fread(data, 1, static_cast<size_t>(length), file);
        std::fclose(file);
        benchmark::DoNotOptimize(data);
        benchmark::DoNotOptimize(got);
        delete[] data;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

} // namespace

BENCHMARK(BM_FileUtilsGetFileData)->Arg(4 << 10)->Arg(256 << 10)->Arg(4 << 20);
BENCHMARK(BM_PlainFread)->Arg(4 << 10)->Arg(256 << 10)->Arg(4 << 20);
