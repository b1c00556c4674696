#pragma once

#include "app/model/ZJMemberData.h"

// The signed-in member survives restarts in the table "userinfo" of
// datacache/plvo.db under the writable path; only the row with id 1 is used.
// Each operation opens the database and closes it again, main thread only,
// and reports nothing: a database that cannot be used leaves the stored
// member as it was.

// The file name of the member database inside the data folder.
extern const char* const kMemberDatabaseName;
// The table and the statement that makes it.
extern const char* const kMemberTableName;
extern const char* const kMemberTableCreateSql;

// Reads the stored member id, account name and token into g_memberData;
// without a stored member g_memberData stays as it is.
void loadMemberData();

// Stores g_memberData's member id, account name and token in row 1.
void saveMemberData();

// Signs the member out: empties the member id and token in row 1 (when there
// is one) and in g_memberData. The account name stays, in both.
void clearMemberData();

// Which login g_memberData holds: a number that goes up with every change of
// it through the store (the stored member read, a sign-in saved, a sign-out),
// whether or not the database could be used. A request stamped with it when
// it went can be told from one of a login that is gone since, even when it
// carried no token.
unsigned long memberLoginSerial();
