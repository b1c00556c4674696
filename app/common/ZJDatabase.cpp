/*
 * Keeps one process-wide SQLite connection behind free functions: open and close, a table check,
 * table creation, inserts and updates through a shared runner, and queries that copy every row as
 * text into global column-name and row vectors. Each statement is prepared alone, its values are
 * bound as text by position, and it is finalized before the call returns. Most calls record a
 * SQLite result code in g_databaseResult, so read it right after the call. Query results stay
 * until the next query or clearQueryResults.
 */
#include "app/common/ZJDatabase.h"

#include <cctype>

sqlite3* g_database = nullptr;
// The result code of the last call that set it; SQLITE_OK after a statement that ran to
// completion.
int g_databaseResult = SQLITE_OK;
std::string g_tableCheckSql;
std::vector<std::string> g_queryColumnNames;
std::vector<std::vector<std::string>> g_queryRows;

namespace
{

// True for null, empty or whitespace-only text, so trailing blanks after the single statement are
// accepted.
bool onlyBlanks(const char* text)
{
    for (; text != nullptr && *text != '\0'; ++text)
    {
        if (!std::isspace(static_cast<unsigned char>(*text)))
        {
            return false;
        }
    }
    return true;
}

// Prepares exactly one statement and binds the values to it. A text holding
// a second statement is refused rather than run in part.
sqlite3_stmt* prepare(const std::string& sql, const std::vector<std::string>& values)
{
    if (g_database == nullptr)
    {
        g_databaseResult = SQLITE_MISUSE;
        return nullptr;
    }
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    // The length includes the terminating NUL. tail points past the first statement, so "select 1;
    // select 2" leaves " select 2" and is refused below.
    g_databaseResult = sqlite3_prepare_v2(g_database, sql.c_str(), static_cast<int>(sql.size()) + 1,
                                          &statement, &tail);
    if (g_databaseResult != SQLITE_OK || statement == nullptr)
    {
        sqlite3_finalize(statement);
        return nullptr;
    }
    // The values must match the placeholders exactly: two '?' with one value is refused with
    // SQLITE_MISUSE instead of running with an unbound parameter.
    if (!onlyBlanks(tail) ||
        sqlite3_bind_parameter_count(statement) != static_cast<int>(values.size()))
    {
        sqlite3_finalize(statement);
        g_databaseResult = SQLITE_MISUSE;
        return nullptr;
    }
    for (size_t i = 0; i < values.size(); ++i)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes now. Passing the size keeps any embedded
        // NUL bytes.
        g_databaseResult = sqlite3_bind_text(statement, static_cast<int>(i) + 1, values[i].data(),
                                             static_cast<int>(values[i].size()), SQLITE_TRANSIENT);
        if (g_databaseResult != SQLITE_OK)
        {
            sqlite3_finalize(statement);
            return nullptr;
        }
    }
    return statement;
}

std::string columnText(sqlite3_stmt* statement, int column)
{
    // A NULL column comes back as an empty string, the same as empty text.
    const unsigned char* text = sqlite3_column_text(statement, column);
    if (text == nullptr)
    {
        return std::string();
    }
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

bool execute(const std::string& sql, const std::vector<std::string>& values)
{
    sqlite3_stmt* statement = prepare(sql, values);
    if (statement == nullptr)
    {
        return false;
    }
    // Any rows are stepped over and discarded. Only SQLITE_DONE counts as success and is recorded
    // as SQLITE_OK.
    int result = sqlite3_step(statement);
    while (result == SQLITE_ROW)
    {
        result = sqlite3_step(statement);
    }
    sqlite3_finalize(statement);
    g_databaseResult = result == SQLITE_DONE ? SQLITE_OK : result;
    return result == SQLITE_DONE;
}

} // namespace

bool openDatabase(const std::string& path)
{
    // Any earlier connection is closed first, so at most one handle is open.
    closeDatabase();
    sqlite3* handle = nullptr;
    g_databaseResult = sqlite3_open_v2(path.c_str(), &handle,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (g_databaseResult != SQLITE_OK)
    {
        // SQLite hands out a handle even when the open fails; it must still
        // be closed.
        sqlite3_close(handle);
        return false;
    }
    g_database = handle;
    return true;
}

bool tableExists(const std::string& name)
{
    if (g_database == nullptr)
    {
        return false;
    }
    // The table name is bound as a value, not spliced into the SQL.
    g_tableCheckSql = "select count(type) from sqlite_master where type='table' and name = ?";
    sqlite3_stmt* statement = prepare(g_tableCheckSql, {name});
    if (statement == nullptr)
    {
        return false;
    }
    bool exists = false;
    g_databaseResult = sqlite3_step(statement);
    if (g_databaseResult == SQLITE_ROW)
    {
        exists = sqlite3_column_int64(statement, 0) != 0;
        g_databaseResult = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    return exists;
}

void createTableIfAbsent(const std::string& createSql, const std::string& name)
{
    if (g_database == nullptr)
    {
        return;
    }
    if (!tableExists(name))
    {
        // The outcome is not returned. Callers read g_databaseResult instead.
        execute(createSql, {});
    }
}

bool insertData(const std::string& sql, const std::vector<std::string>& values)
{
    return execute(sql, values);
}

bool updateData(const std::string& sql, const std::vector<std::string>& values)
{
    return execute(sql, values);
}

bool queryData(const std::string& sql, const std::vector<std::string>& values)
{
    // Earlier results are cleared even when this query then fails to prepare.
    clearQueryResults();
    sqlite3_stmt* statement = prepare(sql, values);
    if (statement == nullptr)
    {
        return false;
    }
    const int columns = sqlite3_column_count(statement);
    for (int i = 0; i < columns; ++i)
    {
        const char* name = sqlite3_column_name(statement, i);
        g_queryColumnNames.push_back(name != nullptr ? name : "");
    }
    int result = sqlite3_step(statement);
    while (result == SQLITE_ROW)
    {
        std::vector<std::string> row;
        row.reserve(static_cast<size_t>(columns));
        for (int i = 0; i < columns; ++i)
        {
            row.push_back(columnText(statement, i));
        }
        g_queryRows.push_back(std::move(row));
        result = sqlite3_step(statement);
    }
    sqlite3_finalize(statement);
    // True only when at least one row was collected; an empty result and a failed prepare both
    // give false.
    return !g_queryRows.empty();
}

void clearQueryResults()
{
    g_queryColumnNames.clear();
    g_queryRows.clear();
}

void closeDatabase()
{
    if (g_database != nullptr)
    {
        sqlite3_close(g_database);
        g_database = nullptr;
    }
}
