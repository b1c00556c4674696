#ifndef ZJ_TESTS_SUPPORT_TESTKITRECORDER_H
#define ZJ_TESTS_SUPPORT_TESTKITRECORDER_H

// A call log for tests that compare the order of delegate calls and hooks.
//
//   CAKit::TestKit::Recorder rec;
//   rec.log("viewDidLoad");                  // from an overridden hook
//   rec.log("touchBegan", "cell");           // logged as "cell.touchBegan"
//   EXPECT_EQ(rec.joined(), "layout,viewDidLoad,viewDidAppear");
//   EXPECT_EQ(rec.calls(), (std::vector<std::string>{"a", "b"}));
//   rec.count("touchMoved"); rec.contains("cell.touchEnded");
//   rec.indexOf("x") < rec.indexOf("y");     // -1 when absent
//   rec.clear();
//
// Entries are plain text; the recorder keeps them in call order.

#include <string>
#include <vector>

namespace CAKit {
namespace TestKit {

class Recorder
{
public:
    void log(const std::string& call) { m_calls.push_back(call); }
    void log(const std::string& call, const std::string& who) { m_calls.push_back(who + "." + call); }

    const std::vector<std::string>& calls() const { return m_calls; }
    // The entries joined with the separator.
    std::string joined(const std::string& separator = ",") const;
    int count(const std::string& call) const;
    bool contains(const std::string& call) const { return indexOf(call) >= 0; }
    // Position of the first entry equal to call; -1 when there is none.
    int indexOf(const std::string& call) const;
    bool empty() const { return m_calls.empty(); }
    void clear() { m_calls.clear(); }

private:
    std::vector<std::string> m_calls;
};

} // namespace TestKit
} // namespace CAKit

#endif // ZJ_TESTS_SUPPORT_TESTKITRECORDER_H
