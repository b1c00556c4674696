#ifndef ZJ_TESTS_SUPPORT_TESTKITWEB_H
#define ZJ_TESTS_SUPPORT_TESTKITWEB_H

// The web adaptor probe of the test kit: what a web view's platform page
// (UIWebViewWrapper) was asked for and what it shows.
//
//   using namespace CAKit::TestKit;
//   WebProbe probe = WebProbe::of(webView);        // the page of that web view
//   WebProbe probe = WebProbe::findIn(app.window());  // the first one in a tree
//   ASSERT_TRUE(probe);                            // false when there is none
//   probe.loadedUrls()                             // every navigation asked
//   probe.loads()                                  // for, in order (kind, cause,
//                                                  // url, path, html)
//   probe.frames(), probe.frameCount()             // frames pushed, in points
//   probe.setEvaluator([](const std::string& script) { return "42"; });
//   probe.tapLink("detail.html");                  // navigates as a tapped link
//   probe.waitForLoad(app);                        // frames (real time between
//                                                  // them, for the sockets) until
//                                                  // no load is in progress
//   probe.title(), probe.url(), probe.html()       // the page shown
//   probe.elements("a[href]")                      // boxes of the page's elements,
//   probe.windowRect(box.bounds)                   // in window units
//   tapAt(app, probe.windowRect(links[0].bounds).center)   // a finger on a link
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
    void setEvaluator(const UIWebViewWrapper::ScriptEvaluator& evaluator);
    void tapLink(const std::string& url);

    bool isLoading() const;
    std::string title() const;
    std::string url() const;
    std::string html() const;

    // Ticks until no load is in progress and no picture is on its way,
    // sleeping 1 ms of real time between frames (the loads run on real
    // sockets); false after the time-out.
    bool waitForLoad(HeadlessApp& app, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Ticks, as above, until done holds.
    static bool pumpUntil(HeadlessApp& app, const std::function<bool()>& done,
                          std::chrono::milliseconds timeout = std::chrono::seconds(10));

    std::vector<CAHtmlDocument::ElementBox> elements(const std::string& selector) const;
    // A rectangle of the document (CSS pixels) in window units, as the page
    // is scrolled now.
    DRect windowRect(const DRect& documentRect) const;

private:
    UIWebViewWrapper* m_pWrapper;
};

} // namespace TestKit
} // namespace CAKit

#endif // ZJ_TESTS_SUPPORT_TESTKITWEB_H
