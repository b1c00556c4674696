#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "CAKit/basics/CAObject.h"
#include "CAKit/http/CAHttpClient.h"
#include "CAKit/http/CAHttpRequest.h"
#include "CAKit/http/CAHttpResponse.h"
#include "app/shell/requests/CommonHttpTypes.h"

class CommonHttpResponseCallBack;
class CommonLoadingView;

// The one gate of every server call and every remote picture.
//
// Data requests (send, sendGet, sendPost, sendPostFile) run on two clients of
// their own, at most two at a time; the others wait and are sent newest
// first. A send of the same request (CommonHttpRequestInfo's ==: method,
// URL, parameters and file) as one the same target has pending is refused.
// Each accepted request gets its reply on the main thread through the
// caller's CommonHttpDataCallback:
//
//   status 0, the body   the shop's answer: HTTP status 200 with a body, or
//                        another status (409, 500, ...) whose body is the
//                        shop's refusal (an envelope whose errorCode reads
//                        and is not "y")
//   status 4, ""         HTTP status 200 with an empty body
//   status 1, null       a failure: no connection, the time limit, the
//                        connection lost, any other status and body
//
// and, while the callback runs, how its transfer ended (getAnsweredEnding:
// a failure that never reached the shop sent nothing). A reply whose target
// is a view controller that is not shown (its view off the tree or hidden)
// is dropped; the controller can ask takeWithheldReply when it shows again.
//
// Pictures (getImage) come from the memory cache, from the files under the
// writable folder's "image/", or from the network on two clients of their
// own, again at most two downloads at a time, newest waiting first.
//
// Every transfer has 10-second connect and transfer limits. Main thread only.
class CommonHttpManager
{
public:
    static CommonHttpManager* getInstance();
    // The connect and transfer limits, in seconds, of the clients a manager
    // made from now on takes (10 unless set; below 1 means 10). For hosts
    // whose replies may be held back on purpose, such as a test's shop.
    static void setTransferTimeout(int seconds);
    static int getTransferTimeout();
    // Ends the manager: waiting requests and picture polls are dropped
    // without callbacks, the four clients are destroyed (transfers under way
    // are cut off, their replies never come) and the loading indicator
    // leaves the window. The next getInstance starts afresh.
    static void destroyInstance();
    static CommonHttpManager* peekInstance();

    // Data requests; true when the request was accepted (it will be
    // answered), false for a duplicate of one the same target has pending
    // (that one's reply answers it).
    //   send:         request as it is described, with what its sender
    //                 stamped on it (getAnsweredRequest gives it back)
    //   sendGet:      GET url?name=value&... (values percent-encoded)
    //   sendPost:     POST of the form-encoded parameters (values encoded)
    //   sendPostFile: multipart POST: the file as "filepath", then each
    //                 parameter as a field of its own, then "act" = "end"
    bool send(const CommonHttpRequestInfo& request, CAKit::CAObject* target, CommonHttpDataCallback callback,
              bool showLoading);
    bool sendGet(const std::string& url, const CommonHttpParams& params, CAKit::CAObject* target,
                 CommonHttpDataCallback callback, bool showLoading);
    bool sendPost(const std::string& url, const CommonHttpParams& params, CAKit::CAObject* target,
                  CommonHttpDataCallback callback, bool showLoading);
    bool sendPostFile(const std::string& url, const CommonHttpParams& params, const std::string& filePath,
                      CAKit::CAObject* target, CommonHttpDataCallback callback, bool showLoading);

    // A remote picture for target. Answered at once from memory, later from
    // the disk or the network, or never (empty URL, failed download). The
    // release flag (the caller's, read when needed): 0 keeps the picture in
    // the memory cache; any other value keeps it there only 10 s, and 2 also
    // writes no file.
    void getImage(const std::string& url, CAKit::CAObject* target, CommonHttpImageCallback callback,
                  int* releaseFlag);

    // While a data callback runs: the request its reply answers; null at
    // any other time. A screen whose query has changed since it sent can
    // tell an older reply from the current one and drop it.
    const CommonHttpRequestInfo* getAnsweredRequest() const { return m_answering.request; }
    // While a data callback runs: how its transfer ended. EndedUnsent: the
    // shop never got the request (nothing was sent); EndedAnswered: the shop
    // answered (status 0 or 4, or 1 for an answer that was no reply of the
    // shop's); EndedLost: the shop may have got it, its answer was lost.
    // EndedLost at any other time.
    CAKit::CAHttpResponse::Ending getAnsweredEnding() const { return m_answering.ending; }
    // Whether a reply to target was dropped because target (a view
    // controller) was not shown, since the last call; clears the mark.
    bool takeWithheldReply(CAKit::CAObject* target);
    // Whether target has the same request as request out: taken, waiting
    // or in flight, and its reply not delivered yet. A request leaves the
    // lists just before its reply is delivered: during its own callback it
    // is no longer out, and a reply withheld from a screen that was not
    // shown counts as delivered.
    bool isOut(CAKit::CAObject* target, const CommonHttpRequestInfo& request) const;
    // Whether a data reply to target is delivered now: any object but a
    // view controller that is not shown (its view, or a view it sits in, off
    // the tree or hidden).
    static bool reachesTarget(CAKit::CAObject* target);

