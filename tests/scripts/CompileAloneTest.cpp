// scripts/compile-alone on a small project of its own: a source that uses a
// type whose header only a neighbour includes builds in a unity tree and is
// named by the check, and so are a header missing a standard header the
// precompiled ones bring and the includer of a header that lost what it
// relied on. The script is copied into the project, where it takes that
// project for its root.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Outcome
{
    int status = -1;
    std::string output;
};

// Runs a shell command in dir, its output and errors read together.
Outcome run(const fs::path& dir, const std::string& command)
{
    Outcome result;
    const std::string line = "cd '" + dir.string() + "' && (" + command + ") 2>&1";
    FILE* pipe = popen(line.c_str(), "r");
    if (pipe == nullptr)
    {
        return result;
    }
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
    {
        result.output.append(buffer, got);
    }
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

void write(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// The project: one library of three sources compiled in one unity file, its
// standard <string> precompiled unless the tree says otherwise (as this
// repository's trees do).
const char* kProject = R"(cmake_minimum_required(VERSION 3.16)
project(shapes CXX)
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
option(ZJ_PRECOMPILE_HEADERS "" ON)
add_library(shapes STATIC shapes/Circle.cpp shapes/Label.cpp shapes/Square.cpp)
target_include_directories(shapes PUBLIC ${PROJECT_SOURCE_DIR})
if(ZJ_PRECOMPILE_HEADERS)
  target_precompile_headers(shapes PRIVATE <string>)
endif()
)";

const char* kSize = R"(#ifndef SHAPES_SIZE_H
#define SHAPES_SIZE_H
struct Size { int w; int h; };
#endif
)";

const char* kCircleHeader = R"(#ifndef SHAPES_CIRCLE_H
#define SHAPES_CIRCLE_H
#include "shapes/Size.h"
struct Circle { Size box() const; };
#endif
)";

// What the header becomes when it takes its size only as a name.
const char* kCircleHeaderDeclaring = R"(#ifndef SHAPES_CIRCLE_H
#define SHAPES_CIRCLE_H
struct Size;
struct Circle { Size box() const; };
#endif
)";

const char* kCircle = R"(#include "shapes/Circle.h"
Size Circle::box() const { return Size{2, 2}; }
)";

const char* kLabelHeader = R"(#ifndef SHAPES_LABEL_H
#define SHAPES_LABEL_H
#include <string>
std::string labelOf(int number);
#endif
)";

const char* kLabelHeaderWithoutString = R"(#ifndef SHAPES_LABEL_H
#define SHAPES_LABEL_H
std::string labelOf(int number);
#endif
)";

const char* kLabel = R"(#include <string>
#include "shapes/Label.h"
std::string labelOf(int number) { return std::to_string(number); }
)";

const char* kSquare = R"(#include "shapes/Size.h"
int squareArea(Size size) { return size.w * size.h; }
)";

// The square's source with the include gone: Size is known only where the
// circle's source, compiled before it in the unity file, brought it.
const char* kSquareWithoutSize = R"(int squareArea(Size size) { return size.w * size.h; }
)";

class CompileAloneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zj-compile-alone-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        const fs::path script = fs::path(ZJ_SOURCE_ROOT) / "scripts" / "compile-alone";
        fs::create_directories(m_root / "scripts");
        fs::copy_file(script, m_root / "scripts" / "compile-alone");
        write(m_root / "CMakeLists.txt", kProject);
        write(m_root / "shapes/Size.h", kSize);
        write(m_root / "shapes/Circle.h", kCircleHeader);
        write(m_root / "shapes/Circle.cpp", kCircle);
        write(m_root / "shapes/Label.h", kLabelHeader);
        write(m_root / "shapes/Label.cpp", kLabel);
        write(m_root / "shapes/Square.cpp", kSquare);
        write(m_root / ".gitignore", "build/\n");
        ASSERT_EQ(run(m_root, "git init -q . && " + commit("the shapes")).status, 0);
    }

    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    static std::string commit(const std::string& message)
    {
        return "git add -A && git -c user.name=test -c user.email=test@invalid commit -qm '" + message + "'";
    }

    std::string head()
    {
        std::string rev = run(m_root, "git rev-parse HEAD").output;
        return rev.substr(0, rev.find('\n'));
    }

    Outcome check(const std::string& arguments)
    {
        return run(m_root, "python3 scripts/compile-alone -j 2 " + arguments);
    }

    fs::path m_root;
};

bool names(const Outcome& outcome, const std::string& file)
{
    return outcome.output.find(file + ": does not compile alone") != std::string::npos;
}

