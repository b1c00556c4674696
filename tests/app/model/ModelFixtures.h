#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

// Reads tests/fixtures/replies/<name>; the test fails when it is missing.
inline std::string replyFixture(const std::string& name)
{
#ifdef ZJ_FIXTURES_DIR
    const char* fallback = ZJ_FIXTURES_DIR;
#else
    const char* fallback = "tests/fixtures";
#endif
    const char* root = std::getenv("ZJ_TEST_FIXTURES");
    const std::string path = std::string(root != nullptr && *root != '\0' ? root : fallback) + "/replies/" + name;
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "missing fixture " << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Parses a reply body into a fresh record of the given kind.
template <class Record, class Parser>
Record parsed(const std::string& body, Parser parser)
{
    Record record;
    parser(body.c_str(), &record);
    return record;
}
