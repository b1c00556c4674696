/*
 * Turns the two category replies into their flattened records. The whole tree's reply becomes a
 * list of childless main categories plus one list of all their sub-categories, each tagged with
 * its main category's place, while the branch reply fills only the sub-category list. A shared
 * template reads the six scalar keys into either record type, and readBranch adds one level of
 * leaves beneath a sub-category.
 */
#include "app/model/ZJCategoryData.h"

#include <utility>

#include "app/model/ZJJsonReader.h"

namespace
{

template <class Category>
void readCategory(const ZJJsonReader& entry, Category* category)
{
    category->catId = entry.readInt("catId");
    category->alias = entry.readString("alias");
    category->image = entry.readString("image");
    category->catName = entry.readString("catName");
    category->parentId = entry.readInt("parentId");
    category->typeId = entry.readInt("typeId");
}

// Reads a second-level entry with its leaves; anything below the leaves is
// not read.
ZJLeafCategoryList readBranch(const ZJJsonReader& entry)
{
    ZJLeafCategoryList branch;
    readCategory(entry, &branch);
    entry.forEach("sonList", [&branch](const ZJJsonReader& leafEntry) {
        ZJCateBasicData leaf;
        readCategory(leafEntry, &leaf);
        branch.sonList.push_back(std::move(leaf));
    });
    return branch;
}

} // namespace

void parseAllCategoryData(const char* json, ZJAllCategoryData* out)
{
    ZJJsonReader::parse(json, out, [](const ZJJsonReader& root, ZJAllCategoryData& data) {
        root.forEach("mainGoodsCatList", [&data](const ZJJsonReader& mainEntry) {
            ZJCateBasicData main;
            readCategory(mainEntry, &main);
            data.mainGoodsCatList.push_back(std::move(main));
            // Taken right after the push, so the first main category gets 0; with three main
            // categories, every sub-category of the third carries 2.
            const int mainIndex = static_cast<int>(data.mainGoodsCatList.size()) - 1;
            mainEntry.forEach("sonList", [&data, mainIndex](const ZJJsonReader& branchEntry) {
                ZJLeafCategoryList branch = readBranch(branchEntry);
                branch.mainIndex = mainIndex;
                data.sonList.branchCategoryList.push_back(std::move(branch));
            });
        });
    });
}

void parseCategoryListData(const char* json, ZJCategoryListData* out)
{
    ZJJsonReader::parse(json, out, [](const ZJJsonReader& root, ZJCategoryListData& data) {
        root.forEach("branchCategoryList", [&data](const ZJJsonReader& branchEntry) {
            // These branches keep mainIndex at its default -1, which is how they differ from the
            // whole tree's branches.
            data.branchCategoryList.push_back(readBranch(branchEntry));
        });
    });
}
