#include "CAKit/http/CAHttpClient.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <new>

#include <sys/stat.h>

#include "CAKit/basics/CALog.h"
#include "CAKit/basics/CAScheduler.h"

namespace CAKit {

namespace {

// The client table; main thread only.
CAHttpClient* s_clients[CAHttpClient::kClientCount] = {};

// Header lines of one transfer (redirects included) beyond this fail it.
const std::size_t kMaxHeaderSize = 1024u * 1024u;
const long kMaxRedirects = 10;

void setError(CAHttpClient::TransferResult& result, const char* text)
{
    std::snprintf(result.error, sizeof(result.error), "%s", text);
}

// Where a write callback appends its chunks.
struct Sink
{
    std::vector<char>* bytes;
    std::size_t limit;
    bool overflowed;
};

// Appends a chunk; a chunk that would pass the limit, or that cannot be
// stored, stops the transfer (libcurl treats a short count as an error).
size_t appendChunk(char* data, size_t size, size_t count, void* userData) noexcept
{
    Sink* sink = static_cast<Sink*>(userData);
    const size_t length = size * count;
    try
    {
        if (length > sink->limit - sink->bytes->size())
        {
            sink->overflowed = true;
            return 0;
        }
        sink->bytes->insert(sink->bytes->end(), data, data + length);
        return length;
    }
    catch (...)
    {
        return 0;
    }
}

// Cuts a transfer off once the client is shutting down.
int checkCancel(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t) noexcept
{
    const std::atomic<bool>* cancel = static_cast<const std::atomic<bool>*>(userData);
    return cancel && cancel->load(std::memory_order_relaxed) ? 1 : 0;
}

#if LIBCURL_VERSION_NUM >= 0x075000
// libcurl's word that a connection is up (its TLS handshake done) and the
// request is about to go: from here on the server may see it.
int noteRequestGoing(void* userData, char*, char*, int, int) noexcept
{
    *static_cast<bool*>(userData) = true;
    return CURL_PREREQFUNC_OK;
}
#endif

bool isReadableFile(const std::string& path)
{
    struct stat info;
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    {
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
    {
        return false;
    }
    std::fclose(file);
    return true;
}

// Guard for one transfer: the easy handle, its header list and its
// multipart form, all released when the transfer is over.
class CURLRaii
{
public:
    CURLRaii() : m_curl(nullptr), m_headers(nullptr), m_mime(nullptr), m_result(CURLE_OK), m_bRequestGoing(false) {}
    ~CURLRaii()
    {
        if (m_curl)
        {
            curl_easy_cleanup(m_curl);
        }
        if (m_mime)
        {
            curl_mime_free(m_mime);
        }
        if (m_headers)
        {
            curl_slist_free_all(m_headers);
        }
    }
    CURLRaii(const CURLRaii&) = delete;
    CURLRaii& operator=(const CURLRaii&) = delete;

    template <class T>
    bool setOption(CURLoption option, T value)
    {
        return curl_easy_setopt(m_curl, option, value) == CURLE_OK;
    }

    // The options every transfer shares; false when libcurl refuses one.
    bool init(const CAHttpClient::TransferPlan& plan, char* errorBuffer, Sink* body, Sink* header,
              const std::atomic<bool>* cancel)
    {
        m_curl = curl_easy_init();
        if (!m_curl)
        {
            return false;
        }
        if (!setOption(CURLOPT_ERRORBUFFER, errorBuffer)
            || !setOption(CURLOPT_TIMEOUT, plan.readTimeout)
            || !setOption(CURLOPT_CONNECTTIMEOUT, plan.connectTimeout))
        {
            return false;
        }
        // Certificates are always checked: against the configured bundle when
        // there is one, else against the system's store.
        if (!setOption(CURLOPT_SSL_VERIFYPEER, 1L) || !setOption(CURLOPT_SSL_VERIFYHOST, 2L))
        {
            return false;
        }
        if (!plan.caFile.empty()
            && (!setOption(CURLOPT_CAINFO, plan.caFile.c_str())
                || !setOption(CURLOPT_CAPATH, static_cast<const char*>(nullptr))))
        {
            return false;
        }
        if (!setOption(CURLOPT_NOSIGNAL, 1L))
        {
            return false;
        }
#if LIBCURL_VERSION_NUM >= 0x075000
        if (!setOption(CURLOPT_PREREQFUNCTION, &noteRequestGoing) || !setOption(CURLOPT_PREREQDATA, &m_bRequestGoing))
        {
            return false;
        }
#endif
        // Only http and https, for the request and for every redirect.
#if LIBCURL_VERSION_NUM >= 0x075500
        if (!setOption(CURLOPT_PROTOCOLS_STR, "http,https")
            || !setOption(CURLOPT_REDIR_PROTOCOLS_STR, "http,https"))
        {
            return false;
        }
#else
        if (!setOption(CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS))
            || !setOption(CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS)))
        {
            return false;
        }
#endif
        if (!setOption(CURLOPT_MAXREDIRS, kMaxRedirects))
        {
            return false;
        }
        for (const std::string& line : plan.headers)
        {
            curl_slist* grown = curl_slist_append(m_headers, line.c_str());
            if (!grown)
            {
                return false;
            }
            m_headers = grown;
        }
        if (m_headers && !setOption(CURLOPT_HTTPHEADER, m_headers))
        {
            return false;
        }
        if (!setOption(CURLOPT_URL, plan.url.c_str()))
        {
            return false;
        }
        // A body announced larger than the limit fails before it is read;
        // the write callback enforces the limit for the rest. libcurl refuses
        // a size past its own range, so a larger limit is held at that range.
        const curl_off_t maxFileSize =
            plan.maxResponseSize > static_cast<std::size_t>(std::numeric_limits<curl_off_t>::max())
                ? std::numeric_limits<curl_off_t>::max()
                : static_cast<curl_off_t>(plan.maxResponseSize);
        if (!setOption(CURLOPT_MAXFILESIZE_LARGE, maxFileSize))
        {
            return false;
        }
        if (!setOption(CURLOPT_WRITEFUNCTION, &appendChunk) || !setOption(CURLOPT_WRITEDATA, body)
            || !setOption(CURLOPT_HEADERFUNCTION, &appendChunk) || !setOption(CURLOPT_HEADERDATA, header))
        {
            return false;
        }
        if (cancel
            && (!setOption(CURLOPT_XFERINFOFUNCTION, &checkCancel)
                || !setOption(CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(cancel))
                || !setOption(CURLOPT_NOPROGRESS, 0L)))
        {
            return false;
        }
        return true;
    }

