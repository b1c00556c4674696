/*
 * Tests the member store and the SQLite layer beneath it, against plvo.db in the datacache folder
 * of the writable root. The store calls loadMemberData, saveMemberData and clearMemberData all act
 * on the global g_memberData. The MemberStore fixture wipes that folder and the in-memory member
 * around each test. After each one it checks that the global connection g_database has been closed
 * again. Its helpers read or change the table through a separate sqlite3 connection, so results
 * show what is on disk rather than what the store holds. The Database fixture opens the connection
 * directly to exercise the open, query, insert and update calls and their result globals.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "TestWritableDir.h"
#include "app/common/ZJDatabase.h"
#include "app/common/ZJMemberStore.h"

namespace fs = std::filesystem;

namespace
{

// Each test starts as a first launch: no data folder, an empty member.
class MemberStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetDataCache();
        g_memberData = ZJMemberData();
    }

    void TearDown() override
    {
        // Every store operation leaves the connection closed.
        EXPECT_EQ(g_database, nullptr);
        g_memberData = ZJMemberData();
        resetDataCache();
    }

    static std::string dataFolder() { return testWritableDir() + "datacache"; }
    static std::string databasePath() { return dataFolder() + "/plvo.db"; }

    // The three stored fields, in the order setMember takes them.
    static std::vector<std::string> idNameToken(const ZJMemberData& member)
    {
        return {member.memberId, member.uname, member.token};
    }

    static void setMember(const std::string& id, const std::string& name, const std::string& token)
    {
        g_memberData.memberId = id;
        g_memberData.uname = name;
        g_memberData.token = token;
    }

    // What a restart sees: an empty record filled from the database.
    static ZJMemberData reloaded()
    {
        g_memberData = ZJMemberData();
        loadMemberData();
        return g_memberData;
    }

    // Reads the table with a connection of its own.
    static std::vector<std::vector<std::string>> rows(const std::string& sql =
                                                          "select id, uid, uname, utoken from userinfo order by id")
    {
        std::vector<std::vector<std::string>> result;
        sqlite3* db = nullptr;
        // The read-only open reports a missing file as a failure instead of creating it.
        // sqlite3_close still runs because the open can hand back a handle even when it fails.
        if (sqlite3_open_v2(databasePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        {
            sqlite3_close(db);
            ADD_FAILURE() << "cannot open " << databasePath();
            return result;
        }
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK)
        {
            while (sqlite3_step(statement) == SQLITE_ROW)
            {
                std::vector<std::string> row;
                // Every column is read as text, and SQL NULL becomes the marker <null>, so tests
                // can tell it apart from an empty string.
                for (int i = 0; i < sqlite3_column_count(statement); ++i)
                {
                    const unsigned char* text = sqlite3_column_text(statement, i);
                    row.push_back(text == nullptr ? "<null>" : reinterpret_cast<const char*>(text));
                }
                result.push_back(row);
            }
        }
        else
        {
            ADD_FAILURE() << sqlite3_errmsg(db);
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return result;
    }

    static void run(const std::string& sql)
    {
        sqlite3* db = nullptr;
        // sqlite3_open creates the file if it is absent; tests call this only after loadMemberData
        // has made the table.
        ASSERT_EQ(sqlite3_open(databasePath().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    static unsigned modeOf(const std::string& file)
    {
        struct stat info;
        EXPECT_EQ(lstat(file.c_str(), &info), 0) << file;
        // lstat reports a link itself rather than its target; the mask keeps the permission and
        // special bits.
        return info.st_mode & 07777;
    }
};

TEST_F(MemberStore, FirstLaunchMakesTheTableAndStaysSignedOut)
{
    loadMemberData();
    EXPECT_TRUE(g_memberData.memberId.empty());
    EXPECT_TRUE(rows().empty());
    // The stored text starts with upper-case CREATE TABLE and has no if not exists clause; the
    // column list must still match the constant word for word.
    EXPECT_EQ(rows("select sql from sqlite_master where type = 'table' and name = 'userinfo'"),
              (std::vector<std::vector<std::string>>{
                  {"CREATE TABLE userinfo(id integer primary key autoincrement, uid text, uname text, utoken text)"}}));
    EXPECT_STREQ(kMemberTableCreateSql,
                 "create table if not exists userinfo(id integer primary key autoincrement, uid text, uname text, utoken text)");
}

TEST_F(MemberStore, SavedMemberComesBackAfterRestart)
{
    setMember("1024", "13812345678", "tok-abc");
    g_memberData.vir = "1.50";
    saveMemberData();
    // Id 1 comes from autoincrement on the first insert; the columns are id, uid, uname, utoken.
    EXPECT_EQ(rows(), (std::vector<std::vector<std::string>>{{"1", "1024", "13812345678", "tok-abc"}}));

    const ZJMemberData loaded = reloaded();
    EXPECT_EQ(idNameToken(loaded), (std::vector<std::string>{"1024", "13812345678", "tok-abc"}));
    EXPECT_TRUE(loaded.vir.empty());  // not stored
}

TEST_F(MemberStore, LaterSavesUpdateRowOne)
{
    setMember("1", "first", "t1");
    saveMemberData();
    setMember("2", "second", "t2");
    saveMemberData();
    setMember("3", "third", "t3");
    saveMemberData();
    // Three saves leave a single row with id 1 holding the last values, so every save after the
    // first updates rather than inserts.
    EXPECT_EQ(rows(), (std::vector<std::vector<std::string>>{{"1", "3", "third", "t3"}}));
    EXPECT_EQ(reloaded().memberId, "3");
}

TEST_F(MemberStore, SaveLandsOnRowOneWhateverElseTheTableHolds)
{
    loadMemberData();
    // A second row with id 2 is added behind the store's back; the save and the reload must still
    // use id 1.
    run("insert into userinfo (id, uid, uname, utoken) values (2, 'x', 'y', 'z')");
    setMember("77", "me", "tok");
    saveMemberData();
    EXPECT_EQ(rows("select id, uid from userinfo where id = 1"),
              (std::vector<std::vector<std::string>>{{"1", "77"}}));
    EXPECT_EQ(reloaded().memberId, "77");
}

TEST_F(MemberStore, QuotesAreStoredAsTyped)
{
    // Values full of quote marks, a semicolon and a comment marker must come back unchanged and
    // leave the table in place with one row.
    const std::string id = "1'); drop table userinfo; --";
    const std::string name = "O'Brien \"Bob\" ''";
    const std::string token = "a'b,'c\\d";
    setMember(id, name, token);
    saveMemberData();
    // Saved twice: the update path must bind as safely as the insert.
    saveMemberData();

    const ZJMemberData loaded = reloaded();
    EXPECT_EQ(idNameToken(loaded), (std::vector<std::string>{id, name, token}));
    EXPECT_EQ(rows().size(), 1u);
}

TEST_F(MemberStore, ClearSignsOutButKeepsTheAccountName)
{
    setMember("1024", "mom'name", "tok");
    saveMemberData();
    // Clear blanks id and token in memory and on disk but keeps uname, so the last account name
    // survives a sign-out.
    clearMemberData();
    EXPECT_EQ(idNameToken(g_memberData), (std::vector<std::string>{"", "mom'name", ""}));

    const ZJMemberData loaded = reloaded();
    EXPECT_EQ(idNameToken(loaded), (std::vector<std::string>{"", "mom'name", ""}));
    EXPECT_EQ(rows(), (std::vector<std::vector<std::string>>{{"1", "", "mom'name", ""}}));
}

TEST_F(MemberStore, ClearWithoutRowWritesNothing)
{
    setMember("5", "n", "t");
    // With nothing saved there is no row. Clear must still leave a file and table that rows() can
    // read, yet add no row for a member that was never saved.
    clearMemberData();
    EXPECT_TRUE(g_memberData.memberId.empty());
    EXPECT_TRUE(g_memberData.token.empty());
    EXPECT_TRUE(rows().empty());
}

TEST_F(MemberStore, NullColumnsLoadAsEmptyText)
{
    loadMemberData();
    // NULL in uname and utoken must load as empty strings rather than make the load fail.
    run("insert into userinfo (id, uid, uname, utoken) values (1, '9', NULL, NULL)");
    const ZJMemberData loaded = reloaded();
    EXPECT_EQ(idNameToken(loaded), (std::vector<std::string>{"9", "", ""}));
}

TEST_F(MemberStore, OnlyThisUserCanReadTheToken)
{
    // Start-up may have made the folder, and an older build the file, with
    // wider rights.
    fs::create_directories(dataFolder());
    // Wide rights are set first. The store must narrow the folder to 0700 and the file to 0600 on
    // save, and again on a fresh load after the reset.
    chmod(dataFolder().c_str(), 0777);
    { std::ofstream touch(databasePath()); }
    chmod(databasePath().c_str(), 0644);

    setMember("1", "n", "secret");
    saveMemberData();
    EXPECT_EQ(modeOf(dataFolder()), 0700u);
    EXPECT_EQ(modeOf(databasePath()), 0600u);
    EXPECT_EQ(reloaded().token, "secret");

    resetDataCache();
    loadMemberData();
    EXPECT_EQ(modeOf(dataFolder()), 0700u);
    EXPECT_EQ(modeOf(databasePath()), 0600u);
}

TEST_F(MemberStore, LinkedDataFolderIsUsedWithoutTouchingItsRights)
{
    // A data folder the user moved elsewhere and linked back: the store
    // uses it, and leaves the rights of that outside folder as they are.
    const std::string elsewhere = testWritableDir() + "moved-datacache";
    fs::create_directories(elsewhere);
    chmod(elsewhere.c_str(), 0755);
    // The data folder path itself becomes a symlink to the moved folder.
    fs::create_directory_symlink(elsewhere, dataFolder());

    setMember("12", "n", "secret");
    saveMemberData();
    // The linked folder keeps 0755, while the database inside it is still narrowed to 0600.
    EXPECT_EQ(modeOf(elsewhere), 0755u);
    EXPECT_EQ(modeOf(elsewhere + "/plvo.db"), 0600u);
    EXPECT_EQ(reloaded().memberId, "12");
    EXPECT_TRUE(fs::is_symlink(dataFolder()));
    fs::remove_all(elsewhere);
}

TEST_F(MemberStore, UnusableDatabaseLeavesTheMemberInMemory)
{
    // Junk contents that are not a database; for that case the test later checks that they survive
    // byte for byte.
    const std::string junk(4096, '\x5a');
    for (const bool folderInTheWay : {true, false})
    {
        SCOPED_TRACE(folderInTheWay ? "a folder where the file should be" : "a file that is not a database");
        resetDataCache();
        // In the folder case, databasePath itself is made a directory, so no database file can be
        // opened there.
        fs::create_directories(folderInTheWay ? databasePath() : dataFolder());
        if (!folderInTheWay)
        {
            std::ofstream out(databasePath(), std::ios::binary);
            out << junk;
        }
        setMember("8", "n", "t");
        loadMemberData();
        // A failed load must keep the member already set in memory rather than blank it.
        EXPECT_EQ(g_memberData.memberId, "8");
        saveMemberData();
        EXPECT_EQ(g_memberData.memberId, "8");
        clearMemberData();
        // Clear still blanks id and token in memory even though nothing could be written.
        EXPECT_EQ(idNameToken(g_memberData), (std::vector<std::string>{"", "n", ""}));
        EXPECT_EQ(g_database, nullptr);
        if (!folderInTheWay)
        {
            // Whatever the file holds is not ours to overwrite.
            std::ifstream in(databasePath(), std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), junk);
        }
    }
}

// Requests are told apart by the login they went under: every change of the
// login through the store moves the serial on, also when the database
// cannot be used (the member is then signed in or out for this run).
TEST_F(MemberStore, EveryChangeOfTheLoginMovesItsSerialOn)
{
    // Each step names one store call, so the loop can read the serial just before and after it.
    struct Step
    {
        const char* name;
        void (*run)();
    };
    const Step steps[] = {{"load", loadMemberData}, {"save", saveMemberData}, {"clear", clearMemberData}};
    for (const bool usable : {true, false})
    {
        SCOPED_TRACE(usable ? "a usable database" : "a folder where the file should be");
        resetDataCache();
        if (!usable)
        {
            fs::create_directories(databasePath());
        }
        setMember("8", "n", "t");
        for (const Step& step : steps)
        {
            SCOPED_TRACE(step.name);
            // Only growth is checked, not its size; load, save and clear run in that order on the
            // same member.
            const unsigned long before = memberLoginSerial();
            step.run();
            EXPECT_GT(memberLoginSerial(), before);
        }
    }
}

TEST_F(MemberStore, LinkedDatabaseFileIsRefused)
{
    // A link planted where the database goes is not followed.
    fs::create_directories(dataFolder());
    const std::string elsewhere = testWritableDir() + "elsewhere.db";
    { std::ofstream touch(elsewhere); }
    // The link sits at the database path inside a real data folder; any write through it would
    // give elsewhere.db a non-zero size.
    fs::create_symlink(elsewhere, databasePath());
    setMember("1", "n", "secret");
    saveMemberData();
    EXPECT_EQ(fs::file_size(elsewhere), 0u);
    fs::remove(elsewhere);
}

// The layer under the store.
class Database : public MemberStore
{
protected:
    void SetUp() override
    {
        MemberStore::SetUp();
        fs::create_directories(dataFolder());
        // The folder is made first because openDatabase fails when the folder is missing.
        ASSERT_TRUE(openDatabase(databasePath()));
    }

    void TearDown() override
    {
        // Clearing the results and closing the connection here lets the null check on g_database
        // in MemberStore::TearDown pass.
        clearQueryResults();
        closeDatabase();
        MemberStore::TearDown();
    }
};

TEST_F(Database, TableCheckAndCreate)
{
    EXPECT_FALSE(tableExists("userinfo"));
    // A name containing quotes must be matched literally, not turn into a test that every table
    // passes.
    EXPECT_FALSE(tableExists("x' or '1'='1"));
    createTableIfAbsent(kMemberTableCreateSql, kMemberTableName);
    EXPECT_TRUE(tableExists("userinfo"));
    // An existing table is left alone: a create that would fail is not run.
    createTableIfAbsent("create table userinfo(a)", "userinfo");
    EXPECT_EQ(g_databaseResult, SQLITE_OK);
}

TEST_F(Database, QueryKeepsNamesAndRows)
{
    createTableIfAbsent(kMemberTableCreateSql, kMemberTableName);
    // An empty result gives false yet still fills g_queryColumnNames from the statement.
    EXPECT_FALSE(queryData("select * from userinfo"));
    EXPECT_EQ(g_queryColumnNames, (std::vector<std::string>{"id", "uid", "uname", "utoken"}));
    EXPECT_TRUE(insertData("insert into userinfo (uid, uname, utoken) values (?, ?, ?)", {"a", "b", "c"}));
    // The literal NULL leaves two placeholders for two values; it reads back as empty text in
    // g_queryRows.
    EXPECT_TRUE(insertData("insert into userinfo (uid, uname, utoken) values (?, NULL, ?)", {"d", "e"}));
    EXPECT_TRUE(queryData("select * from userinfo where uid <> ? order by id", {"zzz"}));
    EXPECT_EQ(g_queryRows, (std::vector<std::vector<std::string>>{{"1", "a", "b", "c"}, {"2", "d", "", "e"}}));
    clearQueryResults();
    EXPECT_TRUE(g_queryColumnNames.empty());
    EXPECT_TRUE(g_queryRows.empty());
}

TEST_F(Database, RefusesWhatItCannotRunWhole)
{
    createTableIfAbsent(kMemberTableCreateSql, kMemberTableName);
    // A second statement is not run in part, and values must match the
    // parameters.
    EXPECT_FALSE(updateData("insert into userinfo (uid) values ('a'); drop table userinfo"));
    EXPECT_FALSE(insertData("insert into userinfo (uid) values (?)", {}));
    EXPECT_FALSE(insertData("insert into userinfo (uid) values (?)", {"a", "b"}));
    EXPECT_FALSE(insertData("not sql"));
    EXPECT_TRUE(tableExists("userinfo"));
    // Still false: none of the refused statements, including the first half of the two-statement
    // update, added a row.
    EXPECT_FALSE(queryData("select * from userinfo"));

    closeDatabase();
    EXPECT_EQ(g_database, nullptr);
    closeDatabase();  // twice is harmless

    // SQLite hands out a handle even when the open fails; it is closed (the
    // leak checker would see it otherwise) and not kept.
    EXPECT_FALSE(openDatabase(testWritableDir() + "missing/folder/x.db"));
    EXPECT_NE(g_databaseResult, SQLITE_OK);
    EXPECT_EQ(g_database, nullptr);
    // With g_database null, table checks and inserts return false.
    EXPECT_FALSE(tableExists("userinfo"));
    EXPECT_FALSE(insertData("insert into userinfo (uid) values ('a')"));
}

} // namespace
