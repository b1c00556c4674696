#ifndef ZJ_TESTS_SUPPORT_TESTKITENV_H
#define ZJ_TESTS_SUPPORT_TESTKITENV_H

// Environment variables set for one scope.
//
//   TestKit::ScopedEnv env;
//   env.set("ZJ_WRITABLE_DIR", root.c_str());   // null unsets
//   // every variable set comes back as it was when env goes

#include <cstdlib>
#include <string>
#include <vector>

namespace CAKit {
namespace TestKit {

// Sets (or, for null, unsets) environment variables for one scope.
class ScopedEnv
{
public:
    ScopedEnv() = default;
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void set(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        m_saved.push_back({name, old != nullptr, old != nullptr ? old : ""});
        if (value != nullptr)
        {
            ::setenv(name, value, 1);
        }
        else
        {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
        {
            if (it->had)
            {
                ::setenv(it->name.c_str(), it->value.c_str(), 1);
            }
            else
            {
                ::unsetenv(it->name.c_str());
            }
        }
    }

private:
    struct Saved {
        std::string name;
        bool had;
        std::string value;
    };
    std::vector<Saved> m_saved;
};

} // namespace TestKit
} // namespace CAKit

#endif // ZJ_TESTS_SUPPORT_TESTKITENV_H