    // The multipart form of a file upload: "filepath" with the file, then
    // the form fields (or, without any, the "name=value" pieces of the
    // request data), then "act" = "end" when there were fields or data.
    bool buildForm(const CAHttpClient::TransferPlan& plan, CAHttpClient::TransferResult& result)
    {
        if (!isReadableFile(plan.fileToPost))
        {
            setError(result, "cannot read the file to post");
            return false;
        }
        m_mime = curl_mime_init(m_curl);
        if (!m_mime)
        {
            return false;
        }
        curl_mimepart* file = curl_mime_addpart(m_mime);
        if (!file || curl_mime_name(file, "filepath") != CURLE_OK
            || curl_mime_filedata(file, plan.fileToPost.c_str()) != CURLE_OK
            || curl_mime_type(file, "application/octet-stream") != CURLE_OK)
        {
            setError(result, "cannot read the file to post");
            return false;
        }
        std::vector<std::pair<std::string, std::string>> fields = plan.formFields;
        if (fields.empty())
        {
            for (const std::string& piece : CAHttpClient::splitString(plan.data, "&", false))
            {
                // The name ends at the first '='; the value may hold more.
                std::size_t equals = piece.find('=');
                if (equals != std::string::npos)
                {
                    fields.emplace_back(piece.substr(0, equals), piece.substr(equals + 1));
                }
            }
        }
        if (!plan.formFields.empty() || !plan.data.empty())
        {
            for (const std::pair<std::string, std::string>& pair : fields)
            {
                curl_mimepart* field = curl_mime_addpart(m_mime);
                if (!field || curl_mime_name(field, pair.first.c_str()) != CURLE_OK
                    || curl_mime_data(field, pair.second.data(), pair.second.size()) != CURLE_OK)
                {
                    return false;
                }
            }
            curl_mimepart* act = curl_mime_addpart(m_mime);
            if (!act || curl_mime_name(act, "act") != CURLE_OK
                || curl_mime_data(act, "end", CURL_ZERO_TERMINATED) != CURLE_OK)
            {
                return false;
            }
        }
        return setOption(CURLOPT_MIMEPOST, m_mime);
    }

