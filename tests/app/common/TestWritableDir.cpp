/*
 * Gives the whole test program one temporary writable folder, made on first use by testWritableDir
 * and exported as ZJ_WRITABLE_DIR. A global gtest environment makes it before any test runs and,
 * after releasing the CCFileUtils instance, deletes it when the run ends. ScopedEnv sets or unsets
 * a variable and puts back its earlier state when destroyed.
 */
#include "TestWritableDir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "CAKit/support/CCFileUtils.h"

namespace
{

std::string g_writableDir;

class WritableDirEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { testWritableDir(); }

    void TearDown() override
    {
        CAKit::CCFileUtils::destroyInstance();
        if (!g_writableDir.empty())
        {
            std::error_code ignored;
            std::filesystem::remove_all(g_writableDir, ignored);
        }
    }
};

::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new WritableDirEnvironment);

} // namespace

const std::string& testWritableDir()
{
    if (g_writableDir.empty())
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "appsvc-XXXXXX").string();
        // mkdtemp rewrites the six X characters in place, which is why the pattern is a writable
        // std::string; failure aborts, since every caller expects a folder to exist.
        if (mkdtemp(&pattern[0]) == nullptr)
        {
            std::abort();
        }
        g_writableDir = pattern + "/";
        setenv("ZJ_WRITABLE_DIR", g_writableDir.c_str(), 1);
    }
    return g_writableDir;
}

void resetDataCache()
{
    std::error_code ignored;
    std::filesystem::remove_all(testWritableDir() + "datacache", ignored);
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : m_name(name), m_hadOld(false)
{
    // A variable set to the empty string still counts as present, so it is restored as empty
    // rather than removed.
    if (const char* old = std::getenv(name))
    {
        m_old = old;
        m_hadOld = true;
    }
    if (value != nullptr)
    {
        setenv(name, value, 1);
    }
    else
    {
        unsetenv(name);
    }
}

ScopedEnv::~ScopedEnv()
{
    if (m_hadOld)
    {
        setenv(m_name.c_str(), m_old.c_str(), 1);
    }
    else
    {
        unsetenv(m_name.c_str());
    }
}
