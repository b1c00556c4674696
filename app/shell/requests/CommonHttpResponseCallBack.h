#pragma once

#include <map>
#include <string>

#include "CAKit/basics/CAObject.h"
#include "CAKit/http/CAHttpClient.h"
#include "CAKit/http/CAHttpResponse.h"
#include "app/shell/requests/CommonHttpTypes.h"

// A URL with a live reply holder: the target of the first holder registered
// under it, and how many download, disk and data holders under it live.
struct CommonPendingUrl
{
    CAKit::CAObject* target = nullptr;  // not retained, never read
    int holders = 0;
};

// URLs that a reply holder is registered under. A picture whose URL is here
// is on its way (downloading or loading from disk).
extern std::map<std::string, CommonPendingUrl> g_pendingUrlTargets;

// The reply holder of one request: the request's response target, which
// hands the reply to the caller's callback on the main thread. It keeps the
// caller alive until the reply has been handled.
//
// Data holders (kind 0, and kind 1 which passes an empty body as null) come
// from the send operations of CommonHttpManager. Picture holders (kind 2)
// are of three sorts: a download's, a disk load's (the image cache decodes
// the file), and a poll's (looks in the memory cache every 0.1 s for a
// picture another holder is fetching).
class CommonHttpResponseCallBack : public CAKit::CAObject
{
public:
    enum Kind
    {
        KindData = 0,
        KindDataNullWhenEmpty = 1,
        KindImage = 2,
    };
    enum ImageSource
    {
        ImageSourceNone = 0,
        ImageSourceDownload,
        ImageSourceDisk,
        ImageSourcePoll,
    };

    // Retries of a picture whose body came short of its Content-Length: a
    // request whose tag (-1 when new) is below this is sent again.
    static const int kLastResendTag = 3;
    // A poll looks this often.
    static constexpr float kPollInterval = 0.1f;

    // A data holder, autoreleased.
    static CommonHttpResponseCallBack* create(CAKit::CAObject* target, CommonHttpDataCallback callback,
                                              const std::string& url, const int& kind);
    // A poll for url (null without a target), retained by the manager. It
    // looks in memory (under the picture's key, then its file's path) every
    // 0.1 s while a holder under url is alive; once none is and nothing
    // was found, it asks getImage once more for its target and ends.
    static CommonHttpResponseCallBack* createForMemoryImage(CAKit::CAObject* target, CommonHttpImageCallback callback,
                                                            const std::string& url, int releaseFlag = 0);
    // Has the image cache decode filePath (null without a target);
    // autoreleased, kept by the cache while the file loads.
    static CommonHttpResponseCallBack* createForDiskImage(CAKit::CAObject* target, CommonHttpImageCallback callback,
                                                          const std::string& filePath, const std::string& url,
                                                          int* releaseFlag);
    // The holder of a download, autoreleased.
    static CommonHttpResponseCallBack* createForImage(CAKit::CAObject* target, CommonHttpImageCallback callback,
                                                      const std::string& url, int* releaseFlag);

    CommonHttpResponseCallBack(CAKit::CAObject* target, CommonHttpDataCallback callback, const std::string& url,
                               const int& kind);
    CommonHttpResponseCallBack(CAKit::CAObject* target, CommonHttpImageCallback callback, const std::string& url,
                               const int& releaseCache);
    virtual ~CommonHttpResponseCallBack();

    // The response selector of every request of the manager.
    void onHttpResponse(CAKit::CAHttpClient* client, CAKit::CAHttpResponse* response);
    void deliverData(CAKit::CAHttpClient* client, CAKit::CAHttpResponse* response);
    void deliverDataKind1(CAKit::CAHttpClient* client, CAKit::CAHttpResponse* response);
    // One poll look.
    virtual void update(float seconds) override;
    // Completion of a disk load (null: the file does not decode).
    void onImageLoaded(CAKit::CAObject* image);
    // Makes the picture of a download reply, stores it and hands it on.
    void saveDownloadedImage(CAKit::CAHttpClient* client, CAKit::CAHttpResponse* response, bool shortBody);

    // What a data request asked for (set by the manager).
    void setRequestInfo(const CommonHttpRequestInfo& info) { m_info = info; }
    const CommonHttpRequestInfo& getRequestInfo() const { return m_info; }

    int getKind() const { return m_nKind; }
    ImageSource getImageSource() const { return m_eSource; }
    int getReleaseCache() const { return m_nReleaseCache; }
    const std::string& getUrl() const { return m_sUrl; }
    CAKit::CAObject* getTarget() const { return m_pTarget; }
    // Looks a poll has taken.
    int getPollCount() const { return m_nPollCount; }

    // The length a reply announced: the number after the colon of the last
    // response's "Content-Length" header (name in any letter case, blanks
    // skipped; no digits read as 0); -1 without such a header.
    static long contentLength(const std::string& headerText);
    // An answer under a status other than 200 whose body is the shop's
    // refusal: an envelope whose errorCode reads and is not "y". The data
    // holders deliver it as a reply to read (status 0).
    static bool carriesRefusal(CAKit::CAHttpResponse* response);
    // A picture reply whose body stopped short of its announced length:
    // delivered complete but shorter, or cut off by the connection.
    static bool isShortBody(CAKit::CAHttpResponse* response);

private:
    void registerUrl();
    void deliverDataWith(CAKit::CAHttpResponse* response, bool nullWhenEmpty);
    void deliverImage(CAKit::CAImage* image);
    void endPoll();

    CommonHttpDataCallback m_pDataCallback;
    CommonHttpImageCallback m_pImageCallback;
    int m_nReleaseCache;
    int m_nKind;
    ImageSource m_eSource;
    std::string m_sUrl;
    std::string m_sFilePath;
    int m_nPollCount;
    bool m_bRegistered;
    CAKit::CAObject* m_pTarget;
    CommonHttpRequestInfo m_info;
};
