#pragma once

#include <string>
#include <vector>

#include "app/model/ZJDataStructure.h"

// Records of the category tree: main categories, their sub-categories and
// the leaf categories under those.

// One category without children.
struct ZJCateBasicData
{
    int catId = 0;
    int parentId = 0;
    int typeId = 0;
    std::string catName;
    std::string alias;
    std::string image;
};

// One sub-category with its leaf categories. mainIndex tells where the
// whole tree's reply nested it, whatever its parentId says: the place of
// its main category in ZJAllCategoryData::mainGoodsCatList; -1 for an
// entry of the branch reply.
struct ZJLeafCategoryList
{
    int catId = 0;
    int parentId = 0;
    int typeId = 0;
    std::string catName;
    std::string alias;
    std::string image;
    std::vector<ZJCateBasicData> sonList;
    int mainIndex = -1;
};

// The branch list of one main category.
struct ZJCategoryListData : public ZJDataStructure
{
    std::vector<ZJLeafCategoryList> branchCategoryList;
};

// The main category list with its whole tree, flattened: mainGoodsCatList
// holds the main categories without children; sonList.branchCategoryList
// holds the sub-categories of all main categories one after another, in the
// order of the main categories, each with its own leaves and the place of
// the main category it came under (mainIndex). Each category keeps the
// parentId the reply gives it (0 when absent). sonList's own envelope stays
// empty.
struct ZJAllCategoryData : public ZJDataStructure
{
    std::vector<ZJCateBasicData> mainGoodsCatList;
    ZJCategoryListData sonList;
};

void parseAllCategoryData(const char* json, ZJAllCategoryData* out);
void parseCategoryListData(const char* json, ZJCategoryListData* out);
