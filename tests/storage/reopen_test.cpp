// Opening one project after another keeps only the texts of the one open.
#include "model/stringpool.h"
#include "storage/projectfile.h"
#include "storage/storage_support.h"
#include "window/views.h"

namespace vantrel::testing {
namespace {

struct Opened {
    std::size_t texts;
    std::vector<std::vector<std::string>> pickup;
};

Opened openAll(const std::vector<std::string>& paths) {
    StringPool::Fresh fresh;
    StartedWorkspace s;
    for (const std::string& p : paths) {
        s.ws.fileName = p;
        mainwindow::loadProject(s.ws);
    }
    Opened o{StringPool::instance().size(), {}};
    for (int r = 0; r <= s.ws.takeoffCount; ++r) o.pickup.push_back(s.ws.takeoff.row(r));
    return o;
}

TEST(ProjectReader, OpeningAProjectReleasesTheTextsOfTheOneBefore) {
    const std::string sample = sourcePath("examples/sample.kdt"), tiny = dataPath("tiny.kdt");
    const Opened alone = openAll({tiny});
    const Opened sampleAlone = openAll({sample});
    ASSERT_GT(sampleAlone.texts, alone.texts);
    for (const auto& order :
         {std::vector<std::string>{sample, tiny}, {sample, sample, tiny}, {tiny, sample, tiny}}) {
        const Opened after = openAll(order);
        EXPECT_EQ(after.texts, alone.texts) << order.size();
        EXPECT_EQ(after.pickup, alone.pickup);
    }
    // A small project before a large one may leave its few texts behind.
    EXPECT_LE(openAll({tiny, sample}).texts, sampleAlone.texts + alone.texts);
}

}  // namespace
}  // namespace vantrel::testing
