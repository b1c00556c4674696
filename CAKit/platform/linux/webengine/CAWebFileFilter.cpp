#include "CAKit/platform/linux/webengine/CAWebFileFilter.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

#include <wpe/webkit.h>

namespace CAKit {

namespace {

// The compilation of one set of rules.
struct Compilation
{
    std::string identifier;
    // Null until compiled (and again after a failure: the next request
    // compiles again).
    WebKitUserContentFilter* filter = nullptr;
    bool compiling = false;
    std::vector<CAWebFileFilter::Ready> waiting;
};

// By the rules' text. Main thread only; kept for the process's life, as
// the filters are.
std::map<std::string, Compilation>& compilations()
{
    static std::map<std::string, Compilation> byRules;
    return byRules;
}

WebKitUserContentFilterStore* s_store = nullptr;
std::string s_storeFolder;
// The process that made the folder: a child forked from it that exits
// leaves it alone.
pid_t s_storeOwner = 0;
unsigned long s_identifiers = 0;

// At exit (registered after s_storeFolder was made: it runs before the
// string goes).
void removeStoreFolder()
{
    if (::getpid() == s_storeOwner)
    {
        std::error_code ignored;
        std::filesystem::remove_all(s_storeFolder, ignored);
    }
}

// The store, made in a new folder only this user can enter; null when no
// such folder can be made.
WebKitUserContentFilterStore* store()
{
    if (s_store != nullptr)
    {
        return s_store;
    }
    GError* error = nullptr;
    gchar* folder = g_dir_make_tmp("zj-web-filters-XXXXXX", &error);
    if (folder == nullptr)
    {
        g_message("web pages: no folder for the content filters: %s", error != nullptr ? error->message : "");
        g_clear_error(&error);
        return nullptr;
    }
    s_storeFolder = folder;
    s_storeOwner = ::getpid();
    g_free(folder);
    std::atexit(removeStoreFolder);
    s_store = webkit_user_content_filter_store_new(s_storeFolder.c_str());
    return s_store;
}

void finish(const std::string& rules, WebKitUserContentFilter* filter)
{
    Compilation& compilation = compilations()[rules];
    compilation.compiling = false;
    compilation.filter = filter;
    std::vector<CAWebFileFilter::Ready> waiting;
    waiting.swap(compilation.waiting);
    for (const CAWebFileFilter::Ready& ready : waiting)
    {
        ready(filter);
    }
}

void onSaved(GObject* source, GAsyncResult* result, gpointer data)
{
    std::unique_ptr<std::string> rules(static_cast<std::string*>(data));
    GError* error = nullptr;
    WebKitUserContentFilter* filter =
        webkit_user_content_filter_store_save_finish(WEBKIT_USER_CONTENT_FILTER_STORE(source), result, &error);
    if (filter == nullptr)
    {
        g_message("web pages: the content filter was not compiled: %s", error != nullptr ? error->message : "");
        g_clear_error(&error);
    }
    finish(*rules, filter);
}

gboolean onFailed(gpointer data)
{
    std::unique_ptr<std::string> rules(static_cast<std::string*>(data));
    finish(*rules, nullptr);
    return G_SOURCE_REMOVE;
}

// text as a JSON string.
std::string quoted(const std::string& text)
{
    std::string json = "\"";
    for (char c : text)
    {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
        {
            json += '\\';
            json += c;
        }
        else if (u < 0x20)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04x", u);
            json += escaped;
        }
        else
        {
            json += c;
        }
    }
    return json + "\"";
}

std::string rule(const std::string& trigger, const char* action)
{
    return "{\"trigger\":{" + trigger + "},\"action\":{\"type\":\"" + action + "\"}}";
}

} // namespace

void CAWebFileFilter::request(const std::vector<std::string>& folders, const Ready& ready)
{
    const std::string text = rules(folders);
    Compilation& compilation = compilations()[text];
    if (compilation.filter != nullptr)
    {
        ready(compilation.filter);
        return;
    }
    compilation.waiting.push_back(ready);
    if (compilation.compiling)
    {
        return;
    }
    compilation.compiling = true;
    WebKitUserContentFilterStore* filters = store();
    if (filters == nullptr)
    {
        g_idle_add(onFailed, new std::string(text));
        return;
    }
    if (compilation.identifier.empty())
    {
        compilation.identifier = "pages-" + std::to_string(++s_identifiers);
    }
    GBytes* source = g_bytes_new(text.data(), text.size());
    webkit_user_content_filter_store_save(filters, compilation.identifier.c_str(), source, nullptr, onSaved,
                                          new std::string(text));
    g_bytes_unref(source);
}

std::string CAWebFileFilter::rules(const std::vector<std::string>& folders)
{
    // Later rules win over earlier ones: no file, but the folders' own
    // files for their pages, and never an encoded slash. Letter case counts
    // in paths.
    std::string json = "[" + rule("\"url-filter\":\"^file:\"", "block");
    for (const std::string& folder : folders)
    {
        const std::string prefix = "^" + literal(folder);
        // The page's own address: a file right in the folder, with or
        // without a query or fragment.
        json += "," + rule("\"url-filter\":" + quoted(prefix) +
                               ",\"url-filter-is-case-sensitive\":true,\"if-top-url\":[" +
                               quoted(prefix + "[^/?#]*$") + "," + quoted(prefix + "[^/?#]*[?#]") +
                               "],\"top-url-filter-is-case-sensitive\":true",
                           "ignore-previous-rules");
    }
    json += "," + rule("\"url-filter\":\"^file:.*%2f\",\"url-filter-is-case-sensitive\":false", "block");
    return json + "]";
}

std::string CAWebFileFilter::literal(const std::string& text)
{
    std::string pattern;
    for (char c : text)
    {
        if (c != '\0' && std::strchr("\\^$.|?*+()[]{}", c) != nullptr)
        {
            pattern += '\\';
        }
        pattern += c;
    }
    return pattern;
}

std::string CAWebFileFilter::folderOf(const std::string& fileUrl)
{
    const std::string path = fileUrl.substr(0, fileUrl.find_first_of("?#"));
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace CAKit