// Each step changes the project, is committed, and is checked with --since
// the commit before it: the files named are exactly those that no longer
// compile on their own, whether they changed or include a header that lost
// what they relied on.
TEST_F(CompileAloneTest, NamesWhatChangedAndNoLongerCompilesAlone)
{
    struct Step
    {
        const char* what;
        std::vector<std::pair<const char*, const char*>> files;
        std::vector<const char*> named;
        std::vector<const char*> notNamed;
        const char* compiled; // the count the summary gives
    };
    const std::vector<Step> steps = {
        {"a source uses a type whose header only its neighbour includes",
         {{"shapes/Square.cpp", kSquareWithoutSize}},
         {"shapes/Square.cpp"},
         {"shapes/Circle.cpp", "shapes/Label.cpp"},
         "1 file"},
        {"the source includes its header again",
         {{"shapes/Square.cpp", kSquare}},
         {},
         {"shapes/Square.cpp"},
         "1 file"},
        {"a header only gains code: what includes it is not compiled",
         {{"shapes/Size.h", "#ifndef SHAPES_SIZE_H\n#define SHAPES_SIZE_H\n"
                            "// How big a shape is.\nstruct Size { int w; int h; };\n"
                            "inline int areaOf(Size size) { return size.w * size.h; }\n#endif\n"}},
         {},
         {"shapes/Size.h"},
         "1 file"},
        {"a header no longer includes what an unchanged includer uses",
         {{"shapes/Circle.h", kCircleHeaderDeclaring}},
         {"shapes/Circle.cpp"},
         {"shapes/Circle.h", "shapes/Square.cpp"},
         "2 files"},
        {"a header uses a standard type it no longer includes",
         {{"shapes/Circle.h", kCircleHeader}, {"shapes/Label.h", kLabelHeaderWithoutString}},
         {"shapes/Label.h"},
         {"shapes/Circle.h", "shapes/Circle.cpp", "shapes/Label.cpp"},
         "4 files"},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        const std::string before = head();
        for (const auto& file : step.files)
        {
            write(m_root / file.first, file.second);
        }
        ASSERT_EQ(run(m_root, commit(step.what)).status, 0);
        const Outcome result = check("--since " + before);
        EXPECT_EQ(result.status, step.named.empty() ? 0 : 1) << result.output;
        for (const char* file : step.named)
        {
            EXPECT_TRUE(names(result, file)) << file << "\n" << result.output;
        }
        for (const char* file : step.notNamed)
        {
            EXPECT_FALSE(names(result, file)) << file << "\n" << result.output;
        }
        EXPECT_NE(result.output.find(std::string(step.compiled) + " compiled alone"), std::string::npos)
            << result.output;
    }

    // Uncommitted changes count too; the whole project at once names the
    // header left broken and the source broken now.
    const std::string committed = head();
    write(m_root / "shapes/Square.cpp", kSquareWithoutSize);
    const Outcome uncommitted = check("--since " + committed);
    EXPECT_EQ(uncommitted.status, 1);
    EXPECT_TRUE(names(uncommitted, "shapes/Square.cpp")) << uncommitted.output;
    const Outcome all = check("--all");
    EXPECT_EQ(all.status, 1);
    EXPECT_TRUE(names(all, "shapes/Square.cpp")) << all.output;
    EXPECT_TRUE(names(all, "shapes/Label.h")) << all.output;
    EXPECT_FALSE(names(all, "shapes/Circle.h")) << all.output;
    EXPECT_NE(all.output.find("6 files compiled alone (3 sources, 3 headers)"), std::string::npos) << all.output;
}

// A unity tree with precompiled headers builds what does not compile alone;
// given that tree, the check reads its unity file apart and leaves the
// precompiled header out.
TEST_F(CompileAloneTest, ReadsAUnityTreeApart)
{
    write(m_root / "shapes/Square.cpp", kSquareWithoutSize);
    write(m_root / "shapes/Label.cpp", "#include \"shapes/Label.h\"\n"
                                       "std::string labelOf(int number) { return std::to_string(number); }\n");
    write(m_root / "shapes/Label.h", kLabelHeaderWithoutString);
    ASSERT_EQ(run(m_root, commit("what a unity tree hides")).status, 0);

    const Outcome built = run(m_root, "cmake -S . -B build/unity -DCMAKE_UNITY_BUILD=ON && cmake --build build/unity");
    ASSERT_EQ(built.status, 0) << "the unity tree no longer hides the faults:\n" << built.output;

    const Outcome result = check("--tree build/unity --all");
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_TRUE(names(result, "shapes/Square.cpp")) << result.output;
    EXPECT_TRUE(names(result, "shapes/Label.cpp")) << result.output;
    EXPECT_TRUE(names(result, "shapes/Label.h")) << result.output;
    EXPECT_FALSE(names(result, "shapes/Circle.cpp")) << result.output;
    EXPECT_NE(result.output.find("error:"), std::string::npos) << result.output;
}

} // namespace
