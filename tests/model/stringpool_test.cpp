/*
 * Tests of the shared string pool: interning gives one id per text, find never adds a text, and
 * releasing unused ids keeps the texts that live tables hold while handing the freed ids to new
 * texts. Each test begins with a StringPool::Fresh object, after which the pool holds only the
 * empty and the space text; the size of 5002 after 5000 new texts shows this. The last test checks
 * that values kept by id outside the tables, such as number texts and converted cell values, still
 * answer correctly after a release gives their ids to other texts.
 */
#include "model/stringpool.h"

#include <gtest/gtest.h>

#include <string>

#include "model/table.h"
#include "summary/summarycells.h"

using namespace vantrel;

TEST(StringPool, InternsOnceAndFindsWithoutAdding) {
    StringPool::Fresh fresh;
    StringPool& pool = StringPool::instance();
    EXPECT_EQ(pool.intern(""), StringPool::kEmpty);
    EXPECT_EQ(pool.intern(" "), StringPool::kSpace);
    EXPECT_EQ(pool.find("盤"), StringPool::kNone);
    std::vector<CellId> ids;
    for (int i = 0; i < 5000; ++i)
        ids.push_back(pool.intern("text " + std::to_string(i)));  // grows the table
    for (int i = 0; i < 5000; ++i) {
        EXPECT_EQ(pool.intern("text " + std::to_string(i)), ids[std::size_t(i)]);
        EXPECT_EQ(pool.find("text " + std::to_string(i)), ids[std::size_t(i)]);
        EXPECT_EQ(pool.text(ids[std::size_t(i)]), "text " + std::to_string(i));
    }
    // 5000 new texts plus the empty and the space entries make 5002, so interning a text a second
    // time added nothing.
    EXPECT_EQ(pool.size(), 5002u);
    // Looking up an absent text returns kNone, and the unchanged size shows that find did not add
    // it.
    EXPECT_EQ(pool.find("text 5000"), StringPool::kNone);
    EXPECT_EQ(pool.size(), 5002u);
}

TEST(StringPool, ReleaseKeepsWhatTablesHoldAndHandsOutTheRest) {
    StringPool::Fresh fresh;
    StringPool& pool = StringPool::instance();
    Table kept(2, 10);
    kept.setCell(0, 1, "kept");
    const CellId keptId = kept.id(0, 1);
    CellId goneId;
    {
        Table gone(2, 10);
        gone.setCell(1, 3, "gone");
        gone.setCell(0, 3, "kept");
        goneId = gone.id(1, 3);
    }
    const CellId loose = pool.intern("held by nothing");
    const std::uint64_t epoch = pool.epoch();
    // Two ids are held by nothing: "gone" lost its only table when `gone` left scope, and "held by
    // nothing" was never put in a table. "kept" stays because `kept` still holds it. The pool is
    // left with three texts: the empty text, the space and "kept".
    EXPECT_EQ(pool.releaseUnused(), 2u);
    EXPECT_NE(pool.epoch(), epoch);
    EXPECT_EQ(pool.size(), 3u);
    EXPECT_EQ(kept.id(0, 1), keptId);
    EXPECT_EQ(kept.cell(0, 1), "kept");
    EXPECT_EQ(pool.find("gone"), StringPool::kNone);
    EXPECT_EQ(pool.find("kept"), keptId);
    // Freed ids come back for new texts; nothing is freed twice.
    const CellId a = pool.intern("new a"), b = pool.intern("new b");
    EXPECT_TRUE((a == goneId || a == loose) && (b == goneId || b == loose) && a != b);
    EXPECT_EQ(pool.text(a), "new a");
    // "new a" and "new b" sit in no table either, so a second release frees exactly those two, and
    // a third release finds nothing to free.
    EXPECT_EQ(pool.releaseUnused(), 2u);
    EXPECT_EQ(pool.releaseUnused(), 0u);
    EXPECT_EQ(pool.epoch(), pool.epoch());
}

// Ids kept outside the tables (number texts, converted values) must not outlive a release
// that gave their ids to other texts.
TEST(StringPool, CachesByIdFollowARelease) {
    {
        StringPool::Fresh fresh;
        EXPECT_EQ(textOf(summary::numberId(1)), "1");  // "0" and "1" interned, held by nothing
        Table t(1, 5);
        t.setCell(0, 1, "x");
        StringPool::instance().releaseUnused();
        t.setCell(0, 2, "abc");  // takes the ids "0" and "1" had
        t.setCell(0, 3, "def");
        // numberId must still give the text "1", even though its earlier id now belongs to another
        // text.
        EXPECT_EQ(textOf(summary::numberId(1)), "1");
        EXPECT_EQ(textOf(summary::numberId(0)), "0");
    }
    {
        StringPool::Fresh fresh;
        Table t(1, 5);
        t.setCell(0, 1, "12");
        EXPECT_EQ(summary::cellNumber(t, 0, 1), 12);
        t.setCell(0, 1, "x");
        StringPool::instance().releaseUnused();
        t.setCell(0, 2, "2.5");  // takes the id "12" had
        // The new cell must read 2.5, not a value cached under the id that "12" once had.
        EXPECT_EQ(summary::cellNumber(t, 0, 2), 2.5);
    }
}
