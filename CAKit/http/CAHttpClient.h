#ifndef CAKIT_HTTP_CAHTTPCLIENT_H
#define CAKIT_HTTP_CAHTTPCLIENT_H

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "CAKit/basics/CAObject.h"
#include "CAKit/http/CAHttpRequest.h"
#include "CAKit/http/CAHttpResponse.h"

namespace CAKit {

// Runs HTTP transfers off the main thread and hands the results back on it.
//
// There are up to 16 clients, addressed by index 0 to 15. Each owns one
// worker thread that performs its requests one after another with libcurl.
// Finished transfers queue up and are delivered on the main thread by a
// scheduler callback, at most one response per frame, in the order the
// transfers finished. A response succeeds only with HTTP status 200; each
// says how its transfer ended (CAHttpResponse::Ending): nothing of the
// request sent, answered (with any status and the whole body), or broken
// off once the request may have reached the server.
//
// Transfers are limited to http and https (redirects too, at most 10), TLS
// peers and host names are verified (against the system's CA store, or the
// configured CA file), a body larger than the maximum response size
// fails the transfer, and a request whose header lines hold a line break is
// not sent.
//
// Threads: everything here is called on the main thread. The worker touches
// no framework object: send() takes a copy of what the transfer needs, and
// the response object is made, delivered and released on the main thread.
class CAHttpClient : public CAObject
{
public:
    static const int kClientCount = 16;
    static const std::size_t kDefaultMaxResponseSize = 64u * 1024u * 1024u;

    // The client with that index, made on first use; null for an index
    // outside 0 to 15.
    static CAHttpClient* getInstance(int index);
    // Destroys a client: its worker ends (a transfer in progress is cut off),
    // and requests not yet delivered are dropped without a callback. The next
    // getInstance of that index makes a fresh client. Never call these from
    // a callback of the same client.
    static void destroyInstance(int index);
    static void destroyAllInstances();

    // Seconds; used by transfers sent after the call.
    virtual void setTimeoutForConnect(int seconds);
    virtual int getTimeoutForConnect() const;
    virtual void setTimeoutForRead(int seconds);
    virtual int getTimeoutForRead() const;

    // Certificate bundle that replaces the system CA store; empty for the
    // system store.
    virtual void setCAFile(const std::string& path);
    virtual const std::string& getCAFile() const;

    // Largest body accepted, in bytes (64 MiB unless set).
    virtual void setMaxResponseSize(std::size_t bytes);
    virtual std::size_t getMaxResponseSize() const;

    int getIndex() const { return m_nIndex; }
    // Requests sent and not yet delivered.
    long getRequestCount() const { return m_nRequestCount; }
    // Finished transfers waiting for delivery.
    std::size_t getPendingResponseCount();

    // Queues the request; null is ignored. The request is retained until its
    // response has been delivered.
    virtual void send(CAHttpRequest* request);

    // The delivery callback, run by the scheduler on the main thread.
    void deliverResponses(float dt);

    // The pieces of the text between occurrences of the delimiter, in order;
    // empty pieces are kept only when asked. An empty text gives none.
    static std::vector<std::string> splitString(const std::string& text, const std::string& delimiter,
                                                bool keepEmpty);

    // What one transfer needs, copied from the request and the client's
    // settings by send(); the worker reads nothing else.
    struct TransferPlan
    {
        CAHttpRequest::HttpRequestType type = CAHttpRequest::HttpRequestNone;
        std::string url;
        std::string data;
        std::vector<std::string> headers;
        std::string fileToPost;
        std::vector<std::pair<std::string, std::string>> formFields;
        long connectTimeout = 30;
        long readTimeout = 60;
        std::string caFile;
        std::size_t maxResponseSize = kDefaultMaxResponseSize;
    };

    // What one transfer yields.
    struct TransferResult
    {
        bool succeed = false;
        int code = -1;
        bool cutShort = false;  // the body ended before its announced length
        CAHttpResponse::Ending ending = CAHttpResponse::EndedUnsent;
        std::vector<char> body;
        std::vector<char> header;
        char error[256] = {};
    };

    // Runs one transfer on the calling thread; never throws. `cancel`, when
    // given, cuts the transfer off once it turns true.
    static void perform(const TransferPlan& plan, TransferResult& result,
                        const std::atomic<bool>* cancel = nullptr);

private:
    explicit CAHttpClient(int index);
    virtual ~CAHttpClient();

    struct Entry
    {
        CAHttpRequest* request = nullptr;  // the reference send() took
        TransferPlan plan;
        TransferResult result;
    };

    void startWorkerThread();
    void workerThread();
    void runWorker();
    void requestDelivery();
    static void resumeDelivery(int index, unsigned int clientId);

    int m_nTimeoutForConnect;
    int m_nTimeoutForRead;
    int m_nIndex;
    long m_nRequestCount;
    std::string m_sCAFile;
    std::size_t m_uMaxResponseSize;

    std::thread m_worker;
    std::mutex m_requestMutex;
    std::mutex m_responseMutex;
    std::condition_variable m_sleepCondition;
    std::atomic<bool> m_bQuit;
    // Entries move between the two lists by splicing, so handing a finished
    // transfer over never allocates.
    std::list<Entry> m_requestQueue;
    std::list<Entry> m_responseQueue;
};

} // namespace CAKit

#endif
