/*
 * Checks how a store's row calls keep a table and its optional cache in step, using `chips` rows
 * with known ids. Rows are laid down in the file first, then a store with or without caching
 * starts on it, and its add, read, update and delete calls are compared with the database read
 * over a second connection. Cached records are shared pointers, so many checks compare identity
 * and not just values. An id of 0 stands for a record that has none yet.
 */
#include <gtest/gtest.h>

#include "data/MetricsTypes.h"
#include "tests/data/StoreHarness.h"

namespace sql = platform::sql;
using MetricsTypes::chips;
using MetricsTypes::SavedGames;

namespace {

// With the default id of 0, or 0 passed in, the record counts as new: adding assigns an id, while
// updating and deleting refuse it.
std::shared_ptr<chips> Chip(std::int32_t id, std::int32_t dictId = 0) {
    auto c = std::make_shared<chips>();
    c->id = id;
    c->dict_chip_id = dictId;
    return c;
}

std::vector<std::int32_t> Ids(const std::vector<std::shared_ptr<chips>>& rows) {
    std::vector<std::int32_t> ids;
    for (const auto& r : rows)
        ids.push_back(r->id);
    return ids;
}

// A metrics store whose `chips` table holds `ids` before the store starts.
std::unique_ptr<StoreRun> StartWithChips(const std::filesystem::path& file,
                                         const std::vector<std::int32_t>& ids, bool caching) {
    {
        // Lay the file out first, then put the rows in behind the store's back.
        auto first = StartStore([&](DataManager& s) {
            // The first store exists to create the tables and is gone before the second one opens
            // the file.
            s.dataTypesNamespace = "MetricsTypes";
            s.databaseFile = file;
        });
        // `dict_chip_id` is ten times the id, so a test can tell a row as stored, such as 2 with
        // 20, from one that was changed.
        for (std::int32_t id : ids)
            first->store->connection->Insert(*Chip(id, id * 10));
    }
    return StartStore([&](DataManager& s) {
        s.dataTypesNamespace = "MetricsTypes";
        s.enableDataCaching = caching;
        s.databaseFile = file;
    });
}

// Goes past the store and its cache, straight to the file.
std::vector<std::int32_t> StoredIds(const std::filesystem::path& file) {
    sql::Connection db(file, sql::OpenMode::ReadOnly);
    std::vector<std::int32_t> ids;
    for (const auto& c : db.Query<chips>("SELECT * FROM chips ORDER BY id"))
        ids.push_back(c.id);
    return ids;
}

TEST(DataManagerTables, NewRowsGetOneMoreThanTheLargestId) {
    struct Case {
        std::vector<std::int32_t> existing;
        std::vector<std::int32_t> added;  // 0: let the store choose
        std::vector<std::int32_t> given;
        std::int32_t returned;
    };
    // The store starts from the largest existing id and counts up for each 0; a given id is kept
    // and does not move the count. With 2 in the table, {0, 7, 0} becomes 3, 7, 4. The return
    // value is where the count ended: 4 there, and 3 when 10 is added to {1, 3}, since no id was
    // chosen.
    const std::vector<Case> cases = {
        {{}, {0}, {1}, 1},        {{1, 2, 5}, {0}, {6}, 6},       {{1, 3}, {10}, {10}, 3},
        {{4}, {0, 0}, {5, 6}, 6}, {{2}, {0, 7, 0}, {3, 7, 4}, 4},
    };
    for (bool caching : {true, false}) {
        for (const Case& c : cases) {
            TempDir dir;
            auto run = StartWithChips(dir / "m.bytes", c.existing, caching);
            std::vector<std::shared_ptr<chips>> rows;
            for (std::int32_t id : c.added)
                rows.push_back(Chip(id));
            const std::int32_t returned =
                rows.size() == 1 ? run->store->AddRowData(rows[0]) : run->store->AddTableData(rows);
            EXPECT_EQ(returned, c.returned);
            // The chosen ids are written into the caller's own records.
            EXPECT_EQ(Ids(rows), c.given);
            std::vector<std::int32_t> all = c.existing;
            all.insert(all.end(), c.given.begin(), c.given.end());
            // Stored ids are read in id order, while given ones may come as 3, 7, 4.
            std::sort(all.begin(), all.end());
            EXPECT_EQ(StoredIds(dir / "m.bytes"), all);
            if (caching) {
                // The caller's own objects are now the cached records, at the end.
                const auto cached = run->store->GetTableData<chips>();
                // Must stop the test on a mismatch, as the loop indexes by this size.
                ASSERT_EQ(cached.size(), all.size());
                for (std::size_t i = 0; i < rows.size(); ++i) {
                    EXPECT_EQ(cached[c.existing.size() + i], rows[i]);
                }
            }
        }
    }
}

TEST(DataManagerTables, CachedReadsHandOutTheCachedRecords) {
    TempDir dir;
    const auto file = dir / "m.bytes";
    auto run = StartWithChips(file, {1, 2, 3}, true);
    DataManager& store = *run->store;

    auto two = store.GetRowData<chips>(2);
    // Equal pointers: reading one row and reading the table give the same object, not copies.
    EXPECT_EQ(store.GetTableData<chips>()[1], two);
    EXPECT_EQ(store.Find<chips>([](const chips& c) { return c.dict_chip_id == 20; }), two);
    EXPECT_EQ(Ids(store.FindAll<chips>([](const chips& c) { return c.id != 2; })),
              (std::vector<std::int32_t>{1, 3}));
    std::int32_t index = -1;
    EXPECT_EQ(store.GetRowFromCache<chips>(3, index)->id, 3);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(store.GetRowFromCache<chips>(9, index), nullptr);
    // A miss sets the index to 0, which is also the first row's position, so callers have to test
    // the pointer.
    EXPECT_EQ(index, 0);

    // Changed without UpdateRowData: the cache shows it, the database does not.
    two->dict_chip_id = 99;
    EXPECT_EQ(store.GetRowData<chips>(2)->dict_chip_id, 99);
    // The new store starts before the assignment drops the old one. `store` still refers to the
    // old one and must not be used from here on.
    run = StartStore([&](DataManager& s) {
        s.dataTypesNamespace = "MetricsTypes";
        s.enableDataCaching = true;
        s.databaseFile = file;
    });
    EXPECT_EQ(run->store->GetRowData<chips>(2)->dict_chip_id, 20);

    // A reset while the cache is there rebuilds it from the cached records, in their order: an
    // unsaved change stays and the database is not read again.
    auto reread = run->store->GetRowData<chips>(2);
    reread->dict_chip_id = 77;
    const auto before = run->store->GetTableData<chips>();
    run->store->ResetDataTableCache<chips>();
    // The lists hold pointers, so equality means the same objects in the same order.
    EXPECT_EQ(run->store->GetTableData<chips>(), before);
    EXPECT_EQ(run->store->GetRowData<chips>(2)->dict_chip_id, 77);
}

TEST(DataManagerTables, UpdatesReplaceCachedRecordsInPlace) {
    TempDir dir;
    const auto file = dir / "m.bytes";
    auto run = StartWithChips(file, {1, 2, 3}, true);
    DataManager& store = *run->store;

    auto replacement = Chip(2, 55);
    store.UpdateRowData(replacement);
    // The caller's object takes over the old record's position, so the order of the rows does not
    // change.
    EXPECT_EQ(store.GetTableData<chips>()[1], replacement);

    // In the table but not in the cache: back at the front.
    store.DeleteRowFromCache<chips>(3);
    auto three = Chip(3, 33);
    store.UpdateRowData(three);
    EXPECT_EQ(Ids(store.GetTableData<chips>()), (std::vector<std::int32_t>{3, 1, 2}));
    EXPECT_EQ(store.GetTableData<chips>()[0], three);

    // In neither: nothing to update, and the cache does not invent the row.
    store.UpdateRowData(Chip(8, 1));
    EXPECT_EQ(Ids(store.GetTableData<chips>()), (std::vector<std::int32_t>{3, 1, 2}));

    // A list stops at the first record without an id; the ones before it stay written.
    try {
        // Chip 1 is written, the record with id 0 throws, and chip 3 is not reached. It keeps the
        // 33 from the earlier update, as the query below shows.
        store.UpdateTableData<chips>({Chip(1, 11), Chip(0, 1), Chip(3, 1)});
        FAIL();
    } catch (const DataManagerException& e) {
        EXPECT_EQ(std::string(e.what()), "Row data must have ID for updating");
    }
    sql::Connection db(file, sql::OpenMode::ReadOnly);
    EXPECT_EQ(db.QueryValue("SELECT group_concat(dict_chip_id) FROM chips ORDER BY id"),
              sql::Value{std::string("11,55,33")});
}

TEST(DataManagerTables, DeletesRemoveRowsFromTableAndCache) {
    TempDir dir;
    const auto file = dir / "m.bytes";
    auto run = StartWithChips(file, {1, 2, 3, 4, 5}, true);
    DataManager& store = *run->store;

    store.DeleteRowData(*store.GetRowData<chips>(1));
    store.DeleteRowData<chips>(2);
    // In a list of ids, 0 and the unknown 42 are passed over without an error, unlike the single
    // delete of id 0 below, which throws.
    store.DeleteTableData<chips>(std::vector<std::int32_t>{0, 3, 42});
    EXPECT_EQ(StoredIds(file), (std::vector<std::int32_t>{4, 5}));
    EXPECT_EQ(Ids(store.GetTableData<chips>()), (std::vector<std::int32_t>{4, 5}));

    const std::vector<std::function<void()>> refused = {
        [&] { store.DeleteRowData(chips{}); },
        [&] { store.DeleteRowData<chips>(0); },
        [&] {
            // Chip 4 is deleted before the record without an id stops the list, so 5 stays.
            store.DeleteTableData<chips>({Chip(4), Chip(0), Chip(5)});
        },
    };
    for (const auto& call : refused) {
        try {
            call();
            ADD_FAILURE();
        } catch (const DataManagerException& e) {
            EXPECT_EQ(std::string(e.what()), "Row data must have ID for deleting");
        }
    }
    EXPECT_EQ(StoredIds(file), (std::vector<std::int32_t>{5}));  // 4 went before the stop
}

TEST(DataManagerTables, MissingRowsReportWhereTheyWereLookedFor) {
    for (bool caching : {true, false}) {
        TempDir dir;
        auto run = StartWithChips(dir / "m.bytes", {1}, caching);
        try {
            run->store->GetRowData<chips>(7);
            FAIL();
        } catch (const DataManagerException& e) {
            EXPECT_EQ(std::string(e.what()), "No row with ID 7");
            // The exception carries the id when the database was searched; a miss in the cache
            // leaves it at 0, though the message is the same.
            EXPECT_EQ(e.rowID, caching ? 0 : 7);
        }
        // Starts as the opposite of the expected answer, so the call must really set it.
        bool exists = true;
        EXPECT_EQ(run->store->GetRowData<chips>(7, exists), nullptr);
        EXPECT_FALSE(exists);
        EXPECT_EQ(run->store->GetRowData<chips>(1, exists)->dict_chip_id, 10);
        EXPECT_TRUE(exists);
        EXPECT_EQ(run->store->GetLastID<chips>(), 1);
        // An empty table gives 0, which is why the first row added to one gets id 1.
        EXPECT_EQ(run->store->GetLastID<SavedGames>(), 0);
    }
}

}  // namespace
