#pragma once

#include <cstddef>

namespace CAKit {
class CAObject;
}

// The row a cart screen's button stands for, kept as decimal text in the
// button's text tag (set when the row is filled), read back against the
// rows the screen holds now.
class ZJRowTag
{
public:
    // The row kept in the sender's text tag, when it names one of count
    // rows; -1 for anything else (no sender or tag, not a plain decimal
    // number, out of range).
    static int rowOf(CAKit::CAObject* sender, std::size_t count);

private:
    ZJRowTag() = delete;
};