    // Runs the transfer; true only when it completed with status 200. The
    // code is the status, or stays -1 when the transfer did not complete.
    bool perform(int* code)
    {
        m_result = curl_easy_perform(m_curl);
        if (m_result != CURLE_OK)
        {
            return false;
        }
        long status = 0;
        if (curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK)
        {
            return false;
        }
        *code = static_cast<int>(status);
        return status == 200;
    }

    // libcurl's code of the last perform.
    CURLcode result() const { return m_result; }

    // Whether anything of the request may have reached the server in the
    // last perform: a connection came up and the request was about to go.
    // Without libcurl's word for that (before 7.80), only a failure to find
    // the host or to connect is known to have sent nothing.
    bool requestMayHaveGone() const
    {
#if LIBCURL_VERSION_NUM >= 0x075000
        return m_bRequestGoing;
#else
        return m_result != CURLE_COULDNT_RESOLVE_PROXY && m_result != CURLE_COULDNT_RESOLVE_HOST
               && m_result != CURLE_COULDNT_CONNECT;
#endif
    }

private:
    CURL* m_curl;
    curl_slist* m_headers;
    curl_mime* m_mime;
    CURLcode m_result;
    bool m_bRequestGoing;
};

void performChecked(const CAHttpClient::TransferPlan& plan, CAHttpClient::TransferResult& result,
                    const std::atomic<bool>* cancel)
{
    result.succeed = false;
    result.code = -1;
    result.cutShort = false;
    result.ending = CAHttpResponse::EndedUnsent;
    result.body.clear();
    result.header.clear();
    result.error[0] = '\0';

    if (plan.type == CAHttpRequest::HttpRequestNone || plan.type < CAHttpRequest::HttpRequestGet
        || plan.type > CAHttpRequest::HttpRequestNone)
    {
        setError(result, "the request has no request type");
        return;
    }
    // A line break inside a header line would start a header (or a request)
    // of its own: such a request is not sent.
    for (const std::string& line : plan.headers)
    {
        if (line.find_first_of("\r\n") != std::string::npos)
        {
            setError(result, "a header line holds a line break");
            return;
        }
    }

    char errorBuffer[CURL_ERROR_SIZE] = {};
    Sink body{&result.body, plan.maxResponseSize, false};
    Sink header{&result.header, kMaxHeaderSize, false};
    // A body pointer that is never null: libcurl would read an empty body
    // from standard input otherwise.
    const char* postData = plan.data.empty() ? "" : plan.data.data();
    const long postSize = static_cast<long>(plan.data.size());

    bool ready = false;
    {
        CURLRaii curl;
        if (curl.init(plan, errorBuffer, &body, &header, cancel))
        {
            switch (plan.type)
            {
            case CAHttpRequest::HttpRequestGet:
                ready = curl.setOption(CURLOPT_FOLLOWLOCATION, 1L);
                break;
            case CAHttpRequest::HttpRequestPost:
                ready = curl.setOption(CURLOPT_POST, 1L) && curl.setOption(CURLOPT_POSTFIELDSIZE, postSize)
                        && curl.setOption(CURLOPT_POSTFIELDS, postData);
                break;
            case CAHttpRequest::HttpRequestPostFile:
                ready = curl.buildForm(plan, result);
                break;
            case CAHttpRequest::HttpRequestPut:
                ready = curl.setOption(CURLOPT_CUSTOMREQUEST, "PUT")
                        && curl.setOption(CURLOPT_POSTFIELDSIZE, postSize)
                        && curl.setOption(CURLOPT_POSTFIELDS, postData);
                break;
            case CAHttpRequest::HttpRequestDelete:
                ready = curl.setOption(CURLOPT_CUSTOMREQUEST, "DELETE")
                        && curl.setOption(CURLOPT_FOLLOWLOCATION, 1L);
                break;
            default:
                break;
            }
        }
        if (!ready && result.error[0] == '\0')
        {
            setError(result, "cannot set up the transfer");
        }
        if (ready)
        {
            int code = -1;
            result.succeed = curl.perform(&code);
            result.code = code;
            result.cutShort = curl.result() == CURLE_PARTIAL_FILE;
            // A status read means a whole answer; anything else broke off,
            // before or after the request could go.
            if (code != -1)
            {
                result.ending = CAHttpResponse::EndedAnswered;
            }
            else if (curl.requestMayHaveGone())
            {
                result.ending = CAHttpResponse::EndedLost;
            }
            if (!result.succeed && code == -1)
            {
                // libcurl does not fill its buffer for every failure.
                setError(result, errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(curl.result()));
            }
        }
    }
    if (body.overflowed)
    {
        result.succeed = false;
        result.code = -1;
        result.ending = CAHttpResponse::EndedLost;
        std::snprintf(result.error, sizeof(result.error), "response body larger than %zu bytes",
                      plan.maxResponseSize);
    }
    else if (header.overflowed)
    {
        result.succeed = false;
        result.code = -1;
        result.ending = CAHttpResponse::EndedLost;
        setError(result, "response headers too large");
    }
    if (!result.succeed)
    {
        // A failed transfer keeps what arrived, except past a limit.
        if (body.overflowed || header.overflowed)
        {
            std::vector<char>().swap(result.body);
        }
    }
}

} // namespace

