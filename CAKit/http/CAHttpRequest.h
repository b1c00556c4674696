#ifndef CAKIT_HTTP_CAHTTPREQUEST_H
#define CAKIT_HTTP_CAHTTPREQUEST_H

#include <string>
#include <utility>
#include <vector>

#include "CAKit/basics/CAObject.h"

namespace CAKit {

class CAHttpClient;
class CAHttpResponse;

// The reply callback of a request: a member function of the target object
// taking the client that ran the request and its response. Write it as
// httpresponse_selector(MyScreen::onReply).
typedef void (CAObject::*HttpResponseSelector)(CAHttpClient* client, CAHttpResponse* response);

#define httpresponse_selector(_SELECTOR) static_cast<CAKit::HttpResponseSelector>(&_SELECTOR)

// One HTTP transfer to run on a CAHttpClient: url, method, body, header lines,
// an optional file to upload, and the object and member function to call back
// on the main thread. Main thread only.
class CAHttpRequest : public CAObject
{
public:
    enum HttpRequestType
    {
        HttpRequestGet = 0,
        HttpRequestPost,
        HttpRequestPostFile,  // multipart upload of a file plus form fields
        HttpRequestPut,
        HttpRequestDelete,
        HttpRequestNone       // the type of a new request; not sendable
    };

    CAHttpRequest();
    virtual ~CAHttpRequest();

    // An autoreleased request.
    static CAHttpRequest* create();

    virtual void setRequestType(HttpRequestType type);
    virtual HttpRequestType getRequestType() const;

    virtual void setUrl(const char* url);
    virtual const char* getUrl() const;

    // Copies exactly `length` bytes (which may include zeros).
    virtual void setRequestData(const char* data, unsigned int length);
    virtual const char* getRequestData() const;
    virtual unsigned int getRequestDataSize() const;

    // Free text for the caller; the client does not read it.
    virtual void setRequestTag(const char* tag);
    virtual const char* getRequestTag() const;

    // Stores the callback; the target is retained until the request is
    // destroyed (or another target is set).
    virtual void setResponseCallback(CAObject* target, HttpResponseSelector selector);
    virtual CAObject* getTarget() const;
    virtual HttpResponseSelector getSelector() const;

    // Complete header lines: "Name:value".
    virtual void setHeaders(const std::vector<std::string>& headers);
    virtual const std::vector<std::string>& getHeaders() const;

    // The file a file upload sends as the part "filepath".
    virtual void setFileNameToPost(const std::string& path);
    virtual const std::string& getFileNameToPost() const;

    // The text fields of a file upload as (name, value) pairs, sent in this
    // order after the file; names and values go out whole, whatever they
    // hold. When none are set, the fields are read from the request data
    // ("name=value" pieces between "&").
    virtual void setFormFields(const std::vector<std::pair<std::string, std::string>>& fields);
    virtual const std::vector<std::pair<std::string, std::string>>& getFormFields() const;

    // Set by CAHttpClient::send to the index of the client that runs it.
    virtual void setClientIndex(int index);
    virtual int getClientIndex() const;

private:
    HttpRequestType m_eRequestType;
    std::string m_sUrl;
    std::vector<char> m_vRequestData;
    std::string m_sTag;
    CAObject* m_pTarget;
    HttpResponseSelector m_pSelector;
    std::vector<std::string> m_vHeaders;
    std::string m_sFileNameToPost;
    std::vector<std::pair<std::string, std::string>> m_vFormFields;
    int m_nClientIndex;
};

} // namespace CAKit

#endif
