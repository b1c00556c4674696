#ifndef ZJ_TESTS_SUPPORT_TESTKITWEB_H
#define ZJ_TESTS_SUPPORT_TESTKITWEB_H

// The web adaptor probe of the test kit: what a web view's platform page
// (UIWebViewWrapper, on the page engine) was asked for and what it shows.
// The engine runs on real time: every wait here ticks the app and, between
// ticks, waits for the engine's next event (a few milliseconds at most), up
// to a generous real-time limit that only stops a hung test.
//
//   using namespace CAKit::TestKit;
//   WebProbe probe = WebProbe::of(webView);        // the page of that web view
//   WebProbe probe = WebProbe::findIn(app.window());  // the first one in a tree
//   ASSERT_TRUE(probe);                            // false when there is none
//   probe.loads(), probe.loadedUrls()              // every load asked for
//   probe.frames(), probe.frameCount()             // rectangles pushed (points)
//   probe.waitForLoad(app);                        // until no load is in
//                                                  // progress (outcome and
//                                                  // title told)
//   probe.waitForFrame(app);                       // until a frame newer than
//                                                  // the last one is uploaded
//   probe.waitForPageDrawn(app);                   // until the page shown is on
//                                                  // screen as painted (before
//                                                  // touching it or a screenshot)
//   probe.waitForLoadingPageDrawn(app);            // the same, the page still
//                                                  // loading (a picture held)
//   probe.pumpUntil(app, [&] { return ...; });     // until it holds
//   probe.pumpInsideFrames(app, [&] { ... });      // the same, the engine
//                                                  // served only inside frames
//   probe.title(), probe.url()                     // the page shown
//   probe.eval("document.body.innerText")          // a script's value
//   probe.elementRect("#buy")                      // an element's box in window
//                                                  // units (empty when none)
//   tapAt(app, centreOf(probe.elementRect("a")))   // a finger on a link
//   WebProbe::trustCertificate(pem, "127.0.0.1")   // the engine trusts it there
//   WebProbe::helperProcesses()                    // the engine's processes
//   WebProbe::webProcesses(), killWebProcesses()   // its web processes; killed
//
// A probe holds the wrapper by pointer: it is valid while the web view lives.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/drawing/CAView.h"
#include "CAKit/platform/linux/UIWebViewWrapper.h"
#include "tests/support/TestKitApp.h"

namespace CAKit {
namespace TestKit {

// The limit of every wait on the engine: it only stops a hung test.
constexpr std::chrono::seconds kWebWaitLimit{120};

// The middle of a rectangle (origin at its top left).
inline DPoint centreOf(const DRect& rect)
{
    return DPoint(rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2);
}

class WebProbe
{
public:
    explicit WebProbe(UIWebViewWrapper* wrapper = nullptr) : m_pWrapper(wrapper) {}

    // The page hosted by that web view; an empty probe when there is none.
    static WebProbe of(CAView* webView);
    // The page of the first web view inside root (root included), depth first.
    static WebProbe findIn(CAView* root);

    explicit operator bool() const { return m_pWrapper != nullptr; }
    UIWebViewWrapper* wrapper() const { return m_pWrapper; }

    const std::vector<UIWebViewWrapper::LoadRecord>& loads() const;
    std::vector<std::string> loadedUrls() const;
    std::vector<DRect> frames() const;
    unsigned long frameCount() const;

    bool isLoading() const;
    std::string title() const;
    std::string url() const;
    // Where the engine says the load under way asks for its page; empty
    // until it says.
    std::string loadingUrl() const;
    // The script's value in the page (evaluateJS).
    std::string eval(const std::string& script) const;
    // The box of the first element matching the CSS selector, in window
    // units as the page is shown now; an empty rectangle when none matches.
    DRect elementRect(const std::string& selector) const;

    // Ticks until no load is in progress; false after the limit.
    bool waitForLoad(HeadlessApp& app, std::chrono::milliseconds limit = kWebWaitLimit) const;
    // Ticks until a frame newer than the one shown now is uploaded.
    bool waitForFrame(HeadlessApp& app, std::chrono::milliseconds limit = kWebWaitLimit) const;
    // Ticks until the page shown is on screen as the engine painted it: no
    // load in progress, the page's fonts and the pictures it has decoded, and
    // a frame holding the paint that followed uploaded. What a finger touches
    // then is that page (a web view takes no touch before its page's first
    // frame), and a screenshot shows it. The page must be visible (a hidden
    // page runs no animation frames).
    bool waitForPageDrawn(HeadlessApp& app, std::chrono::milliseconds limit = kWebWaitLimit) const;
    // The same for the page committed last while its load goes on (a
    // picture still on its way): drawn as it is once read to its end. The
    // engine may draw no frame of a page that shows next to nothing yet
    // until its picture comes (unless the page is laid out again), so a
    // frame after the commit is no sign to wait for.
    bool waitForLoadingPageDrawn(HeadlessApp& app, std::chrono::milliseconds limit = kWebWaitLimit) const;
    // Ticks until done holds, waiting on the engine between ticks.
    static bool pumpUntil(HeadlessApp& app, const std::function<bool()>& done,
                          std::chrono::milliseconds limit = kWebWaitLimit);
    // The same, with the engine served only inside the frames: by the web
    // views' own pumps and the waits of the frame loop's pass (the surface's
    // swap), never between them. Ticks back to back meanwhile.
    static bool pumpInsideFrames(HeadlessApp& app, const std::function<bool()>& done,
                                 std::chrono::milliseconds limit = kWebWaitLimit);

    // The engine trusts the certificate of the PEM file for host.
    static bool trustCertificate(const std::string& pemPath, const std::string& host);
    // The engine's helper processes now running.
    static std::vector<int> helperProcesses();
    // Its web processes (the pages' processes, and any it keeps ready for
    // the next page); every one of them killed (SIGKILL): how many.
    static std::vector<int> webProcesses();
    static int killWebProcesses();

private:
    // waitForPageDrawn, or (whileLoading) waitForLoadingPageDrawn.
    bool waitForDrawn(HeadlessApp& app, bool whileLoading, std::chrono::milliseconds limit) const;

    UIWebViewWrapper* m_pWrapper;
};

} // namespace TestKit
} // namespace CAKit

#endif // ZJ_TESTS_SUPPORT_TESTKITWEB_H
