#ifndef CAKIT_PLATFORM_LINUX_CAWEBPAGE_H
#define CAKIT_PLATFORM_LINUX_CAWEBPAGE_H

#include <cstdint>
#include <functional>
#include <string>

namespace CAKit {

// What a page of the engine tells its owner (the web view's wrapper), on
// the main thread while the engine's main loop runs.
class CAWebPageClient
{
public:
    // The page's own loads (never a frame's). LoadRedirected: the page's
    // load followed a server's redirect to loadingUri() (the engine's own
    // address, uri(), is a waiting ask's while one waits). LoadWithinPage: the page
    // shown is at another address inside its document now (uri()): a
    // fragment, a step back or forward inside it, a script's history entry.
    // The engine starts nothing for such a step; it is told once the engine
    // rests there (no load under way, none waiting). LoadKept: the page
    // answered its leave prompt (beforeunload) no: the navigation of the
    // page let go last never starts. LoadGoing: the navigation started last
    // asks for its page at loadingUri() (a start tells only the page being
    // left, whichever navigation of the page's, or of a frame's, started).
    // LoadRested: the engine rests, as awaitRest asked: nothing loads,
    // nothing waits, and whatever the engine decided before is told.
    // LoadFailureFinished: the engine's finish that follows each failure of
    // a load (pageLoadFailed), once that has returned: the failed load's
    // end, no page's (uri() is the engine's address then, whatever the
    // client asked meanwhile).
    enum LoadEvent
    {
        LoadStarted,
        LoadRedirected,
        LoadCommitted,
        LoadWithinPage,
        LoadFinished,
        LoadKept,
        LoadGoing,
        LoadRested,
        LoadFailureFinished
    };
    // Why a load failed: the engine's own reasons (cancelled: stopped, ended
    // by the engine as it starts a newer navigation, or a redirect it would
    // not follow), an untrusted certificate, or no content filter for it
    // (the load never started).
    enum LoadFailure { FailureOther, FailureCancelled, FailureCertificate, FailureNoFilter };

    // A navigation of the page or of a frame inside it, as the engine
    // decides it. redirect: a server's redirect of a load under way.
    // newWindow: a link or script meant for a new window, started by a tap;
    // when let go, it loads in this page (no other page is ever made). The
    // rest is what the engine says of its cause, and when it decided it (the
    // newest load asked of the page, and the page's process: see
    // CAWebPage::askedSerial and process), for the log.
    struct Navigation
    {
        enum Type { Link, Form, History, Reload, FormAgain, Other };
        std::string url;
        bool newWindow = false;
        bool redirect = false;
        Type type = Other;
        // Started by the user's touch or key.
        bool userGesture = false;
        unsigned long asked = 0;
        unsigned long process = 0;
    };

    virtual ~CAWebPageClient() {}
    // True lets the navigation go.
    virtual bool pageNavigation(const Navigation& navigation) = 0;
    virtual void pageLoadEvent(LoadEvent event) = 0;
    virtual void pageLoadFailed(const std::string& url, LoadFailure failure) = 0;
    // The end of a process of the page: which one (CAWebPage::process, the
    // page's count of the processes that served it) and the newest load
    // asked of the page when it ended (CAWebPage::askedSerial).
    struct ProcessEnd
    {
        unsigned long process;
        unsigned long asked;
    };
    // A process of the page ended (it died, or terminateProcess ended it).
    // Told once the engine has dealt with it, and before anything the engine
    // tells after it; a load asked for meanwhile is newer than the end. The
    // engine may tell the same end again (the same process).
    virtual void pageProcessTerminated(const ProcessEnd& end) = 0;
    // A frame: width x height pixels, BGRA rows of stride bytes, alpha
    // premultiplied (opaque: the alpha bytes mean nothing).
    virtual void pageFrame(const unsigned char* bgra, int width, int height, int stride, bool opaque) = 0;
    // A field of the page took (true) or lost (false) the focus.
    virtual void pageFocusChanged(bool focused) = 0;
};

// One page of the engine, drawn off screen, as the engine module makes it.
//
// What a page loads is filtered: a file page (loadFile) may load the files
// of its own folder and below it, no other page loads any file: resource.
// Every load starts only once the page's filter is in place (the first one
// is compiled in the background); a load that finds no filter fails
// (FailureNoFilter), and a load asked for while another waits replaces it.
//
// An answer the engine cannot show as a page (a type it has no view for, or
// one sent to be saved as a file) is never taken: a load of the page itself
// fails with it. Any other answer is shown, whatever its HTTP status (a
// server's error page is a page).
//
// Main thread only.
class CAWebPage
{
public:
    enum Key { KeyBackSpace, KeyReturn };
    enum TouchType { TouchDown, TouchMotion, TouchUp };
    struct TouchPoint
    {
        int id;
        int x; // pixels from the page's top left
        int y;
        TouchType type;
    };
    // A script's value as text ("" for undefined, null or an exception) and
    // as a number (0 when it is none).
    typedef std::function<void(const std::string& text, double number)> ScriptAnswer;

