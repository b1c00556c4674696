#pragma once

#include <string>

// The throw-away writable root of this test program (ends with "/"); made
// and set as ZJ_WRITABLE_DIR before the first test runs.
const std::string& testWritableDir();

// Removes the data folder and everything in it, so each test starts as on a
// first launch.
void resetDataCache();

// Restores an environment variable when it leaves scope.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::string m_old;
    bool m_hadOld;
};
