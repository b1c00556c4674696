#ifndef CAKIT_SUPPORT_TYPEINFO_H
#define CAKIT_SUPPORT_TYPEINFO_H

#include <cstdint>

namespace CAKit {

// A class that can name itself with a number. The number is a hash of the
// class's mangled type name (see classTypeId), computed once per class.
class TypeInfo {
public:
    virtual long getClassTypeInfo() = 0;

protected:
    ~TypeInfo() = default;
};

// The class number of a mangled type name such as "N8CAKit11CCFileUtilsE":
// start at 0 and, for each byte, multiply by 16777619 and xor the byte in
// upper case, all in 32-bit arithmetic.
inline long classTypeId(const char* typeName)
{
    uint32_t id = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(typeName); p && *p; ++p) {
        unsigned char c = *p;
        if (c >= 'a' && c <= 'z') {
            c = static_cast<unsigned char>(c - 'a' + 'A');
        }
        id = (id * 16777619u) ^ c;
    }
    return static_cast<long>(id);
}

} // namespace CAKit

#endif
