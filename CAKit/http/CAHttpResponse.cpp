/*
 * Holds the outcome of one HTTP request: the request it answers, kept retained until the response
 * is destroyed, plus success and cut-short flags, status, ending, body and header bytes and an
 * error text. Each of these is set and read through plain accessors.
 */
#include "CAKit/http/CAHttpResponse.h"

#include "CAKit/http/CAHttpRequest.h"

namespace CAKit {

CAHttpResponse::CAHttpResponse(CAHttpRequest* request)
    : m_pHttpRequest(request)
    , m_bSucceed(false)
    , m_nResponseCode(0)
    , m_bCutShort(false)
    , m_eEnding(EndedLost)
{
    // Paired with the release in the destructor, so the request outlives every use of
    // getHttpRequest.
    CC_SAFE_RETAIN(m_pHttpRequest);
}

CAHttpResponse::~CAHttpResponse()
{
    CC_SAFE_RELEASE_NULL(m_pHttpRequest);
}

CAHttpRequest* CAHttpResponse::getHttpRequest() const
{
    return m_pHttpRequest;
}

void CAHttpResponse::setSucceed(bool succeed)
{
    m_bSucceed = succeed;
}

bool CAHttpResponse::isSucceed() const
{
    return m_bSucceed;
}

std::vector<char>* CAHttpResponse::getResponseData()
{
    // Returns a pointer to the stored vector, not a copy, so the transfer code can append received
    // bytes in place.
    return &m_vResponseData;
}

std::vector<char>* CAHttpResponse::getResponseHeader()
{
    return &m_vResponseHeader;
}

std::string CAHttpResponse::getResponseDataString() const
{
    return std::string(m_vResponseData.begin(), m_vResponseData.end());
}

void CAHttpResponse::setResponseCode(int code)
{
    m_nResponseCode = code;
}

int CAHttpResponse::getResponseCode() const
{
    return m_nResponseCode;
}

void CAHttpResponse::setCutShort(bool cutShort)
{
    m_bCutShort = cutShort;
}

bool CAHttpResponse::isCutShort() const
{
    return m_bCutShort;
}

void CAHttpResponse::setEnding(Ending ending)
{
    m_eEnding = ending;
}

CAHttpResponse::Ending CAHttpResponse::getEnding() const
{
    return m_eEnding;
}

void CAHttpResponse::setErrorBuffer(const char* text)
{
    // A null text is stored as empty, so getErrorBuffer always returns a valid string. That
    // pointer lasts until the next set or the response's destruction.
    m_sErrorBuffer = text ? text : "";
}

const char* CAHttpResponse::getErrorBuffer() const
{
    return m_sErrorBuffer.c_str();
}

} // namespace CAKit
