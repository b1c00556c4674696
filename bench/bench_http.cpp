// Loopback GET through CAHttpClient (send, worker transfer, main-thread
// delivery on ticking frames) beside a bare curl_easy_perform of the same
// request against the same server, for a small JSON reply and a 256 KiB one.
// The main thread ticks the scheduler directly, as fast as it can, yielding
// between ticks; no GL is involved.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <string>
#include <thread>
#include <vector>

#include "CAKit/basics/CAAutoreleasePoolStack.h"
#include "CAKit/basics/CAScheduler.h"
#include "CAKit/http/CAHttpClient.h"
#include "tests/support/TestServer.h"

namespace {

using namespace CAKit;

const char* kSmallBody = R"({"errorCode":"y","errorText":"","list":[{"goodsId":"1","name":"x"}]})";
const std::size_t kLargeBody = 256 * 1024;

TestServer& server()
{
    static TestServer* s = [] {
        TestServer* created = new TestServer();
        created->on("/app/small.do", TestServer::Reply::json(kSmallBody));
        created->on("/app/large.do", TestServer::Reply::json(std::string(kLargeBody, 'x')));
        return created;
    }();
    return *s;
}

// The route of a benchmark argument: 0 small, 1 large.
std::string urlOf(const benchmark::State& state)
{
    return server().url(state.range(0) == 0 ? "//app/small.do" : "//app/large.do");
}

class Counter : public CAObject
{
public:
    void onResponse(CAHttpClient*, CAHttpResponse* response)
    {
        ++delivered;
        bytes += static_cast<long>(response->getResponseData()->size());
        if (!response->isSucceed())
        {
            ++failed;
        }
    }
    long delivered = 0;
    long failed = 0;
    long bytes = 0;
};

void frame()
{
    CAScheduler::getScheduler()->update(1.0f / 60.0f);
    CAAutoreleasePoolStack::getInstance()->pop();
}

void BM_CAHttpClient_Get(benchmark::State& state)
{
    const std::string url = urlOf(state);
    CAHttpClient* client = CAHttpClient::getInstance(0);
    Counter* counter = new Counter();
    for (auto _ : state)
    {
        CAHttpRequest* request = CAHttpRequest::create();
        request->setRequestType(CAHttpRequest::HttpRequestGet);
        request->setUrl(url.c_str());
        request->setResponseCallback(counter, httpresponse_selector(Counter::onResponse));
        const long before = counter->delivered;
        client->send(request);
        while (counter->delivered == before)
        {
            frame();
            std::this_thread::yield();
        }
    }
    if (counter->failed > 0)
    {
        state.SkipWithError("a transfer failed");
    }
    state.SetBytesProcessed(counter->bytes);
    CAHttpClient::destroyAllInstances();
    frame();
    counter->release();
}
BENCHMARK(BM_CAHttpClient_Get)->Arg(0)->Arg(1)->UseRealTime();

size_t collect(char* data, size_t size, size_t count, void* userData)
{
    std::vector<char>* body = static_cast<std::vector<char>*>(userData);
    body->insert(body->end(), data, data + size * count);
    return size * count;
}

// The baseline: one fresh easy handle per transfer, as the client uses, on
// the calling thread.
void BM_CurlEasyPerform_Get(benchmark::State& state)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const std::string url = urlOf(state);
    long failed = 0;
    long bytes = 0;
    for (auto _ : state)
    {
        std::vector<char> body;
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        long code = 0;
        if (curl_easy_perform(curl) != CURLE_OK
            || curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code) != CURLE_OK || code != 200)
        {
            ++failed;
        }
        curl_easy_cleanup(curl);
        bytes += static_cast<long>(body.size());
        benchmark::DoNotOptimize(body.data());
    }
    if (failed > 0)
    {
        state.SkipWithError("a transfer failed");
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_CurlEasyPerform_Get)->Arg(0)->Arg(1)->UseRealTime();

} // namespace
