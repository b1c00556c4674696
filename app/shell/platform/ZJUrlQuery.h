#pragma once

#include <map>
#include <string>

// The query of a URL the app is opened with ("scheme://host/?a=1&b=x%20y"):
// its name=value pairs, percent-decoded. A name given twice keeps its last
// value; a pair without "=" has the empty value.
class ZJUrlQuery
{
public:
    static std::map<std::string, std::string> parse(const std::string& url);
    // A value made fit for a query (percent-encoded).
    static std::string encode(const std::string& value);
};
