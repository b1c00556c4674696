#pragma once

#include <sqlite3.h>
#include <string>
#include <vector>

// A thin layer over SQLite for the member store: one connection at a time,
// state in globals, main thread only. Every statement is prepared and run
// with its values bound, so no value ever becomes part of the SQL text.

// The open connection, or null.
extern sqlite3* g_database;
// SQLite's result code of the last open, check, create, insert or update.
extern int g_databaseResult;
// The statement of the last table check.
extern std::string g_tableCheckSql;
// Column names and value rows of the last query (a NULL value is "").
extern std::vector<std::string> g_queryColumnNames;
extern std::vector<std::vector<std::string>> g_queryRows;

// Opens (creating when missing) the database file into g_database. A failed
// open leaves no connection behind. Closes a connection still open first.
bool openDatabase(const std::string& path);

// Whether the open database holds a table of that name.
bool tableExists(const std::string& name);

// Runs the create statement when the table does not exist yet.
void createTableIfAbsent(const std::string& createSql, const std::string& name);

// Runs one statement with the values bound to its "?" parameters, in order.
// False when it cannot be prepared or does not run to the end.
bool insertData(const std::string& sql, const std::vector<std::string>& values = {});
bool updateData(const std::string& sql, const std::vector<std::string>& values = {});

// Runs one query and keeps its column names and rows; true when at least
// one row came.
bool queryData(const std::string& sql, const std::vector<std::string>& values = {});

// Empties g_queryColumnNames and g_queryRows.
void clearQueryResults();

// Closes the connection and forgets it; nothing when none is open.
void closeDatabase();
