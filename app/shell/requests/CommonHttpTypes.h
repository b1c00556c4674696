#pragma once

#include <map>
#include <string>

#include "CAKit/basics/CAObject.h"
#include "CAKit/http/CAHttpRequest.h"

namespace CAKit {
class CAImage;
}

// Parameters of a server call, name to value. The map's order (names
// ascending byte by byte) is the order on the wire.
typedef std::map<std::string, std::string> CommonHttpParams;

// The reply callback of a data request: a member function of the caller
// taking the status (0 a body of the shop's to read, 4 an empty body, 1 a
// failure; CommonHttpManager.h tells which answer is which) and the body
// text (null on a failure). Write it as commonhttpdata_selector(MyScreen::onReply).
typedef void (CAKit::CAObject::*CommonHttpDataCallback)(int* status, const char* body);

// The callback of a remote picture: the image (never null) and its URL.
typedef void (CAKit::CAObject::*CommonHttpImageCallback)(CAKit::CAImage* image, const char* url);

#define commonhttpdata_selector(_SELECTOR) static_cast<CommonHttpDataCallback>(&_SELECTOR)
#define commonhttpimage_selector(_SELECTOR) static_cast<CommonHttpImageCallback>(&_SELECTOR)

// What a data request asks for: its method, the URL as the caller passed it
// (without the query a GET adds), its parameters and, for an upload, the
// file. Two requests asking the same (all four equal) are the same request:
// the request manager refuses a send of one the same target has out, and
// the screen kit tells by it which request a reply answers. Beside what it
// asks, what its sender stamped on it, which the comparison leaves out: the
// member's login it went under (the screen kit's sender notes the member
// store's login serial; 0 when nobody stamped it) and the sender's own
// number for this one send (0 for none), which tells two sends of the same
// request apart.
struct CommonHttpRequestInfo
{
    CAKit::CAHttpRequest::HttpRequestType type = CAKit::CAHttpRequest::HttpRequestNone;
    std::string url;
    CommonHttpParams params;
    std::string filePath;
    unsigned long login = 0;
    unsigned long sequence = 0;

    // A request of type to url with params (and, for an upload, the file).
    static CommonHttpRequestInfo of(CAKit::CAHttpRequest::HttpRequestType type, const std::string& url,
                                    const CommonHttpParams& params, const std::string& filePath = std::string())
    {
        CommonHttpRequestInfo request;
        request.type = type;
        request.url = url;
        request.params = params;
        request.filePath = filePath;
        return request;
    }

    bool operator==(const CommonHttpRequestInfo& other) const
    {
        return type == other.type && url == other.url && params == other.params && filePath == other.filePath;
    }
    bool operator!=(const CommonHttpRequestInfo& other) const { return !(*this == other); }
};
