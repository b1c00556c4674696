#include "tests/support/TestKitRecorder.h"

namespace CAKit {
namespace TestKit {

std::string Recorder::joined(const std::string& separator) const
{
    std::string out;
    for (size_t i = 0; i < m_calls.size(); ++i)
    {
        if (i > 0)
        {
            out += separator;
        }
        out += m_calls[i];
    }
    return out;
}

int Recorder::count(const std::string& call) const
{
    int n = 0;
    for (const std::string& c : m_calls)
    {
        if (c == call)
        {
            ++n;
        }
    }
    return n;
}

int Recorder::indexOf(const std::string& call) const
{
    for (size_t i = 0; i < m_calls.size(); ++i)
    {
        if (m_calls[i] == call)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace TestKit
} // namespace CAKit