// ---------------------------------------------------------------- table

CAHttpClient* CAHttpClient::getInstance(int index)
{
    if (index < 0 || index >= kClientCount)
    {
        return nullptr;
    }
    if (s_clients[index] == nullptr)
    {
        // libcurl's global set-up is not thread-safe: do it here, on the main
        // thread, before the first worker exists.
        static bool s_curlReady = false;
        if (!s_curlReady)
        {
            if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            {
                logMessage("http: curl_global_init failed");
            }
            s_curlReady = true;
        }
        s_clients[index] = new CAHttpClient(index);
    }
    return s_clients[index];
}

void CAHttpClient::destroyInstance(int index)
{
    if (index < 0 || index >= kClientCount || s_clients[index] == nullptr)
    {
        return;
    }
    CAHttpClient* client = s_clients[index];
    s_clients[index] = nullptr;
    client->release();
}

void CAHttpClient::destroyAllInstances()
{
    for (int i = 0; i < kClientCount; ++i)
    {
        destroyInstance(i);
    }
}

// ---------------------------------------------------------------- client

CAHttpClient::CAHttpClient(int index)
    : m_nTimeoutForConnect(30)
    , m_nTimeoutForRead(60)
    , m_nIndex(index)
    , m_nRequestCount(0)
    , m_uMaxResponseSize(kDefaultMaxResponseSize)
    , m_bQuit(false)
{
    CAScheduler::scheduleForever(schedule_selector(CAHttpClient::deliverResponses), this, 0.0f, false);
    CAScheduler::getScheduler()->pauseTarget(this);
    startWorkerThread();
}

CAHttpClient::~CAHttpClient()
{
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        m_bQuit = true;
    }
    m_sleepCondition.notify_all();
    if (m_worker.joinable())
    {
        m_worker.join();
    }
    CAScheduler::unscheduleAllForTarget(this);
    // The worker is gone: what it left behind is the main thread's now.
    for (Entry& entry : m_requestQueue)
    {
        CC_SAFE_RELEASE(entry.request);
    }
    for (Entry& entry : m_responseQueue)
    {
        CC_SAFE_RELEASE(entry.request);
    }
    if (m_nIndex >= 0 && m_nIndex < kClientCount && s_clients[m_nIndex] == this)
    {
        s_clients[m_nIndex] = nullptr;
    }
}

