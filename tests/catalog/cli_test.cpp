// `vantrel-cli import-registry` as a user runs it: a code page 932 price list into the sample
// project, the standard registry file, and the statuses.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "files.h"
#include "storage/encoding.h"

using namespace vantrel::catalogtest;

namespace {

// What one command gave: its exit status, its standard output, and the standard error it wrote to
// a file.
struct CliRun {
    int status;
    std::string out, err;
};

// Runs through the shell with stderr redirected to a file, reads stdout until fread returns 0, and
// takes the exit code from pclose. The arguments go on the line unquoted, so the paths used must
// not need quoting.
CliRun cli(const std::string& args) {
    const std::string errFile = tempPath("cli.err");
    const std::string cmd = std::string(VANTREL_CLI) + " " + args + " 2>" + errFile;
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int status = WEXITSTATUS(pclose(p));
    return {status, out, readAll(errFile)};
}

// The sample project in the source tree, imported into by the first test.
const std::string kSample = std::string(VANTREL_SOURCE_DIR) + "/examples/sample.kdt";

}  // namespace

TEST(ImportCli, Cp932PriceListIntoTheSampleProject) {
    const std::string csv = tempPath("prices.csv");
    writeAll(csv, *vantrel::encodeCp932("品番,定価,掛率,品名,記号,種別\r\n"
                                        "VL-BL4025,39000,35,,,\r\n"
                                        "NEW-1,5000,60,新しい灯具,Z1,照明\r\n"
                                        "NEW-2,5千,60,悪い行,Z2,照明\r\n"));
    const std::string out = tempPath("out.kdt");
    std::filesystem::remove(out);
    const CliRun r = cli("import-registry " + kSample + " " + csv + " " + out);
    // Status 5 is expected when the import runs but refuses a row; here NEW-2's price "5千" is
    // refused while the other two rows go in.
    EXPECT_EQ(r.status, 5) << r.err;
    EXPECT_NE(r.out.find("シフトJIS (コードページ932)"), std::string::npos);
    EXPECT_NE(r.out.find("追加\t1\n更新\t1\n変更なし\t0\nエラー\t1\n"), std::string::npos) << r.out;
    // Row 4 counts the header line, so it is NEW-2. Its price is column B, the second field of the
    // file.
    EXPECT_NE(r.out.find("エラー\t4\tB\t単価\t「5千」は整数ではありません\n"), std::string::npos) << r.out;

    // The written project holds the new fixture and the new price in its take-off.
    const CliRun registry = cli("show registry " + out);
    // The symbol, name and model of NEW-1 sit in adjacent tab-separated columns of the shown
    // registry.
    EXPECT_NE(registry.out.find("\tZ1\t新しい灯具\tNEW-1\t"), std::string::npos);
    const CliRun pickup = cli("show pickup " + out);
    EXPECT_NE(pickup.out.find("\tVL-BL4025\t"), std::string::npos);
    EXPECT_EQ(pickup.out.find("\t38000\t"), std::string::npos) << "the old price stays in the take-off";

    // Prices only: the new fixture is not added.
    const CliRun prices = cli("import-registry --mode prices " + kSample + " " + csv + " " + out);
    EXPECT_EQ(prices.status, 5);
    EXPECT_NE(prices.out.find("追加\t0\n更新\t1\n"), std::string::npos) << prices.out;
    // In prices mode NEW-1, unknown to the registry, is counted under 対象外 instead of being added.
    EXPECT_NE(prices.out.find("対象外\t1\n"), std::string::npos) << prices.out;
}

TEST(ImportCli, StandardRegistryFileMappingAndRefusals) {
    const std::string csv = tempPath("std.csv");
    writeAll(csv, "コード,価格\nQ1,700\n");
    const std::string out = tempPath("standard.qmr");
    // With --standard no project path is given. The header has no symbol column, so --map ties the
    // registry field 記号 to the sheet column コード.
    const CliRun r = cli("import-registry --standard --map 記号=コード " + csv + " " + out);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("追加\t1\n"), std::string::npos) << r.out;
    const CliRun shown = cli("show registry --registry " + out + " " + out);
    EXPECT_NE(shown.out.find("\tQ1\t"), std::string::npos) << shown.err;

    // Each case gives the arguments, the expected status and text standard error must contain.
    // Status 2 is for an unknown mode or a missing output path, status 1 for an import that cannot
    // start.
    struct Case {
        std::string args;
        int status;
        std::string err;
    } cases[] = {
        {"import-registry --mode cheap " + kSample + " " + csv + " " + out, 2, "wrong arguments"},
        {"import-registry " + kSample + " " + csv, 2, "wrong arguments"},
        {"import-registry " + kSample + " " + csv + " " + out, 1, "記号か型番の列を対応付けてください"},
        {"import-registry --map 色=コード " + kSample + " " + csv + " " + out, 1,
         "登録表の項目ではありません"},
        {"import-registry " + kSample + " /nonexistent.xlsx " + out, 1, "/nonexistent.xlsx"},
    };
    for (const Case& c : cases) {
        const CliRun run = cli(c.args);
        EXPECT_EQ(run.status, c.status) << c.args;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
}
