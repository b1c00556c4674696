#include "app/common/ZJMemberStore.h"

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "app/common/ZJDatabase.h"
#include "app/common/ZJFileUtils.h"

ZJMemberData g_memberData;

const char* const kMemberDatabaseName = "plvo.db";
const char* const kMemberTableName = "userinfo";
const char* const kMemberTableCreateSql =
    "create table if not exists userinfo(id integer primary key autoincrement, uid text, uname text, utoken text)";

namespace
{

unsigned long s_loginSerial = 0;

// The database holds the member's token: its file is readable by this user
// only, whoever made it first. SQLite gives its journal the same rights.
bool prepareDatabaseFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
    {
        return false;
    }
    struct stat info;
    bool good = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (good && (info.st_mode & 07777) != 0600)
    {
        good = ::fchmod(fd, 0600) == 0;
    }
    ::close(fd);
    return good;
}

// The steps every store operation starts with: the folder, the file, the
// connection, the table, and the query for row 1. False when the database
// cannot be used at all (nothing is left open then).
bool openMemberStore()
{
    if (!ensureDataCacheDirectory())
    {
        return false;
    }
    const std::string path = getDataCachePath() + kMemberDatabaseName;
    if (!prepareDatabaseFile(path) || !openDatabase(path))
    {
        return false;
    }
    createTableIfAbsent(kMemberTableCreateSql, kMemberTableName);
    queryData("select id, uid, uname, utoken from userinfo where id = 1");
    return true;
}

} // namespace

unsigned long memberLoginSerial()
{
    return s_loginSerial;
}

void loadMemberData()
{
    ++s_loginSerial;
    if (!openMemberStore())
    {
        return;
    }
    if (!g_queryRows.empty() && g_queryRows[0].size() >= 4)
    {
        const std::vector<std::string>& row = g_queryRows[0];
        g_memberData.memberId = row[1];
        g_memberData.uname = row[2];
        g_memberData.token = row[3];
    }
    clearQueryResults();
    closeDatabase();
}

void saveMemberData()
{
    ++s_loginSerial;
    if (!openMemberStore())
    {
        return;
    }
    clearQueryResults();
    // One statement for both the first save and every later one, pinned to
    // id 1, so the member can never land in a second row.
    insertData("insert into userinfo (id, uid, uname, utoken) values(1, ?, ?, ?) "
               "on conflict(id) do update set uid = excluded.uid, uname = excluded.uname, "
               "utoken = excluded.utoken",
               {g_memberData.memberId, g_memberData.uname, g_memberData.token});
    closeDatabase();
}

void clearMemberData()
{
    ++s_loginSerial;
    if (openMemberStore())
    {
        if (!g_queryRows.empty())
        {
            updateData("update userinfo set uid = '', utoken = '' where id = 1");
        }
        clearQueryResults();
        closeDatabase();
    }
    g_memberData.memberId.clear();
    g_memberData.token.clear();
}