void CAHttpClient::setTimeoutForConnect(int seconds)
{
    m_nTimeoutForConnect = seconds;
}

int CAHttpClient::getTimeoutForConnect() const
{
    return m_nTimeoutForConnect;
}

void CAHttpClient::setTimeoutForRead(int seconds)
{
    m_nTimeoutForRead = seconds;
}

int CAHttpClient::getTimeoutForRead() const
{
    return m_nTimeoutForRead;
}

void CAHttpClient::setCAFile(const std::string& path)
{
    m_sCAFile = path;
}

const std::string& CAHttpClient::getCAFile() const
{
    return m_sCAFile;
}

void CAHttpClient::setMaxResponseSize(std::size_t bytes)
{
    m_uMaxResponseSize = bytes;
}

std::size_t CAHttpClient::getMaxResponseSize() const
{
    return m_uMaxResponseSize;
}

std::size_t CAHttpClient::getPendingResponseCount()
{
    std::lock_guard<std::mutex> lock(m_responseMutex);
    return m_responseQueue.size();
}

void CAHttpClient::send(CAHttpRequest* request)
{
    if (request == nullptr)
    {
        return;
    }
    std::list<Entry> node(1);
    Entry& entry = node.front();
    TransferPlan& plan = entry.plan;
    plan.type = request->getRequestType();
    plan.url = request->getUrl();
    plan.data.assign(request->getRequestData(), request->getRequestDataSize());
    plan.headers = request->getHeaders();
    plan.fileToPost = request->getFileNameToPost();
    plan.formFields = request->getFormFields();
    plan.connectTimeout = m_nTimeoutForConnect;
    plan.readTimeout = m_nTimeoutForRead;
    plan.caFile = m_sCAFile;
    plan.maxResponseSize = m_uMaxResponseSize;

    // The delivery callback is scheduled at construction; a scheduler made
    // anew since then (destroyScheduler) no longer has it. It wakes here,
    // not when the worker says the transfer ended: the first frame after the
    // response is queued delivers it, however long the worker takes to get
    // to its word.
    if (!CAScheduler::isScheduled(schedule_selector(CAHttpClient::deliverResponses), this))
    {
        CAScheduler::scheduleForever(schedule_selector(CAHttpClient::deliverResponses), this, 0.0f, false);
    }
    else
    {
        CAScheduler::getScheduler()->resumeTarget(this);
    }
    ++m_nRequestCount;
    request->setClientIndex(m_nIndex);
    request->retain();
    entry.request = request;
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        m_requestQueue.splice(m_requestQueue.end(), node);
    }
    m_sleepCondition.notify_one();
}

void CAHttpClient::startWorkerThread()
{
    if (m_bQuit || m_worker.joinable())
    {
        return;
    }
    m_worker = std::thread(&CAHttpClient::workerThread, this);
}

void CAHttpClient::workerThread()
{
    // Nothing below throws (transfers catch everything); this is the last
    // guard, so that no exception ever ends the process from this thread.
    try
    {
        runWorker();
    }
    catch (...)
    {
        logMessage("http client %d: worker stopped by an unexpected error", m_nIndex);
    }
}

void CAHttpClient::runWorker()
{
    for (;;)
    {
        std::list<Entry> job;
        {
            // The emptiness check and the wait happen under the same lock
            // that send() holds while it queues, so no wake-up is lost.
            std::unique_lock<std::mutex> lock(m_requestMutex);
            m_sleepCondition.wait(lock, [this] { return m_bQuit.load() || !m_requestQueue.empty(); });
            if (m_bQuit)
            {
                return;
            }
            job.splice(job.end(), m_requestQueue, m_requestQueue.begin());
        }
        Entry& entry = job.front();
        try
        {
            perform(entry.plan, entry.result, &m_bQuit);
        }
        catch (...)
        {
            // perform does not throw; this is only a last guard.
            entry.result.succeed = false;
            entry.result.code = -1;
            entry.result.ending = CAHttpResponse::EndedLost;
            setError(entry.result, "transfer failed");
        }
        {
            std::lock_guard<std::mutex> lock(m_responseMutex);
            m_responseQueue.splice(m_responseQueue.end(), job);
        }
        requestDelivery();
    }
}

