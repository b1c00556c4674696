#ifndef CAKIT_HTTP_CAHTTPRESPONSE_H
#define CAKIT_HTTP_CAHTTPRESPONSE_H

#include <string>
#include <vector>

#include "CAKit/basics/CAObject.h"

namespace CAKit {

class CAHttpRequest;

// The outcome of one CAHttpRequest, handed to the request's callback on the
// main thread. Succeeded means the transfer completed with HTTP status 200;
// the body and header bytes received are kept in every case. How the
// transfer ended says what the server may have seen of the request.
class CAHttpResponse : public CAObject
{
public:
    enum Ending
    {
        // Nothing of the request was sent: no connection came up (refused,
        // no such host, no network, the connect time limit, a failed TLS
        // handshake) or the request was refused before any connection.
        EndedUnsent = 0,
        // The server answered: its status (any: 200, 409, 500, ...) and its
        // whole body.
        EndedAnswered,
        // The transfer broke off once the request may have been sent: the
        // time limit, the connection reset or closed before the answer was
        // whole, a body past the size limit. The server may have acted on it.
        EndedLost,
    };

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

    // How the transfer ended (EndedLost until set).
    virtual void setEnding(Ending ending);
    virtual Ending getEnding() const;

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
    Ending m_eEnding;
    std::string m_sErrorBuffer;
};

} // namespace CAKit

#endif
