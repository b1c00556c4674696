#include "GoodsShopTest.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAImageCache.h"
#include "app/shell/requests/CommonHttpManager.h"

using namespace CAKit;

namespace
{

void saveVariable(const char* name, std::string& value, bool& had)
{
    if (const char* old = std::getenv(name))
    {
        value = old;
        had = true;
    }
}

void restoreVariable(const char* name, const std::string& value, bool had)
{
    if (had)
    {
        setenv(name, value.c_str(), 1);
    }
    else
    {
        unsetenv(name);
    }
}

} // namespace

void GoodsShopTest::SetUp()
{
    saveVariable("ZJ_WRITABLE_DIR", m_oldWritable, m_hadOldWritable);
    saveVariable("ZJ_SERVER_BASE", m_oldServerBase, m_hadOldServerBase);
    std::string pattern = (std::filesystem::temp_directory_path() / "goods-XXXXXX").string();
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    m_writable = pattern + "/";
    setenv("ZJ_WRITABLE_DIR", m_writable.c_str(), 1);
    setenv("ZJ_SERVER_BASE", shop.baseUrl().c_str(), 1);
    ASSERT_TRUE(app.start());
}

void GoodsShopTest::TearDown()
{
    CommonHttpManager::destroyInstance();
    CAImageCache::destroyInstance();
    app.finish();
    std::error_code ignored;
    std::filesystem::remove_all(m_writable, ignored);
    restoreVariable("ZJ_WRITABLE_DIR", m_oldWritable, m_hadOldWritable);
    restoreVariable("ZJ_SERVER_BASE", m_oldServerBase, m_hadOldServerBase);
}

bool GoodsShopTest::pump(const std::function<bool()>& pred, int maxTicks)
{
    for (int i = 0; i < maxTicks; ++i)
    {
        if (pred())
        {
            return true;
        }
        // Replies come over real sockets and pictures are decoded on the
        // image cache's thread.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        app.tick();
    }
    return pred();
}

bool GoodsShopTest::captureNow(CACapturedFrame& frame)
{
    app.app()->requestRedraw();
    app.tick();
    return app.capture(frame);
}