    // Told of every data request once its reply has been handled: after
    // target's callback returned, or once the reply was withheld from it
    // (or had nobody to go to). The request as it was sent, stamps
    // included. One observer; an empty function removes it. Kept across
    // destroyInstance.
    using ReplyObserver = std::function<void(const CommonHttpRequestInfo& request, CAKit::CAObject* target)>;
    static void setReplyObserver(ReplyObserver observer);

    // The full-window loading indicator: shown by a send that asks for it,
    // asked to stop by every data reply.
    void showLoading();
    void hideLoading();
    CommonLoadingView* getLoadingView() const { return m_pLoadingView; }

    // Percent-encoding of one value: letters, digits, "/" and "." stay,
    // every other byte becomes "%" and two upper-case hex digits.
    static std::string urlEncode(const std::string& value);
    // A picture URL made fit for the request line: bytes up to 0x20, from
    // 0x7F up, "%" and the characters a URL may not hold (" < > \ ^ ` { | })
    // percent-encoded, everything else unchanged.
    static std::string encodeImageUrl(const std::string& url);
    // The picture's key: the upper-case hex MD5 of the URL text.
    static std::string imageKey(const std::string& url);
    // The picture folder (writable path + "image/") and a picture's file.
    static std::string imageFolder();
    static std::string imagePath(const std::string& url);
    // Bytes in the file at path; 0 when it is missing or not a plain file.
    static long imageFileLength(const std::string& path);
    // The Referer line every picture download carries.
    static std::string refererHeader();
    // Client order: true when a has fewer requests pending than b.
    static bool lessRequestCount(CAKit::CAHttpClient* a, CAKit::CAHttpClient* b);

    // The clients and the four request lists (in flight: no reference held;
    // waiting: one reference each, served from the back).
    const std::vector<CAKit::CAHttpClient*>& getDataClients() const { return m_vDataClients; }
    const std::vector<CAKit::CAHttpClient*>& getImageClients() const { return m_vImageClients; }
    const std::vector<CAKit::CAHttpRequest*>& getDataInFlight() const { return m_vDataInFlight; }
    const std::vector<CAKit::CAHttpRequest*>& getDataWaiting() const { return m_vDataWaiting; }
    const std::vector<CAKit::CAHttpRequest*>& getImageInFlight() const { return m_vImageInFlight; }
    const std::vector<CAKit::CAHttpRequest*>& getImageWaiting() const { return m_vImageWaiting; }
    // Picture polls running now.
    std::size_t getPollCount() const { return m_vPolls.size(); }

    // The reply path (CommonHttpResponseCallBack).
    void sendDataRequest(CAKit::CAHttpRequest* request);
    void sendImageRequest(CAKit::CAHttpRequest* request);
    void dataRequestAnswered(CAKit::CAHttpRequest* request);
    void imageRequestAnswered(CAKit::CAHttpRequest* request);
    void startWaitingDataRequest();
    void startWaitingImageRequest();
    // Whether a download of this picture URL is waiting or under way.
    bool isImageDownloadPending(const std::string& url) const;
    // What a data callback running is told of its reply.
    struct Answering
    {
        const CommonHttpRequestInfo* request = nullptr;
        CAKit::CAHttpResponse::Ending ending = CAKit::CAHttpResponse::EndedLost;
    };
    Answering beginAnswer(const CommonHttpRequestInfo* info, CAKit::CAHttpResponse::Ending ending);
    void endAnswer(const Answering& previous);
    void markWithheld(CAKit::CAObject* target);
    void replyHandled(const CommonHttpRequestInfo& request, CAKit::CAObject* target);
    void forgetWithheld(CAKit::CAObject* target);
    void addPoll(CommonHttpResponseCallBack* poll);
    void removePoll(CommonHttpResponseCallBack* poll);

private:
    CommonHttpManager();
    ~CommonHttpManager();
    CommonHttpManager(const CommonHttpManager&) = delete;
    CommonHttpManager& operator=(const CommonHttpManager&) = delete;

    bool isDuplicate(const CommonHttpRequestInfo& info, CAKit::CAObject* target) const;
    bool sendData(const CommonHttpRequestInfo& info, CAKit::CAHttpRequest* request, CAKit::CAObject* target,
                  CommonHttpDataCallback callback, bool showLoading);
    static void sendOnLeastBusy(std::vector<CAKit::CAHttpClient*>& clients, CAKit::CAHttpRequest* request);
    static std::string joinPairs(const CommonHttpParams& params, bool encodeValues);

    std::vector<CAKit::CAHttpClient*> m_vDataClients;
    std::vector<CAKit::CAHttpClient*> m_vImageClients;
    std::vector<CAKit::CAHttpRequest*> m_vDataInFlight;
    std::vector<CAKit::CAHttpRequest*> m_vDataWaiting;
    std::vector<CAKit::CAHttpRequest*> m_vImageInFlight;
    std::vector<CAKit::CAHttpRequest*> m_vImageWaiting;
    std::vector<CommonHttpResponseCallBack*> m_vPolls;  // retained
    CommonLoadingView* m_pLoadingView;                   // retained
    Answering m_answering;
    std::set<unsigned int> m_sWithheld;  // object ids
};
