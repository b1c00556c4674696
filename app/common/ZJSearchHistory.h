#pragma once

#include <string>
#include <vector>

// The words the shopper has searched for, most recent first; the search page
// decides what goes in. Main thread only.
extern std::vector<std::string> g_searchHistoryWords;

// The hot search words of the home page's last good hot-word reply.
extern std::vector<std::string> g_hotSearchWords;

// The history file: datacache/searchcache under the writable path.
std::string getSearchHistoryPath();

// Appends the words stored in the history file to g_searchHistoryWords. A
// missing or damaged file adds nothing; entries that are not texts are
// skipped.
void loadSearchHistory();

// Replaces the history file by {"historywords": [the words, in order]},
// making the data folder when it is missing.
void saveSearchHistory();
