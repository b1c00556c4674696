#ifndef CAKIT_HTTP_CAHTTPRESPONSE_H
#define CAKIT_HTTP_CAHTTPRESPONSE_H

#include <string>
#include <vector>

#include "CAKit/basics/CAObject.h"

namespace CAKit {

class CAHttpRequest;

// The outcome of one CAHttpRequest, handed to the request's callback on the
// main thread. Succeeded means the transfer completed with HTTP status 200;
// the body and header bytes received are kept in every case.
class CAHttpResponse : public CAObject
{
public:
    // Retains the request for the response's life.
    explicit CAHttpResponse(CAHttpRequest* request);
    virtual ~CAHttpResponse();

    virtual CAHttpRequest* getHttpRequest() const;

    virtual void setSucceed(bool succeed);
    virtual bool isSucceed() const;

    // The body and the raw header lines as received.
    virtual std::vector<char>* getResponseData();
    virtual std::vector<char>* getResponseHeader();
    // The body as a string (a copy).
    std::string getResponseDataString() const;

    // The HTTP status; -1 when the transfer did not complete.
    virtual void setResponseCode(int code);
    virtual int getResponseCode() const;

    // The transfer ended before the body reached the length the server
    // announced (the connection closed early); what arrived is kept.
    virtual void setCutShort(bool cutShort);
    virtual bool isCutShort() const;

    // Why a transfer failed: libcurl's text, or the client's own.
    virtual void setErrorBuffer(const char* text);
    virtual const char* getErrorBuffer() const;

private:
    CAHttpRequest* m_pHttpRequest;
    bool m_bSucceed;
    std::vector<char> m_vResponseData;
    std::vector<char> m_vResponseHeader;
    int m_nResponseCode;
    bool m_bCutShort;
    std::string m_sErrorBuffer;
};

} // namespace CAKit

#endif
