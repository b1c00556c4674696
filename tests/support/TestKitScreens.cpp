/*
 * Runs the real app shell headless against a DemoShop test server, each boot in a fresh temporary
 * folder with the server's address and the folder passed through environment variables. boot()
 * finishes any earlier run, clears the shell's global state, optionally writes a signed-in member
 * to disk, starts the host and ticks until the start screen shows. Each frame, tick() and
 * runUntil() wait on real time for the frame's socket transfers (apart from replies the shop
 * holds) and then copy the shop's new requests into a log stamped with that frame's time, so
 * request order and timing follow frames rather than machine speed. The rest captures frames
 * against reference PNGs, finds screens in the navigation stack and reads the member the app
 * stored in its database.
 */
#include "tests/support/TestKitScreens.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include <sqlite3.h>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAImageCache.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/http/CAHttpClient.h"
#include "CAKit/platform/linux/CCEGLView.h"
#include "app/common/ZJMemberStore.h"
#include "app/common/ZJSearchHistory.h"
#include "app/model/ZJMemberData.h"
#include "app/shell/platform/SocialShareManager.h"
#include "app/shell/kit/ZJLoadFreshness.h"
#include "app/shell/kit/ZJOnceChange.h"
#include "app/shell/kit/ZJRecordFreshness.h"
#include "app/shell/requests/CommonHttpManager.h"
#include "app/shell/requests/CommonHttpResponseCallBack.h"
#include "app/shell/requests/CommonImageCacheManager.h"
#include "app/shell/startup/AppController.h"
#include "app/shell/startup/AppDelegate.h"
#include "app/shell/startup/ZJMainTabBar.h"
#include "tests/support/TestKitPlatform.h"

