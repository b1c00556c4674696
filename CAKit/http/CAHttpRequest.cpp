/*
 * Implements the request's setters and getters, each copying its input into a member so the
 * request owns its url, body, headers and form fields. Null C strings become empty and null data
 * clears the body. The one reference it holds is the callback target, retained in
 * setResponseCallback and released in the destructor.
 */
#include "CAKit/http/CAHttpRequest.h"

namespace CAKit {

CAHttpRequest::CAHttpRequest()
    : m_eRequestType(HttpRequestNone)
    , m_pTarget(nullptr)
    , m_pSelector(nullptr)
    , m_nClientIndex(0)
{
}

CAHttpRequest::~CAHttpRequest()
{
    // Drops the reference setResponseCallback took on the target.
    CC_SAFE_RELEASE_NULL(m_pTarget);
}

CAHttpRequest* CAHttpRequest::create()
{
    CAHttpRequest* request = new CAHttpRequest();
    // The caller gets no ownership; the pool releases the request unless something, such as
    // send(), retains it.
    request->autorelease();
    return request;
}

void CAHttpRequest::setRequestType(HttpRequestType type)
{
    m_eRequestType = type;
}

CAHttpRequest::HttpRequestType CAHttpRequest::getRequestType() const
{
    return m_eRequestType;
}

void CAHttpRequest::setUrl(const char* url)
{
    // A std::string cannot be built from null, so a null url becomes empty.
    m_sUrl = url ? url : "";
}

const char* CAHttpRequest::getUrl() const
{
    return m_sUrl.c_str();
}

void CAHttpRequest::setRequestData(const char* data, unsigned int length)
{
    if (data == nullptr)
    {
        // Null data empties the body whatever length says.
        m_vRequestData.clear();
        return;
    }
    // Copies all length bytes, zeros included: length 3 over "a\0b" stores three bytes.
    m_vRequestData.assign(data, data + length);
}

const char* CAHttpRequest::getRequestData() const
{
    return m_vRequestData.data();
}

unsigned int CAHttpRequest::getRequestDataSize() const
{
    return static_cast<unsigned int>(m_vRequestData.size());
}

void CAHttpRequest::setRequestTag(const char* tag)
{
    m_sTag = tag ? tag : "";
}

const char* CAHttpRequest::getRequestTag() const
{
    return m_sTag.c_str();
}

void CAHttpRequest::setResponseCallback(CAObject* target, HttpResponseSelector selector)
{
    if (target != m_pTarget)
    {
        // Retaining the new target before releasing the old keeps the swap sound; a null target
        // just drops the old one.
        CC_SAFE_RETAIN(target);
        CC_SAFE_RELEASE(m_pTarget);
        m_pTarget = target;
    }
    // The selector is replaced even when the target stays the same.
    m_pSelector = selector;
}

CAObject* CAHttpRequest::getTarget() const
{
    return m_pTarget;
}

HttpResponseSelector CAHttpRequest::getSelector() const
{
    return m_pSelector;
}

void CAHttpRequest::setHeaders(const std::vector<std::string>& headers)
{
    m_vHeaders = headers;
}

const std::vector<std::string>& CAHttpRequest::getHeaders() const
{
    return m_vHeaders;
}

void CAHttpRequest::setFileNameToPost(const std::string& path)
{
    m_sFileNameToPost = path;
}

const std::string& CAHttpRequest::getFileNameToPost() const
{
    return m_sFileNameToPost;
}

void CAHttpRequest::setFormFields(const std::vector<std::pair<std::string, std::string>>& fields)
{
    m_vFormFields = fields;
}

const std::vector<std::pair<std::string, std::string>>& CAHttpRequest::getFormFields() const
{
    return m_vFormFields;
}

void CAHttpRequest::setClientIndex(int index)
{
    m_nClientIndex = index;
}

int CAHttpRequest::getClientIndex() const
{
    return m_nClientIndex;
}

} // namespace CAKit
