/*
 * Keeps the search history words in a JSON file in the data folder, as an object whose
 * "historywords" member is an array of strings. loadSearchHistory appends what the file holds to
 * g_searchHistoryWords, and saveSearchHistory writes the whole list back; both swallow every
 * failure. g_hotSearchWords is defined here but neither function uses it.
 */
#include "app/common/ZJSearchHistory.h"

#include <exception>
#include <json/json.h>
#include <memory>

#include "app/common/ZJFileUtils.h"

std::vector<std::string> g_searchHistoryWords;
std::vector<std::string> g_hotSearchWords;

namespace
{

const char* const kHistoryFileName = "searchcache";
const char* const kHistoryKey = "historywords";

} // namespace

std::string getSearchHistoryPath()
{
    return getDataCachePath() + kHistoryFileName;
}

void loadSearchHistory()
{
    const std::string text = readFile(getSearchHistoryPath());
    if (text.empty())
    {
        return;
    }
    // The file may have been damaged in any way: the parser and the value
    // tree can both throw, and nothing may escape to start-up.
    try
    {
        Json::CharReaderBuilder builder;
        builder["collectComments"] = false;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        Json::Value root;
        std::string errors;
        if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors))
        {
            return;
        }
        if (!root.isObject())
        {
            return;
        }
        // root is not const, so a missing member is added as null by operator[] and then rejected
        // by isArray.
        const Json::Value& words = root[kHistoryKey];
        if (!words.isArray())
        {
            return;
        }
        // Words are gathered in a local list first, so an exception midway leaves the global list
        // unchanged; items that are not strings are skipped. Loading appends, so a second call
        // adds the same words again.
        std::vector<std::string> loaded;
        loaded.reserve(words.size());
        for (Json::ArrayIndex i = 0; i < words.size(); ++i)
        {
            if (words[i].isString())
            {
                loaded.push_back(words[i].asString());
            }
        }
        g_searchHistoryWords.insert(g_searchHistoryWords.end(), loaded.begin(), loaded.end());
    }
    catch (const std::exception&)
    {
        // A file we cannot read is a file without history.
    }
}

void saveSearchHistory()
{
    std::string text;
    try
    {
        // The text is built before the folder is touched, so a failure while serializing leaves
        // both the folder and the file as they were.
        Json::Value words(Json::arrayValue);
        for (const std::string& word : g_searchHistoryWords)
        {
            words.append(Json::Value(word));
        }
        Json::Value root(Json::objectValue);
        root[kHistoryKey] = words;
        Json::StreamWriterBuilder builder;
        builder["indentation"] = "   ";
        builder["emitUTF8"] = true;
        text = Json::writeString(builder, root);
        text += '\n';
    }
    catch (const std::exception&)
    {
        return;
    }
    // writeFile does nothing when the folder is missing, so the folder is made, or checked, first.
    if (!ensureDataCacheDirectory())
    {
        return;
    }
    writeFile(getSearchHistoryPath(), text);
}