    virtual ~CAWebPage() {}
    // The page's size in points and its pixels per point.
    virtual void setSize(unsigned int width, unsigned int height, float scale) = 0;
    // A hidden page draws no frames.
    virtual void setVisible(bool visible) = 0;
    virtual void loadUri(const std::string& url) = 0;
    // A file page (a file: URL as the engine writes it, percent-encoded):
    // it may load the files of its folder and below it.
    virtual void loadFile(const std::string& url) = 0;
    // base: empty for none (about:blank).
    virtual void loadHtml(const std::string& html, const std::string& base) = 0;
    virtual void stop() = 0;
    virtual void reload() = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    // The address a step back or forward goes to ("" when there is none).
    virtual std::string backUri() const = 0;
    virtual std::string forwardUri() const = 0;
    // The page itself is loading: a load asked for (also one waiting for
    // its filter) or a navigation of the page, until it ends, or the end of
    // its process is still to be told; what frames inside the page load
    // never counts.
    virtual bool isLoading() const = 0;
    virtual std::string uri() const = 0;
    // Where the navigation started last asks for its page (LoadGoing), or
    // was redirected to since (LoadRedirected); "" before that is told.
    virtual std::string loadingUri() const = 0;
    virtual std::string title() const = 0;
    virtual double zoom() const = 0;
    virtual void setZoom(double zoom) = 0;
    // Runs the script in the page; answer is called once, later, from the
    // engine's loop (never after the page is deleted), after the end of the
    // page's process the engine knew of by then is told (a script of a
    // process gone answers "").
    virtual void runScript(const std::string& script, const ScriptAnswer& answer) = 0;
    // Ends the page's process (a hung page); the client hears it.
    virtual void terminateProcess() = 0;
    // Whether the client waits for the engine to rest: LoadRested is told
    // once, the next time nothing loads and nothing waits, after a round
    // trip to the page's process found no navigation let go meanwhile (the
    // engine cancels a load on its way before it asks about the navigation
    // that replaces it: that one is told first). false: no longer.
    virtual void awaitRest(bool wanted) = 0;
    // Asks again for the last load asked of the page (loadUri, loadFile,
    // loadHtml, reload, goBack or goForward) as it was asked, when its
    // process ended before it showed its page; false when there is none.
    virtual bool retryLoad() = 0;
    // The newest load asked of the page: each of the calls above that asks
    // for one (retryLoad too) counts one more, from 1.
    virtual unsigned long askedSerial() const = 0;
    // The page's process: 1 for the first, one more for each that a load
    // starts after the one before ended.
    virtual unsigned long process() const = 0;
    // The touch event of the point whose id is changedId, with every point
    // down now, at timeMillis on the frame loop's clock (the engine tells a
    // tap from a press by the time between a touch's events).
    virtual void touch(const TouchPoint* points, unsigned int count, int changedId, TouchType type,
                       std::uint32_t timeMillis) = 0;
    // A key pressed and let go.
    virtual void pressKey(Key key) = 0;
    // Text into the focused field; the composition in progress ("" ends it).
    virtual void commitText(const std::string& text) = 0;
    virtual void setPreedit(const std::string& text) = 0;
    // No field has the focus any more (the page went).
    virtual void dropFocus() = 0;
    virtual bool hasFocus() const = 0;
};

// The engine module's entry points (one table, from zj_web_engine_module).
struct CAWebEngineModule
{
    // Starts the engine (once); false when it cannot.
    bool (*start)();
    // A new page at width x height points (delete it to close it).
    CAWebPage* (*createPage)(CAWebPageClient* client, unsigned int width, unsigned int height);
    // Runs what is ready on the engine's main context without waiting.
    void (*pump)();
    // Waits until the engine has work or seconds have passed, then runs it.
    void (*waitForWork)(double seconds);
    // Pages from host may present the certificate of the PEM file.
    bool (*trustCertificate)(const char* pemPath, const char* host);
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CAWEBPAGE_H