namespace CAKit {
namespace TestKit {

namespace {

// Whether the shop's request went to path (a kind's); the app names its
// paths with one slash or two ("//app/x.do").
bool isPathOf(const LoggedRequest& logged, const std::string& path)
{
    // Each "//" is collapsed one slash at a time, searching again from the start, so "//app/x.do"
    // becomes "/app/x.do" and "///a" takes two passes to become "/a".
    std::string seen = logged.request.path;
    for (std::size_t at = seen.find("//"); at != std::string::npos; at = seen.find("//"))
    {
        seen.erase(at, 1);
    }
    // An empty path never matches, so a kind whose path is empty finds no requests.
    return !path.empty() && seen == path;
}

// Real time a runUntil may spend waiting on transfers, and the app's own
// transfer limits: only there to end a hung test, never reached by one that
// works, however slow or busy the machine. A test waits for the reply it
// needs, and a reply the shop holds back on purpose must not time out
// while a loaded machine runs the test's frames.
const std::chrono::seconds kRealWaitLimit(300);

// A new, uniquely named folder under the system temporary folder, with a trailing slash so callers
// can append file names; an empty string when it could not be made.
std::string makeFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zj-screens-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, which works because the string's buffer is writable
    // and its length does not change.
    if (mkdtemp(&pattern[0]) == nullptr)
    {
        return std::string();
    }
    return pattern + "/";
}

} // namespace

ScreenApp::ScreenApp() : ScreenApp(DemoShop::Replies::Fixtures)
{
}

// The count of unsettled answers is taken now, so finish() blames this app only for answers left
// open after this point.
ScreenApp::ScreenApp(DemoShop::Replies replies)
    : m_pShop(new DemoShop(replies))
    , m_pDelegate(nullptr)
    , m_pController(nullptr)
    , m_uSeenRequests(0)
    , m_uUnsettledAnswers(ZJLoadFreshness::unsettledAnswers())
    , m_pEnv(new ScopedEnv())
{
    // The bundle of the source tree, unless the test's environment names one.
    const char* bundle = std::getenv("ZJ_BUNDLE_DIR");
    // An empty value is treated like an unset one.
    if (bundle == nullptr || bundle[0] == '\0')
    {
        m_pEnv->set("ZJ_BUNDLE_DIR", ZJ_BUNDLE_DIR_DEFAULT);
    }
    // The app's own transfer timeout is raised to the real-time limit, so a reply the shop holds
    // back is not cut off by the app before the test gives up.
    CommonHttpManager::setTransferTimeout(static_cast<int>(kRealWaitLimit.count()));
}

ScreenApp::~ScreenApp()
{
    // The app is finished first, while its environment and folders still exist.
    finish();
    // The transfer timeout is a global that outlives this object, so it is set back to 0 once the
    // app has gone.
    CommonHttpManager::setTransferTimeout(0);
    m_pEnv.reset();
    // Every folder made by any boot of this object is removed, including those kept across
    // restarts; removal errors are ignored.
    for (const std::string& folder : m_vFolders)
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
}

bool ScreenApp::boot(const BootOptions& options)
{
    // A running app is always finished first, so boot() can also serve as a restart.
    finish();
    // A new folder unless keepFolder is set and one exists; restart() keeps it so the new app
    // finds what the previous one stored.
    if (!options.keepFolder || m_sWritable.empty())
    {
        m_sWritable = makeFolder();
        if (m_sWritable.empty())
        {
            ADD_FAILURE() << "no temporary folder for the app";
            return false;
        }
        m_vFolders.push_back(m_sWritable);
    }
    m_pEnv->set("ZJ_WRITABLE_DIR", m_sWritable.c_str());
    m_pEnv->set("ZJ_SERVER_BASE", m_pShop->baseUrl().c_str());
    // The shell is cleared before the member is saved, because resetShell() also clears
    // g_memberData.
    resetShell();
    // The member is written to storage and the global is then cleared, so the app learns it is
    // signed in only by reading storage, as it would on a real launch.
    if (options.signedIn)
    {
        g_memberData.memberId = options.memberId;
        g_memberData.token = options.token;
        g_memberData.uname = options.accountName;
        saveMemberData();
        g_memberData = ZJMemberData();
    }

    AppOptions app;
    app.widthUnits = 640.0f;
    app.heightUnits = 1136.0f;
    app.scale = 2.0f;
    // startHost() ignores these options and sizes the host itself.
    if (!start(app))
    {
        return false;
    }
    // Requests made while starting are skipped: the log starts empty and only holds requests noted
    // after this count.
    m_uSeenRequests = m_pShop->requestCount();
    m_vLog.clear();
    // The start screen: the window entered, the tabs on it, home loaded.
    const bool shown = runUntil(
        [this] {
            ZJMainTabBar* tabs = tabBar();
            return window() != nullptr && window()->isRunning() && tabs != nullptr &&
                   tabs->getView()->getSuperview() != nullptr && tabs->getSelectedIndex() == 0;
        },
        60);
    if (!shown)
    {
        ADD_FAILURE() << "the start screen did not come up";
    }
    return shown;
}

bool ScreenApp::bootSignedIn()
{
    BootOptions options;
    options.signedIn = true;
    return boot(options);
}

bool ScreenApp::restart()
{
    BootOptions options;
    options.keepFolder = true;
    return boot(options);
}

void ScreenApp::finish()
{
    // Transfers are cut off and their replies never come: nothing reaches a
    // screen of the ending app.
    CommonHttpManager::destroyInstance();
    // The manager is destroyed before the app finishes, so no reply can reach a screen while it is
    // being torn down.
    HeadlessApp::finish();
    resetShell();
    // The check compares against the snapshot taken at construction or at the previous finish.
    const unsigned long unsettled = ZJLoadFreshness::unsettledAnswers();
    EXPECT_EQ(unsettled, m_uUnsettledAnswers)
        << "a screen took a load's answer and never said how it read (the kit's log line above names the load)";
    // The snapshot moves on, so one open answer is reported only once even when finish() runs
    // again from the destructor.
    m_uUnsettledAnswers = unsettled;
}

bool ScreenApp::startHost(const AppOptions& options)
{
    (void)options;
    // The delegate exists before the controller launches; both stay allocated on failure and are
    // freed by finishHost().
    m_pDelegate = new AppDelegate();
    CAHostOptions host;
    host.headless = true;
    host.virtualClock = true;
    host.widthPoints = 320.0f;
    host.heightPoints = 568.0f;
    host.scale = 2.0f;
    m_pController = new AppController(host);
    // False when the launch fails or leaves no root window, and in that case no window is set.
    if (!m_pController->launch())
    {
        return false;
    }
    CAApplication* application = CAApplication::peekApplication();
    if (application == nullptr || application->getRootWindow() == nullptr)
    {
        return false;
    }
    setWindow(application->getRootWindow());
    return true;
}

void ScreenApp::finishHost()
{
    // The controller is deleted before the delegate it was created after.
    delete m_pController;
    m_pController = nullptr;
    delete m_pDelegate;
    m_pDelegate = nullptr;
}

// The last request of each kind is compared, e.g. a log of A, B, A gives firstAt 2 and thenAt 1,
// so A did not come before B; false when either is missing, and always false when both kinds share
// a path.
bool ScreenApp::cameBefore(ZJRequestType first, ZJRequestType then)
{
    const std::string firstPath = DemoShop::pathOf(first);
    const std::string thenPath = DemoShop::pathOf(then);
    long firstAt = -1;
    long thenAt = -1;
    const std::vector<LoggedRequest> log = requestLog();
    for (std::size_t i = 0; i < log.size(); ++i)
    {
        firstAt = isPathOf(log[i], firstPath) ? static_cast<long>(i) : firstAt;
        thenAt = isPathOf(log[i], thenPath) ? static_cast<long>(i) : thenAt;
    }
    return firstAt >= 0 && thenAt >= 0 && firstAt < thenAt;
}

bool ScreenApp::requestsIdle() const
{
    CommonHttpManager* manager = CommonHttpManager::peekInstance();
    // No manager counts as idle, as after finish() or resetShell().
    return manager == nullptr || (manager->getDataInFlight().empty() && manager->getDataWaiting().empty());
}

void ScreenApp::limitTransfers(int seconds)
{
    // A value below 1 restores the real-time limit; only the data clients that exist now are
    // changed.
    const int limit = seconds >= 1 ? seconds : static_cast<int>(kRealWaitLimit.count());
    // The clients read their limits when a transfer starts.
    for (CAHttpClient* client : CommonHttpManager::getInstance()->getDataClients())
    {
        client->setTimeoutForConnect(limit);
        client->setTimeoutForRead(limit);
    }
}

void ScreenApp::resetShell()
{
    // The manager goes first, so none of the changes it had out can answer after the forgetting
    // below.
    CommonHttpManager::destroyInstance();
    // The changes the manager had out never answer now.
    ZJRecordFreshness::forgetChangesOut();
    // Nor does the app that sent them remember their outcomes.
    ZJOnceChange::forgetAll();
    // Loads still queued let their holders go with the image cache.
    CAImageCache::destroyInstance();
    CommonImageCacheManager::destroyInstance();
    SocialShareManager::destroyInstance();
    // The rest of the shell's globals return to their empty state, so the next boot starts as a
    // fresh launch.
    resetPlatformLayers();
    g_pendingUrlTargets.clear();
    g_memberData = ZJMemberData();
    g_searchHistoryWords.clear();
    g_hotSearchWords.clear();
}

void ScreenApp::tick(int n)
{
    for (int i = 0; i < n; ++i)
    {
        // One frame at a time, so the wait and the noting happen after every frame, not once after
        // n.
        HeadlessApp::tick(1);
        // What the frame sent is at the shop before anything else happens:
        // each request is logged at the time of the frame that sent it, and
        // its reply is ready for the next frame, however busy the machine.
        if (!waitForTransfers())
        {
            // The wait has already reported the failure; the remaining frames are not run.
            return;
        }
        noteRequests();
    }
}

bool ScreenApp::waitForTransfers()
{
    // Transfers on real sockets: wait until each has ended, unless the shop
    // parks it on a held reply. Only this wait is on real time, and only a
    // hung transfer reaches its limit.
    const auto deadline = std::chrono::steady_clock::now() + kRealWaitLimit;
    // Transfers the shop has parked on held replies are allowed to stay open: with 3 outstanding
    // and 1 held, the loop waits until only 1 remains.
    while (outstandingTransfers() > static_cast<long>(m_pShop->heldCount()))
    {
        if (std::chrono::steady_clock::now() >= deadline)
        {
            ADD_FAILURE() << "transfers still under way after " << kRealWaitLimit.count() << " s";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The image cache decodes files on its own thread.
    if (CAImageCache::getInstance()->getPendingCount() > 0)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

long ScreenApp::outstandingTransfers()
{
    // No manager means no transfers, as after finish() or resetShell().
    CommonHttpManager* manager = CommonHttpManager::peekInstance();
    if (manager == nullptr)
    {
        return 0;
    }
    long total = 0;
    for (const std::vector<CAHttpClient*>* clients : {&manager->getDataClients(), &manager->getImageClients()})
    {
        for (CAHttpClient* client : *clients)
        {
            // Each client contributes its request count less its pending-response count, summed
            // over data and image clients.
            total += client->getRequestCount() - static_cast<long>(client->getPendingResponseCount());
        }
    }
    return total;
}

bool ScreenApp::runUntil(const std::function<bool()>& pred, int maxTicks)
{
    // The predicate is checked before every frame and once more at the end, so at most maxTicks
    // frames run and a condition already true runs none.
    for (int i = 0; i < maxTicks; ++i)
    {
        if (pred())
        {
            return true;
        }
        if (app() == nullptr)
        {
            // The application has ended: no frame will change anything.
            return pred();
        }
        // The frames never count against the real-time limit: a test runs
        // the same on a slow or busy machine.
        if (!waitForTransfers())
        {
            // A hung transfer ends the wait early, with the predicate's current answer.
            return pred();
        }
        noteRequests();
        tick();
    }
    return pred();
}

void ScreenApp::settle(int ticks)
{
    int done = 0;
    // The predicate turns true on its (ticks + 1)-th call, so exactly ticks frames run: for 2, the
    // calls see 0 and 1 (each followed by a frame), then 2.
    runUntil([&] { return done++ >= ticks; }, ticks + 1);
}

bool ScreenApp::waitForHeld(std::size_t count, int maxTicks)
{
    // True as soon as the shop holds at least count replies.
    return runUntil([&] { return m_pShop->heldCount() >= count; }, maxTicks);
}

void ScreenApp::noteRequests()
{
    // Nothing to do when no request arrived since the last note.
    if (!m_pShop || m_pShop->requestCount() <= m_uSeenRequests)
    {
        return;
    }
    const std::vector<TestServer::Request> all = m_pShop->requests();
    // Every request noted in one call gets the same time, the time of the frame in which it was
    // noted.
    const std::int64_t at = nowMicros();
    for (std::size_t i = m_uSeenRequests; i < all.size(); ++i)
    {
        LoggedRequest logged;
        logged.atMicros = at;
        logged.request = all[i];
        m_vLog.push_back(logged);
    }
    // The seen count advances to the shop's total, so each request is logged exactly once.
    m_uSeenRequests = all.size();
}

std::vector<LoggedRequest> ScreenApp::requestLog()
{
    // The log is brought up to date before it is copied out.
    noteRequests();
    return m_vLog;
}

std::vector<LoggedRequest> ScreenApp::requestsOf(ZJRequestType kind)
{
    noteRequests();
    const std::string path = DemoShop::pathOf(kind);
    std::vector<LoggedRequest> out;
    for (const LoggedRequest& logged : m_vLog)
    {
        if (isPathOf(logged, path))
        {
            out.push_back(logged);
        }
    }
    return out;
}

CANavigationController* ScreenApp::navigation() const
{
    CAApplication* application = app();
    CAWindow* root = application != nullptr ? application->getRootWindow() : nullptr;
    // Null when there is no application, no root window, or its root controller is not a
    // navigation controller.
    return root != nullptr ? dynamic_cast<CANavigationController*>(root->getRootViewController()) : nullptr;
}

unsigned int ScreenApp::stackSize() const
{
    CANavigationController* nav = navigation();
    return nav != nullptr ? nav->getViewControllerCount() : 0;
}

CAViewController* ScreenApp::topScreen() const
{
    CANavigationController* nav = navigation();
    return nav != nullptr ? nav->getTopViewController() : nullptr;
}

ZJMainTabBar* ScreenApp::tabBar() const
{
    CANavigationController* nav = navigation();
    // The tab bar is looked for at the bottom of the stack, whatever screen is on top.
    return nav != nullptr ? dynamic_cast<ZJMainTabBar*>(nav->getViewControllerAtIndex(0)) : nullptr;
}

CAViewController* ScreenApp::modal() const
{
    CAApplication* application = app();
    CAWindow* root = application != nullptr ? application->getRootWindow() : nullptr;
    return root != nullptr ? root->getModalViewController() : nullptr;
}

void ScreenApp::coverAndShowAgain(int ticksCovered, int ticksAfter)
{
    CANavigationController* nav = navigation();
    if (nav == nullptr)
    {
        return;
    }
    // A blank screen is pushed and popped without animation, so the screen underneath goes through
    // being hidden and shown again; this object's reference is released right after the push.
    CAViewController* blank = new CAViewController();
    nav->pushViewController(blank, false);
    blank->release();
    tick(ticksCovered);
    nav->popViewControllerAnimated(false);
    tick(ticksAfter);
}

bool ScreenApp::push(CAViewController* screen)
{
    // False with no navigation controller or no screen, and nothing is pushed.
    CANavigationController* nav = navigation();
    if (nav == nullptr || screen == nullptr)
    {
        return false;
    }
    nav->pushViewController(screen, false);
    // Up to 30 frames for the screen to be on top, attached to a superview and visible in the
    // window.
    return runUntil(
        [this, screen] {
            return topScreen() == screen && screen->getView()->getSuperview() != nullptr &&
                   isVisibleInWindow(screen->getView());
        },
        30);
}

void ScreenApp::pressBack()
{
    CCEGLView::sharedEGLView()->platformBackKey();
    // One frame so the key event is handled before the caller looks.
    tick();
}

void ScreenApp::pressMenu()
{
    CCEGLView::sharedEGLView()->platformMenuKey();
    tick();
}

void ScreenApp::minimise()
{
    // No frame runs here, unlike pressBack() and pressMenu().
    CCEGLView::sharedEGLView()->platformWindowHidden();
}

void ScreenApp::restore()
{
    CCEGLView::sharedEGLView()->platformWindowShown();
}

bool ScreenApp::hasEnded() const
{
    // A launched controller with no application left means the app ended; an app never started
    // does not count as ended.
    return m_pController != nullptr && app() == nullptr;
}

::testing::AssertionResult ScreenApp::compareScreen(const std::string& name, const ScreenCompare& compare)
{
    CAApplication* application = app();
    if (application == nullptr)
    {
        return ::testing::AssertionFailure() << "no application to draw " << name;
    }
    // A redraw is asked for and a frame run, so the captured frame shows the current state.
    application->requestRedraw();
    tick();
    CACapturedFrame frame;
    if (!capture(frame))
    {
        return ::testing::AssertionFailure() << "the frame could not be read for " << name;
    }
    // A region with positive width and height crops the frame; the region's corners are converted
    // to pixels and clamped to the frame's bounds.
    if (compare.region.size.width > 0 && compare.region.size.height > 0)
    {
        const int x0 = std::max(0, toPixelX(compare.region.origin.x));
        const int y0 = std::max(0, toPixelY(compare.region.origin.y));
        const int x1 = std::min(frame.width, toPixelX(compare.region.origin.x + compare.region.size.width));
        const int y1 = std::min(frame.height, toPixelY(compare.region.origin.y + compare.region.size.height));
        if (x1 <= x0 || y1 <= y0)
        {
            return ::testing::AssertionFailure() << "the region of " << name << " is outside the frame";
        }
        CACapturedFrame part;
        part.width = x1 - x0;
        part.height = y1 - y0;
        part.pixels.reserve(static_cast<std::size_t>(part.width) * part.height * 4);
        for (int y = y0; y < y1; ++y)
        {
            // Pixels are 4 bytes each, row by row, so each row of the region is copied as one
            // block of width × 4 bytes.
            const auto row = frame.pixels.begin() + (static_cast<std::size_t>(y) * frame.width + x0) * 4;
            part.pixels.insert(part.pixels.end(), row, row + static_cast<std::ptrdiff_t>(part.width) * 4);
        }
        frame = part;
    }
    return compareWithReference(frame, name, screenshotReferenceFolder() + name + ".png", screenshotOutputFolder(),
                                compare.tolerance, compare.maxBadPixels);
}

void ScreenApp::expectScreen(const std::string& name, const ScreenCompare& compare)
{
    EXPECT_TRUE(compareScreen(name, compare));
}

std::string screenshotReferenceFolder()
{
    const char* dir = std::getenv("ZJ_SCREENSHOT_DIR");
    // The environment variable overrides the built-in folder; a trailing slash is added when
    // missing.
    std::string folder = dir != nullptr && dir[0] != '\0' ? dir : ZJ_SCREENSHOT_DIR_DEFAULT;
    if (folder.back() != '/')
    {
        folder += '/';
    }
    return folder;
}

std::string screenshotOutputFolder()
{
    return std::string(ZJ_SCREENSHOT_OUTPUT_DEFAULT) + "/";
}

::testing::AssertionResult compareWithReference(const CACapturedFrame& frame, const std::string& name,
                                                const std::string& referencePath, const std::string& outputFolder,
                                                int tolerance, int maxBadPixels)
{
    const char* update = std::getenv("ZJ_UPDATE_SCREENSHOTS");
    // Any non-empty value other than "0" writes the frame as the new reference and succeeds
    // without comparing.
    if (update != nullptr && update[0] != '\0' && std::string(update) != "0")
    {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(referencePath).parent_path(), ignored);
        if (!frame.writePNG(referencePath))
        {
            return ::testing::AssertionFailure() << "could not write the reference " << referencePath;
        }
        std::printf("screenshot %s: reference written to %s\n", name.c_str(), referencePath.c_str());
        return ::testing::AssertionSuccess();
    }

    std::error_code ignored;
    std::filesystem::create_directories(outputFolder, ignored);
    const std::string actualPath = outputFolder + name + ".actual.png";
    const std::string diffPath = outputFolder + name + ".diff.png";
    CACapturedFrame reference;
    // With no reference, the frame is still written out, so it can be checked and used as the new
    // reference.
    if (!reference.readPNG(referencePath))
    {
        frame.writePNG(actualPath);
        return ::testing::AssertionFailure() << "no reference screenshot " << referencePath << " (the frame is in "
                                             << actualPath << "; ZJ_UPDATE_SCREENSHOTS=1 writes references)";
    }
    // Frames of different sizes are not compared pixel by pixel.
    if (reference.width != frame.width || reference.height != frame.height)
    {
        frame.writePNG(actualPath);
        return ::testing::AssertionFailure() << "screenshot " << name << " is " << frame.width << "x"
                                             << frame.height << ", the reference " << reference.width << "x"
                                             << reference.height << " (frame in " << actualPath << ")";
    }

    CACapturedFrame diff;
    diff.width = frame.width;
    diff.height = frame.height;
    diff.pixels.resize(frame.pixels.size());
    int bad = 0;
    int worst = 0;
    int firstX = -1;
    int firstY = -1;
    for (int y = 0; y < frame.height; ++y)
    {
        for (int x = 0; x < frame.width; ++x)
        {
            const std::size_t at = (static_cast<std::size_t>(y) * frame.width + x) * 4;
            int off = 0;
            for (int c = 0; c < 4; ++c)
            {
                // A pixel's difference is its largest channel difference, alpha included:
                // (100,100,100,255) against (104,98,100,255) gives 4, which is bad under a
                // tolerance of 3.
                off = std::max(off, std::abs(int(frame.pixels[at + c]) - int(reference.pixels[at + c])));
            }
            worst = std::max(worst, off);
            if (off > tolerance)
            {
                // The first bad pixel in row order is kept for the message.
                if (bad++ == 0)
                {
                    firstX = x;
                    firstY = y;
                }
                diff.pixels[at] = 255;
                diff.pixels[at + 1] = 0;
                diff.pixels[at + 2] = 0;
            }
            else
            {
                // The frame dimmed, so the red stands out.
                const int luma = (frame.pixels[at] * 3 + frame.pixels[at + 1] * 6 + frame.pixels[at + 2]) / 10;
                const std::uint8_t dim = static_cast<std::uint8_t>(64 + luma / 4);
                diff.pixels[at] = dim;
                diff.pixels[at + 1] = dim;
                diff.pixels[at + 2] = dim;
            }
            diff.pixels[at + 3] = 255;
        }
    }
    // Up to maxBadPixels bad pixels pass, and no files are written then.
    if (bad <= maxBadPixels)
    {
        return ::testing::AssertionSuccess();
    }
    // On failure both the frame and the difference image are written to the output folder.
    frame.writePNG(actualPath);
    diff.writePNG(diffPath);
    return ::testing::AssertionFailure() << "screenshot " << name << ": " << bad << " pixels off by more than "
                                         << tolerance << " (worst " << worst << ", first at " << firstX << ","
                                         << firstY << "); frame in " << actualPath << ", differences in "
                                         << diffPath;
}

StoredMember storedMember(const ScreenApp& app)
{
    StoredMember member;
    // The member is read straight from the app's database file in its writable folder, not from
    // the running app.
    const std::string path = app.writableFolder() + "datacache/plvo.db";
    // present stays false when the file is missing, cannot be opened or has no row with id 1.
    if (!std::filesystem::is_regular_file(path))
    {
        return member;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    {
        // sqlite3_open_v2 can return a handle even when it fails, so it is closed either way.
        sqlite3_close(db);
        return member;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "select uid, uname, utoken from userinfo where id = 1", -1, &statement, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
    {
        auto column = [statement](int i) {
            const unsigned char* text = sqlite3_column_text(statement, i);
            // A NULL column reads as an empty string.
            return text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : std::string();
        };
        member.present = true;
        member.uid = column(0);
        member.uname = column(1);
        member.utoken = column(2);
    }
    // Finalising a statement that was never prepared is harmless, so this runs on every path that
    // opened the database.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return member;
}

} // namespace TestKit
} // namespace CAKit