// Asks the main thread to resume the delivery callback. The scheduler's
// tables are the main thread's, so the call is handed over; it names the
// client by index and id, so a client destroyed meanwhile is never touched.
void CAHttpClient::requestDelivery()
{
    const int index = m_nIndex;
    const unsigned int clientId = getObjectId();
    while (!m_bQuit)
    {
        try
        {
            CAScheduler::performInMainThread([index, clientId] { resumeDelivery(index, clientId); });
            return;
        }
        catch (...)
        {
            // Out of memory: try again shortly rather than lose the delivery.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
}

void CAHttpClient::resumeDelivery(int index, unsigned int clientId)
{
    if (index < 0 || index >= kClientCount)
    {
        return;
    }
    CAHttpClient* client = s_clients[index];
    if (client && client->getObjectId() == clientId)
    {
        if (CAScheduler::isScheduled(schedule_selector(CAHttpClient::deliverResponses), client))
        {
            CAScheduler::getScheduler()->resumeTarget(client);
        }
        else
        {
            CAScheduler::scheduleForever(schedule_selector(CAHttpClient::deliverResponses), client, 0.0f, false);
        }
    }
}

void CAHttpClient::deliverResponses(float)
{
    std::list<Entry> taken;
    {
        std::lock_guard<std::mutex> lock(m_responseMutex);
        if (!m_responseQueue.empty())
        {
            taken.splice(taken.end(), m_responseQueue, m_responseQueue.begin());
        }
    }
    if (!taken.empty())
    {
        Entry& entry = taken.front();
        CAHttpRequest* request = entry.request;
        entry.request = nullptr;
        --m_nRequestCount;

        CAHttpResponse* response = new CAHttpResponse(request);
        request->release();  // the response holds it now
        response->setSucceed(entry.result.succeed);
        response->setResponseCode(entry.result.code);
        response->setErrorBuffer(entry.result.succeed ? "" : entry.result.error);
        response->setCutShort(entry.result.cutShort);
        response->setEnding(entry.result.ending);
        response->getResponseData()->swap(entry.result.body);
        response->getResponseHeader()->swap(entry.result.header);

        CAObject* target = request->getTarget();
        HttpResponseSelector selector = request->getSelector();
        if (target && selector)
        {
            (target->*selector)(this, response);
        }
        response->release();
    }
    if (m_nRequestCount == 0)
    {
        CAScheduler::getScheduler()->pauseTarget(this);
    }
}

void CAHttpClient::perform(const TransferPlan& plan, TransferResult& result, const std::atomic<bool>* cancel)
{
    try
    {
        performChecked(plan, result, cancel);
    }
    catch (...)
    {
        // Where it stopped is not known: it may have gone.
        result.succeed = false;
        result.code = -1;
        result.ending = CAHttpResponse::EndedLost;
        setError(result, "out of memory");
    }
}

std::vector<std::string> CAHttpClient::splitString(const std::string& text, const std::string& delimiter,
                                                   bool keepEmpty)
{
    std::vector<std::string> pieces;
    if (text.empty())
    {
        return pieces;
    }
    if (delimiter.empty())
    {
        pieces.push_back(text);
        return pieces;
    }
    std::size_t start = 0;
    for (;;)
    {
        std::size_t end = text.find(delimiter, start);
        std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (keepEmpty || !piece.empty())
        {
            pieces.push_back(piece);
        }
        if (end == std::string::npos)
        {
            break;
        }
        start = end + delimiter.size();
    }
    return pieces;
}

} // namespace CAKit
