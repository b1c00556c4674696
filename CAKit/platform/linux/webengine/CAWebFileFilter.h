#ifndef CAKIT_PLATFORM_LINUX_WEBENGINE_CAWEBFILEFILTER_H
#define CAKIT_PLATFORM_LINUX_WEBENGINE_CAWEBFILEFILTER_H

#include <functional>
#include <string>
#include <vector>

typedef struct _WebKitUserContentFilter WebKitUserContentFilter;

namespace CAKit {

// The content filter of a page (WebKit's content-blocker rules), for the
// files it may read. The engine lets a file page load any file; these rules
// let a page whose document is a file right in one of its folders load the
// files of that folder and below it, and nothing else of file: (a page of
// any other address, an http page above all, loads no file at all). A file
// address with an encoded slash is refused everywhere: the loader decodes
// it into a step out of the folder. Other schemes pass as before.
//
// A folder is a file: URL ending in '/', written as the engine writes it
// (percent-encoded), so that its text is a prefix of every address in it.
//
// The rules of each set of folders are compiled once per process, in the
// background, into a store in a private temporary folder that is removed
// when the process exits.
//
// Main thread only.
class CAWebFileFilter
{
public:
    // The compiled filter; null when it could not be made.
    typedef std::function<void(WebKitUserContentFilter* filter)> Ready;

    // Hands over the filter for these folders: at once when it is compiled
    // already, otherwise once compiled (later askers wait for the same
    // compilation), from the engine's main loop. A failure is always told
    // from the loop, never before this returns. The filter lives as long as
    // the process.
    static void request(const std::vector<std::string>& folders, const Ready& ready);

    // The rules (content-blocker JSON) for these folders.
    static std::string rules(const std::vector<std::string>& folders);
    // text matched literally by a rule's regular expression.
    static std::string literal(const std::string& text);
    // The folder of a file URL: up to its last '/' before any query or
    // fragment.
    static std::string folderOf(const std::string& fileUrl);
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_WEBENGINE_CAWEBFILEFILTER_H
