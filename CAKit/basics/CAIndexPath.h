#ifndef CAKIT_BASICS_CAINDEXPATH_H
#define CAKIT_BASICS_CAINDEXPATH_H

#include <cstdint>

namespace CAKit {

// Section and row of a table. All bits set means "no path"; because the
// order is unsigned and lexicographic, that value sorts after every real path.
struct CAIndexPath2E {
    std::uint32_t section;
    std::uint32_t row;

    constexpr CAIndexPath2E() : section(UINT32_MAX), row(UINT32_MAX) {}
    constexpr CAIndexPath2E(std::uint32_t section, std::uint32_t row) : section(section), row(row) {}

    bool operator==(const CAIndexPath2E& other) const;
    bool operator!=(const CAIndexPath2E& other) const;
    bool operator<(const CAIndexPath2E& other) const;
};

// Section, row and item of a collection; same conventions.
struct CAIndexPath3E {
    std::uint32_t section;
    std::uint32_t row;
    std::uint32_t item;

    constexpr CAIndexPath3E() : section(UINT32_MAX), row(UINT32_MAX), item(UINT32_MAX) {}
    constexpr CAIndexPath3E(std::uint32_t section, std::uint32_t row, std::uint32_t item)
        : section(section), row(row), item(item) {}

    bool operator==(const CAIndexPath3E& other) const;
    bool operator!=(const CAIndexPath3E& other) const;
    bool operator<(const CAIndexPath3E& other) const;
};

inline constexpr CAIndexPath2E CAIndexPath2EZero{};
inline constexpr CAIndexPath3E CAIndexPath3EZero{};

} // namespace CAKit

#endif // CAKIT_BASICS_CAINDEXPATH_H
