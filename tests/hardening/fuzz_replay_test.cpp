// Every input that once broke a reader (tests/fuzz/regressions/<target>/) and every seed of the fuzz corpus
// (tests/fuzz/corpus/<target>/) goes through the same entry the fuzz programs use, on every test run.
#include "support/fixtures.h"

#include <algorithm>

#include "fuzz/targets.h"

namespace fuzz {
// Test names and listings show the target's name.
void PrintTo(const Target& target, std::ostream* os) {
    *os << target.name;
}
} // namespace fuzz

namespace {

std::vector<std::filesystem::path> inputsOf(const std::string& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

class FuzzReplay : public InTempDir, public testing::WithParamInterface<fuzz::Target> {};

TEST_P(FuzzReplay, KeptInputsPassTheirChecks) {
    const fuzz::Target& target = GetParam();
    std::string root = std::string(KESTRA_SOURCE_DIR) + "/tests/fuzz/";
    auto regressions = inputsOf(root + "regressions/" + target.name);
    auto seeds = inputsOf(root + "corpus/" + target.name);
    EXPECT_FALSE(seeds.empty()) << "no seed corpus for " << target.name;
    for (const auto& list : {regressions, seeds}) {
        for (const auto& path : list) {
            std::string bytes = fileBytes(path.string());
            try {
                target.run(bytes);
            } catch (const std::exception& e) {
                ADD_FAILURE() << path << ": " << e.what();
            } catch (...) {
                ADD_FAILURE() << path << ": unexpected exception";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzReplay, testing::ValuesIn(fuzz::targets()),
                         [](const testing::TestParamInfo<fuzz::Target>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
