#include "tests/app/shell/ShellNetTest.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <sys/stat.h>

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageCache.h"
#include "CAKit/http/CAHttpClient.h"
#include "app/shell/requests/CommonHttpResponseCallBack.h"
#include "tests/support/TestKit.h"

using namespace CAKit;

namespace shelltest {

void ShellNetTest::SetUp()
{
    if (const char* old = std::getenv("ZJ_WRITABLE_DIR"))
    {
        m_oldWritable = old;
        m_hadOldWritable = true;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "shellnet-XXXXXX").string();
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    m_writable = pattern + "/";
    setenv("ZJ_WRITABLE_DIR", m_writable.c_str(), 1);
    // The server holds replies back on purpose: the app's ten-second
    // transfer limits must not end them while a busy machine runs the test.
    CommonHttpManager::setTransferTimeout(300);
    ASSERT_TRUE(app.start());
}

void ShellNetTest::TearDown()
{
    CommonHttpManager::destroyInstance();
    CommonHttpManager::setTransferTimeout(0);
    // Disk loads still queued let their holders go with the image cache.
    CAImageCache::destroyInstance();
    app.finish();
    EXPECT_TRUE(g_pendingUrlTargets.empty()) << "a reply holder outlived the test";
    g_pendingUrlTargets.clear();
    std::error_code ignored;
    std::filesystem::remove_all(m_writable, ignored);
    if (m_hadOldWritable)
    {
        setenv("ZJ_WRITABLE_DIR", m_oldWritable.c_str(), 1);
    }
    else
    {
        unsetenv("ZJ_WRITABLE_DIR");
    }
}

long ShellNetTest::outstanding()
{
    long total = 0;
    for (int index = 12; index <= 15; ++index)
    {
        CAHttpClient* client = CAHttpClient::getInstance(index);
        total += client->getRequestCount() - static_cast<long>(client->getPendingResponseCount());
    }
    return total;
}

std::size_t ShellNetTest::readyToDeliver()
{
    std::size_t total = 0;
    for (int index = 12; index <= 15; ++index)
    {
        total += CAHttpClient::getInstance(index)->getPendingResponseCount();
    }
    return total;
}

bool ShellNetTest::pump(const std::function<bool()>& pred, int maxTicks)
{
    for (int i = 0; i < maxTicks; ++i)
    {
        if (pred())
        {
            return true;
        }
        // Transfers on real sockets: wait for them, unless the server parks
        // them on held replies. Only a hung transfer reaches the limit; the
        // frames never count against it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
        while (outstanding() > static_cast<long>(server.heldCount()) && readyToDeliver() == 0)
        {
            if (std::chrono::steady_clock::now() >= deadline)
            {
                ADD_FAILURE() << "transfers still under way after 300 s";
                return pred();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The image cache decodes files on its own thread.
        if (CAImageCache::getInstance()->getPendingCount() > 0)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        app.tick();
    }
    return pred();
}

void ShellNetTest::pumpTicks(int n)
{
    int done = 0;
    pump([&] { return done++ >= n; }, n + 1);
}

void ShellNetTest::release()
{
    // A request still on its way when the replies are let go is held when
    // it comes: it is let go too, however late a busy machine brings it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    do
    {
        server.releaseHeld();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (server.heldCount() > 0 && std::chrono::steady_clock::now() < deadline);
}

bool ShellNetTest::releaseUntil(const std::function<bool()>& pred, int maxRounds)
{
    for (int i = 0; i < maxRounds && !pred(); ++i)
    {
        release();
        pumpTicks(1);
    }
    return pred();
}

std::string ShellNetTest::pngBytes(int width, int height, const CAColorRGBA8& color)
{
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4)
    {
        pixels[i] = color.r;
        pixels[i + 1] = color.g;
        pixels[i + 2] = color.b;
        pixels[i + 3] = color.a;
    }
    const std::string path = TestKit::tempPath("picture.png");
    if (!CAImage::writePNGFile(path, pixels.data(), width, height, true))
    {
        return std::string();
    }
    std::string bytes = readFile(path);
    std::remove(path.c_str());
    return bytes;
}

std::string ShellNetTest::readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void ShellNetTest::writeBytes(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool ShellNetTest::fileExists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

} // namespace shelltest
