/*
 * Builds, once at construction, an in-memory shop catalogue from DemoCatalogueTable and answers
 * the app's catalogue requests from it as JSON replies. The constructor fills categories, goods,
 * areas and home pictures in that order: goods look up categories, and the home pictures look up
 * goods. Each picture path is recorded with the text it should show, so pictures can be drawn
 * later from pictureLabel. answer() sends each request kind to a reply builder, and passes every
 * other kind to the DemoMember made last over this catalogue. Every reply goes through reply(),
 * which adds any envelope keys the builder left out.
 */
#include "tests/support/DemoCatalogue.h"

#include "tests/support/DemoCatalogueTable.h"
#include "tests/support/DemoMember.h"
#include "tests/support/ReplyJson.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <utility>

namespace {

using Table = DemoCatalogueTable;
using Request = TestServer::Request;
using Reply = TestServer::Reply;

// To the nearest 10 fen, as prices are set.
int roundToDime(double fen)
{
    // Rounds halves away from zero, as llround does: 12345.0 fen gives 1234.5, then 1235, then
    // 12350.
    return static_cast<int>(std::llround(fen / 10.0) * 10);
}

// Empty pieces between separators are kept, but getline yields no trailing empty piece: "a,b,"
// gives {"a","b"}, ",a" gives {"","a"} and "" gives nothing.
std::vector<std::string> splitOn(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
    {
        parts.push_back(part);
    }
    return parts;
}

// Splits on runs of whitespace, so a blank or empty text gives no words.
std::vector<std::string> wordsOf(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    std::string word;
    while (in >> word)
    {
        words.push_back(word);
    }
    return words;
}

// The option groups of each kind of goods: group id, name, values with the
// price of each in percent of the first.
struct OptionSpec
{
    int id;
    const char* name;
    std::vector<std::pair<const char*, int>> values;
};

// Single has no groups, so its goods get one product with no option values. Group ids are shared
// across kinds (1, 3 and 4 appear more than once), and buildGoods derives each value's id from its
// group id.
std::vector<OptionSpec> optionSpecsOf(Table::Options kind)
{
    using O = Table::Options;
    switch (kind)
    {
    case O::Milk: return {{1, "规格", {{"900g", 100}, {"400g", 52}, {"900g×3罐", 285}}}};
    case O::Nappy: return {{3, "包装", {{"单包", 100}, {"2包装", 195}, {"整箱4包", 380}}}};
    case O::Wipes: return {{3, "包装", {{"单包", 100}, {"6包装", 560}}}};
    case O::Bottle:
        return {{5, "容量", {{"160ml", 100}, {"240ml", 110}, {"300ml", 118}}}, {4, "颜色", {{"透明", 100}, {"粉色", 100}}}};
    case O::Teat: return {{1, "规格", {{"S号 0-3月", 100}, {"M号 3-6月", 100}, {"L号 6月以上", 100}}}};
    case O::Flavour: return {{6, "口味", {{"原味", 100}, {"南瓜", 100}, {"胡萝卜", 105}}}};
    case O::Colour: return {{4, "颜色", {{"粉色", 100}, {"蓝色", 100}, {"黄色", 100}}}};
    case O::Toy: return {{7, "款式", {{"标准版", 100}, {"豪华版", 150}}}};
    case O::Clothes:
        return {{4, "颜色", {{"粉色", 100}, {"蓝色", 100}, {"白色", 100}}},
                {2, "尺码", {{"59cm", 100}, {"66cm", 100}, {"73cm", 110}, {"80cm", 110}}}};
    case O::Shoes:
        return {{4, "颜色", {{"红色", 100}, {"灰色", 100}}},
                {8, "鞋码", {{"12.5cm", 100}, {"13cm", 100}, {"13.5cm", 100}, {"14cm", 100}}}};
    case O::Lotion: return {{1, "规格", {{"200ml", 100}, {"400ml", 175}}}};
    case O::Single: break;
    }
    return {};
}

// Stock of a product: every third goods with three products or more has
// its last one sold out.
int storeOf(int goods, int index, int count)
{
    // Stock lies in 12..191 unless sold out. For goods 9 with three products, index 2 is 0 and
    // index 0 is 12 + 63 % 180 = 75.
    if (count >= 3 && index == count - 1 && goods % 3 == 0)
    {
        return 0;
    }
    return 12 + (goods * 7 + index * 29) % 180;
}

const char* deliveryTag(int delivery)
{
    // Any delivery value other than 1 or 2, including 0 or a negative one, gets the third tag.
    return delivery == 1 ? "今日达" : delivery == 2 ? "次日达" : "三日达";
}

// The price ranges of the search filter, in fen: [low, high).
struct PriceRange
{
    const char* text;
    long long low;
    long long high;
};

// The last range is open-ended through its huge upper bound. Search tests a goods' first product
// price in fen against these, so a price of exactly 5000 falls under "50-99".
const PriceRange kPriceRanges[] = {
    {"0-49", 0, 5000},           {"50-99", 5000, 10000},     {"100-199", 10000, 20000},
    {"200-299", 20000, 30000},   {"300以上", 30000, 1LL << 40},
};

// comments() picks a text from each of these arrays by the review's index, modulo the array's
// size.
const char* const kGoodReviews[] = {
    "宝宝很喜欢，已经回购好几次了", "物流很快，包装完好，正品放心", "质量很好，和描述的一样，推荐购买",
    "活动时买的，性价比很高", "用了一段时间，效果不错，会继续支持", "客服态度很好，发货速度快",
};
const char* const kMiddleReviews[] = {
    "还可以，就是价格有点贵", "外包装有点压坏，东西没问题", "一般般，没有想象中那么好",
};
const char* const kBadReviews[] = {
    "物流太慢了，等了一个星期", "收到的和图片上的有点不一样",
};
// The position in this array also keys a reviewer's head picture ("c" plus the index) and their
// member id, 3000 plus the index.
const char* const kReviewers[] = {
    "小雨妈妈", "豆豆爸", "乐乐妈", "糖果", "小米粒", "朵朵妈妈",
    "阿福", "安安妈", "果果", "橙子妈妈", "团团爸爸", "小鱼儿",
};

// The record of a list with that id, or null.
template <class Record>
const Record* findById(const std::vector<Record>& records, int id)
{
    // A linear scan that returns the first match when ids repeat. The pointer stays good only
    // while the vector is not grown.
    auto it = std::find_if(records.begin(), records.end(), [id](const Record& r) { return r.id == id; });
    return it == records.end() ? nullptr : &*it;
}

// The first character of a name: what a head picture shows.
std::string initialOf(const std::string& name)
{
    // Skips the UTF-8 continuation bytes (10xxxxxx) after the first byte, so a three-byte Chinese
    // character is kept whole. An empty name gives an empty text.
    std::size_t length = 1;
    while (length < name.size() && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
    {
        ++length;
    }
    return name.substr(0, length);
}

Json::StreamWriterBuilder writerBuilder()
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["precision"] = 10;
    builder["emitUTF8"] = true;
    return builder;
}

} // namespace

bool DemoCatalogue::Goods::inStock() const
{
    // Goods with no products count as out of stock.
    return std::any_of(products.begin(), products.end(), [](const Product& p) { return p.store > 0; });
}

DemoCatalogue::DemoCatalogue(const std::string& origin, DemoCalendar calendar)
    : m_origin(origin), m_calendar(std::move(calendar))
{
    // The order matters: buildGoods reads m_categories, and buildHome reads m_goods and registers
    // reviewer heads. The member is made last, from a complete catalogue.
    buildCategories();
    buildGoods();
    buildAreas();
    buildHome();
    m_member.reset(new DemoMember(*this));
}

DemoCatalogue::~DemoCatalogue() = default;

// ------------------------------------------------------------ shared pieces

Reply DemoCatalogue::reply(Json::Value value)
{
    // Only keys the builder did not set are taken from the default envelope. So an error reply
    // from envelope(code, text) keeps its own code and text, and a builder's value keeps its own
    // keys.
    const Json::Value accepted = ReplyJson::envelope();
    for (const std::string& key : accepted.getMemberNames())
    {
        if (!value.isMember(key))
        {
            value[key] = accepted[key];
        }
    }
    // Made once on the first call and reused for every reply after that.
    static const Json::StreamWriterBuilder builder = writerBuilder();
    return Reply::json(Json::writeString(builder, value));
}

Reply DemoCatalogue::envelope(const std::string& errorCode, const std::string& text)
{
    return reply(ReplyJson::envelope(errorCode, text));
}

Json::Value DemoCatalogue::money(long long fen)
{
    // Fen to yuan as a double: 12350 gives 123.5.
    return Json::Value(static_cast<double>(fen) / 100.0);
}

long long DemoCatalogue::fenOf(double yuan)
{
    // Rounds to the nearest fen, so 19.9 yuan gives 1990 even where 19.9 * 100 is not exact in
    // binary.
    return std::llround(yuan * 100.0);
}

int DemoCatalogue::numberOr(const std::string& text, int fallback)
{
    // Only plain digits are read, at most nine, so the value is at most 999999999 and fits an int.
    // Texts such as "", "-1", "+3" or " 2" give the fallback.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    {
        return fallback;
    }
    return std::atoi(text.c_str());
}

DemoCatalogue::Page DemoCatalogue::page(const Request& request, std::size_t total)
{
    Page page;
    // Far past the end of any list, and still an index that fits an int.
    page.number = std::min(1000000, std::max(1, numberOr(request.field("page"), 1)));
    // Page sizes outside 1..100, and text that is not a number, become 10 or are clamped into that
    // range.
    page.size = std::min(100, std::max(1, numberOr(request.field("pageSize"), 10)));
    // Capping the count keeps (number - 1) * size at most about 1e8, so the page's begin and end
    // fit an int.
    const int count = static_cast<int>(std::min<std::size_t>(total, 1000000));
    // Worked example: with 25 items, page 3 and size 10, there are 3 pages, begin is 20, end is
    // 25, hasNext is false and nextPage stays 3. Asking for page 5 gives begin = end = 25, an
    // empty slice.
    const int pages = (count + page.size - 1) / page.size;
    page.begin = std::min(count, (page.number - 1) * page.size);
    page.end = std::min(count, page.number * page.size);
    const bool hasNext = page.number < pages;
    page.info = ReplyJson::pageInfo(page.number, hasNext, hasNext ? page.number + 1 : page.number);
    page.info["pageSize"] = page.size;
    page.info["totalCount"] = count;
    page.info["totalPages"] = pages;
    return page;
}

std::string DemoCatalogue::picture(const std::string& path, const std::string& label, double middle)
{
    // A path registered again keeps only its latest label and middle. The path is returned
    // unchanged, so callers can store it where they registered it.
    m_pictureLabels[path] = DemoPicture::Label{label, middle};
    return path;
}

DemoPicture::Label DemoCatalogue::pictureLabel(const std::string& path) const
{
    auto it = m_pictureLabels.find(path);
    // A path never registered gives a default-constructed Label.
    return it == m_pictureLabels.end() ? DemoPicture::Label() : it->second;
}

std::vector<std::string> DemoCatalogue::picturePaths() const
{
    std::vector<std::string> paths;
    for (const auto& entry : m_pictureLabels)
    {
        paths.push_back(entry.first);
    }
    return paths;
}

const DemoCatalogue::Goods* DemoCatalogue::findGoods(int id) const
{
    return findById(m_goods, id);
}

const DemoCatalogue::Product* DemoCatalogue::findProduct(int id) const
{
    // buildGoods gives product ids as goods id * 100 + index + 1, so dividing by 100 finds the
    // goods: product 1203 belongs to goods 12.
    const Goods* goods = findGoods(id / 100);
    if (goods == nullptr)
    {
        return nullptr;
    }
    for (const Product& product : goods->products)
    {
        if (product.id == id)
        {
            return &product;
        }
    }
    return nullptr;
}

const DemoCatalogue::Category* DemoCatalogue::findCategory(int id) const
{
    return findById(m_categories, id);
}

const DemoCatalogue::Area* DemoCatalogue::findArea(int id) const
{
    return findById(m_areas, id);
}

std::string DemoCatalogue::areaPath(int id) const
{
    std::vector<std::string> names;
    // Climbs parents until a lookup fails, which happens at the top level (parent 0). Each name is
    // put in front, so the root comes first. Area 10203 walks 10203, then 102, then 1, and its
    // path reads as the names of 1, 102 and 10203, joined by spaces.
    for (const Area* area = findArea(id); area != nullptr; area = findArea(area->parent))
    {
        names.insert(names.begin(), area->name);
    }
    std::string path;
    for (const std::string& name : names)
    {
        path += (path.empty() ? "" : " ") + name;
    }
    return path;
}

// ------------------------------------------------------------ building

void DemoCatalogue::buildCategories()
{
    // Categories are copied in table order first. The labels are set in a second pass, because a
    // child may come before its parent in the table.
    for (const Table::Category& row : Table::get().categories)
    {
        Category category;
        category.id = row.id;
        category.parent = row.parent;
        category.name = row.name;
        m_categories.push_back(category);
    }
    // A leaf's picture names its branch too: "L码" alone says little.
    for (Category& category : m_categories)
    {
        // Only a category whose parent has a parent of its own, that is a third-level leaf, gets
        // the two-line label. Main categories and branches show just their own name.
        const Category* parent = findCategory(category.parent);
        const std::string label = parent != nullptr && parent->parent != 0
                                      ? category.name + "\n" + parent->name
                                      : category.name;
        category.picture = picture("/upload/cat/" + std::to_string(category.id) + "_200x200.png", label);
    }
}

void DemoCatalogue::buildGoods()
{
    std::vector<std::string> brands;
    for (const Table::Goods& row : Table::get().goods)
    {
        Goods goods;
        goods.id = row.id;
        goods.leaf = row.leaf;
        // The branch and main category come from the leaf's parent chain. A leaf that is not found
        // leaves both as 0.
        const Category* leaf = findCategory(row.leaf);
        goods.branch = leaf != nullptr ? leaf->parent : 0;
        const Category* branch = findCategory(goods.branch);
        goods.main = branch != nullptr ? branch->parent : 0;
        goods.brand = row.brand;
        // Brand ids follow the order in which brands are first seen, counting from 1: brands A, B,
        // A get 1, 2, 1. A new brand's id is the list's size + 1, taken before the brand is
        // pushed.
        auto brand = std::find(brands.begin(), brands.end(), goods.brand);
        goods.brandId = static_cast<int>(brand - brands.begin()) + 1;
        if (brand == brands.end())
        {
            brands.push_back(goods.brand);
        }
        goods.name = row.name;
        goods.shortName = row.shortName;
        goods.superior = row.superior;
        goods.origin = row.origin;
        goods.sales = row.sales;
        goods.delivery = row.delivery;

        // Products: every combination of the option values, the first
        // group outermost; each at the goods' price times its values' shares.
        const std::vector<OptionSpec> specs = optionSpecsOf(row.options);
        for (const OptionSpec& spec : specs)
        {
            OptionGroup group;
            group.id = spec.id;
            group.name = spec.name;
            for (std::size_t v = 0; v < spec.values.size(); ++v)
            {
                // A value's id is the group id * 100 + its position + 1: the second value of group
                // 3 is 302.
                group.values.emplace_back(spec.id * 100 + static_cast<int>(v) + 1, spec.values[v].first);
            }
            goods.options.push_back(group);
        }
        // The number of combinations is the product of each group's value count. With no groups it
        // stays 1, giving one product.
        std::size_t combinations = 1;
        for (const OptionSpec& spec : specs)
        {
            combinations *= spec.values.size();
        }
        // Each index is read as a mixed-radix number, with the first group's digit the most
        // significant. For Clothes (3 colours, 4 sizes, 12 products), index 5 gives stride 4 and
        // colour 1 (蓝色), then rest 1, stride 1 and size 1 (66cm). Its specView is "蓝色 66cm" and
        // its id is the goods id * 100 + 6.
        for (std::size_t index = 0; index < combinations; ++index)
        {
            Product product;
            product.id = goods.id * 100 + static_cast<int>(index) + 1;
            product.goods = goods.id;
            double share = 1.0;
            std::size_t rest = index;
            std::size_t stride = combinations;
            for (std::size_t g = 0; g < specs.size(); ++g)
            {
                stride /= specs[g].values.size();
                const std::size_t v = rest / stride;
                rest %= stride;
                share *= specs[g].values[v].second / 100.0;
                product.values.push_back(OptionValue{goods.options[g].id, goods.options[g].values[v].first});
                product.specView += (product.specView.empty() ? "" : " ") + goods.options[g].values[v].second;
            }
            // For example, a table price of 199.0 yuan is 19900 fen; times the 400g share 0.52
            // that is 10348, stored as 10350.
            product.price = roundToDime(static_cast<double>(fenOf(row.price)) * share);
            product.mktprice = roundToDime(static_cast<double>(fenOf(row.mktprice)) * share);
            product.store = storeOf(goods.id, static_cast<int>(index), static_cast<int>(combinations));
            goods.products.push_back(product);
        }

        // Good reviews are the rounded share of the total. Bad reviews are a third of the rest,
        // rounded up, and middle reviews take what is left. For 100 reviews at 93 percent: good
        // 93, rest 7, bad min(7, 3) = 3, middle 4. When nothing is left over, bad and middle are
        // both 0.
        goods.goodReviews = static_cast<int>(std::lround(row.reviews * row.goodShare / 100.0));
        goods.badReviews = std::min(row.reviews - goods.goodReviews, (row.reviews - goods.goodReviews + 2) / 3);
        goods.middleReviews = row.reviews - goods.goodReviews - goods.badReviews;

        // Every path carries its pixel size in the file name. Its label is the short name, on a
        // second line with the view word for photos 2 to 4 and with the description line for each
        // description picture.
        const std::string folder = "/upload/goods/" + std::to_string(goods.id) + "/";
        const std::string& name = goods.shortName;
        goods.picture = picture(folder + "main_400x400.jpg", name);
        goods.smallPicture = picture(folder + "small_200x200.jpg", name);
        goods.bigPicture = picture(folder + "big_600x600.jpg", name);
        const char* const views[] = {"", "细节", "包装", "实拍"};
        for (int k = 0; k < 4; ++k)
        {
            goods.photos.push_back(picture(folder + "photo" + std::to_string(k + 1) + "_600x600.jpg",
                                           name + (k == 0 ? "" : std::string("\n") + views[k])));
        }
        const std::string descriptions[] = {"产品介绍", goods.superior, std::string(goods.origin) + " · " + goods.brand};
        for (int k = 0; k < 3; ++k)
        {
            goods.descriptionPictures.push_back(picture(folder + "desc" + std::to_string(k + 1) + "_640x400.jpg",
                                                        name + "\n" + descriptions[k]));
        }
        m_goods.push_back(goods);
    }
}

void DemoCatalogue::buildAreas()
{
    // Depth first, ids as the table's rule gives them.
    struct Walk
    {
        // Walks the table's region tree depth first. Top regions get ids 1, 2, ..., and each child
        // of area p gets p * 100 + position + 1. An area without a delivery text inherits the
        // nearest ancestor's, and a top region without one gets an empty text.
        DemoCatalogue* self;
        void operator()(const std::vector<Table::Region>& regions, int parent, int level, const std::string& text)
        {
            for (std::size_t i = 0; i < regions.size(); ++i)
            {
                Area area;
                area.id = (parent == 0 ? 0 : parent * 100) + static_cast<int>(i) + 1;
                area.parent = parent;
                area.level = level;
                area.name = regions[i].name;
                area.deliveryText = regions[i].deliveryText != nullptr ? regions[i].deliveryText : text;
                self->m_areas.push_back(area);
                (*this)(regions[i].children, area.id, level + 1, area.deliveryText);
            }
        }
    };
    // The walk starts at the top: parent 0, level 1, no inherited delivery text.
    Walk{this}(Table::get().regions, 0, 1, std::string());
}

void DemoCatalogue::buildHome()
{
    for (const Table::Meeting& meeting : Table::get().meetings)
    {
        // Only the meeting's list picture is kept in m_meetingPictures. meetings() and floors()
        // look it up with at(), which throws for an id that is not registered here. The top
        // picture and the child meeting pictures are only registered.
        m_meetingPictures[meeting.id] = picture("/upload/meeting/" + std::to_string(meeting.id) + "_640x290.jpg",
                                                std::string(meeting.name) + "\n" + meeting.text);
        picture("/upload/meeting/" + std::to_string(meeting.id) + "/top_640x290.jpg",
                std::string(meeting.name) + "\n" + meeting.text);
        for (const Table::ChildMeeting& child : meeting.children)
        {
            picture("/upload/meeting/" + std::to_string(child.id) + "_640x200.jpg",
                    std::string(child.name) + "\n" + child.text);
        }
    }
    for (const Table::Advert& advert : Table::get().adverts)
    {
        // The home tab's bar lies over the top of the carousel: the text
        // stands in the part below it.
        std::string label = advert.title;
        // Spaces become line breaks, so each word of the title is drawn on a line of its own.
        std::replace(label.begin(), label.end(), ' ', '\n');
        // 0.68 is passed as the label's middle, placing the text in the part of the picture below
        // the bar.
        picture("/upload/ad/" + std::to_string(advert.id) + "_640x350.jpg", label, 0.68);
    }
    for (const Table::Floor& floor : Table::get().floors)
    {
        const std::string folder = "/upload/floor/" + std::to_string(floor.id) + "/";
        picture(folder + "title_640x55.jpg", floor.title);
        std::string banner = floor.bannerTitle;
        std::replace(banner.begin(), banner.end(), ' ', '\n');
        picture(folder + "banner_640x240.jpg", banner);
        const char* const sizes[] = {"377x188", "377x188", "258x381"};
        // At most three goods pictures per floor, sized by their position. A goods that is not
        // found still gets a picture, with an empty label.
        for (std::size_t k = 0; k < floor.goods.size() && k < 3; ++k)
        {
            const Goods* goods = findGoods(floor.goods[k]);
            picture(folder + "goods" + std::to_string(k + 1) + "_" + sizes[k] + ".jpg",
                    goods != nullptr ? goods->shortName : std::string());
        }
    }
    picture("/upload/seckill/today_640x290.jpg", "限时抢购\n每天10点开抢");
    // Heads are registered only for reviewers that reviewerPicture gives a path. Key "c" plus the
    // index at side 96 builds the same path reviewerPicture returns.
    for (std::size_t i = 0; i < sizeof kReviewers / sizeof *kReviewers; ++i)
    {
        if (!reviewerPicture(i).empty())
        {
            headPicture("c" + std::to_string(i), 96, kReviewers[i]);
        }
    }
}

std::string DemoCatalogue::headPicture(const std::string& key, int side, const std::string& name)
{
    // For example, key "c0" with side 96 gives "/upload/head/c0_96x96.jpg", labelled with the
    // name's first character.
    const std::string size = std::to_string(side);
    return picture("/upload/head/" + key + "_" + size + "x" + size + ".jpg", initialOf(name));
}

std::string DemoCatalogue::reviewerPicture(std::size_t reviewer)
{
    // Every third shopper shows no picture of their own.
    return reviewer % 3 == 2 ? std::string() : "/upload/head/c" + std::to_string(reviewer) + "_96x96.jpg";
}

// ------------------------------------------------------------ records

Json::Value DemoCatalogue::goodsCell(const Goods& goods, int goodsType, int indexId,
                                     const std::string& indexImage) const
{
    // All prices in the cell come from goods.first(). The activity price simply repeats the price.
    const Product& first = goods.first();
    Json::Value cell(Json::objectValue);
    cell["goodsId"] = goods.id;
    cell["goodsImage"] = goods.picture;
    cell["goodsType"] = goodsType;
    cell["activityGoodsId"] = 0;
    cell["startTime"] = "";
    cell["endTime"] = "";
    cell["status"] = 1;
    cell["goodName"] = goods.name;
    cell["goodSuperior"] = goods.superior;
    cell["price"] = money(first.price);
    cell["mktprice"] = money(first.mktprice);
    cell["activityPrice"] = money(first.price);
    cell["saleCount"] = goods.sales;
    cell["overplusTime"] = 0;
    // The discount is the price over the market price, rounded to two places: 10350 over 12000
    // gives 86.25, rounded to 86, giving 0.86.
    cell["discount"] = std::round(first.price * 100.0 / first.mktprice) / 100.0;
    cell["indexGoodsId"] = indexId;
    cell["indexImage"] = indexImage;
    return cell;
}

Json::Value DemoCatalogue::searchEntry(const Goods& goods) const
{
    const Product& first = goods.first();
    Json::Value entry(Json::objectValue);
    entry["goodsId"] = goods.id;
    entry["productId"] = first.id;
    entry["goodsImage"] = goods.picture;
    entry["goodsType"] = 0;
    entry["activityGoodsId"] = 0;
    entry["activityprice"] = 0;
    entry["status"] = 1;
    entry["goodName"] = goods.name;
    entry["goodSuperior"] = goods.superior;
    entry["price"] = money(first.price);
    entry["mktprice"] = money(first.mktprice);
    entry["saleCount"] = goods.sales;
    entry["discount"] = std::round(first.price * 100.0 / first.mktprice) / 100.0;
    entry["overplusTime"] = 0;
    return entry;
}

Json::Value DemoCatalogue::categoryValue(const Category& category) const
{
    const Category* branch = findCategory(category.parent);
    Json::Value value(Json::objectValue);
    value["catId"] = category.id;
    value["parentId"] = category.parent;
    // The goods type: that of the main category.
    value["typeId"] = category.parent == 0 ? category.id
                                           : (branch != nullptr && branch->parent != 0 ? branch->parent : category.parent);
    value["catName"] = category.name;
    value["alias"] = "";
    value["image"] = category.picture;
    return value;
}

Json::Value DemoCatalogue::branchValue(const Category& branch) const
{
    Json::Value value = categoryValue(branch);
    // Nests one level only: each child in table order, as a plain categoryValue without a sonList
    // of its own.
    value["sonList"] = Json::Value(Json::arrayValue);
    for (const Category& leaf : m_categories)
    {
        if (leaf.parent == branch.id)
        {
            value["sonList"].append(categoryValue(leaf));
        }
    }
    return value;
}

// ------------------------------------------------------------ replies

Reply DemoCatalogue::answer(ZJRequestType kind, const Request& request)
{
    // Every kind not listed here, the member's own requests included, is answered by DemoMember.
    switch (kind)
    {
    case ZJRequestGetIndexAdvertisingList: return adverts();
    case ZJRequestGetSecKillPic: return flashSale();
    case ZJRequestGetMeetingInfo: return meetings();
    case ZJRequestGetIndexFloorInfo: return floors();
    case ZJRequestGetChildrenMeetingInfo: return meetingPage(request);
    case ZJRequestGetMainCategory: return mainCategories();
    case ZJRequestGetBranchCategory: return branches(request);
    case ZJRequestGetHotSearch: return hotWords();
    case ZJRequestQueryGoodsByName: return search(request);
    case ZJRequestFaceByGoodsByName: return searchFilters(request);
    case ZJRequestGoodsDetail: return goodsPage(request);
    case ZJRequestGetEvaluateList: return comments(request);
    case ZJRequestGetDeliveryArea: return areas(request);
    default: return m_member->answer(kind, request);
    }
}

Reply DemoCatalogue::adverts() const
{
    const Json::Value list = ReplyJson::arrayOf(Table::get().adverts, [this](const Table::Advert& advert) {
        Json::Value entry(Json::objectValue);
        entry["id"] = advert.id;
        entry["imgSrc"] = "/upload/ad/" + std::to_string(advert.id) + "_640x350.jpg";
        entry["type"] = advert.kind;
        entry["linkName"] = advert.title;
        // Kind 2 points to a meeting: the target id goes in linkId, and the meeting's name
        // replaces the title when a meeting has that id. Any other kind links to a goods' detail
        // page when the target is positive, or else to the advert's own page under the origin.
        if (advert.kind == 2)
        {
            entry["linkSrc"] = "";
            entry["linkId"] = advert.target;
            for (const Table::Meeting& meeting : Table::get().meetings)
            {
                if (meeting.id == advert.target)
                {
                    entry["linkName"] = meeting.name;
                }
            }
        }
        else
        {
            entry["linkSrc"] = advert.target > 0
                                   ? m_origin + "/mobile/goods/detail.htm?goodsId=" + std::to_string(advert.target)
                                   : m_origin + advert.page;
            entry["linkId"] = advert.target;
        }
        return entry;
    });
    return reply(ReplyJson::withList("indexAdvertisingList", list));
}

Reply DemoCatalogue::flashSale() const
{
    Json::Value value(Json::objectValue);
    // This picture is sent with the origin prefixed. The other builders send picture fields as
    // bare paths.
    value["secPic"] = m_origin + "/upload/seckill/today_640x290.jpg";
    return reply(value);
}

Reply DemoCatalogue::meetings() const
{
    const Json::Value list = ReplyJson::arrayOf(Table::get().meetings, [this](const Table::Meeting& meeting) {
        Json::Value entry(Json::objectValue);
        entry["id"] = meeting.id;
        entry["usePlace"] = 1;
        entry["parentId"] = 0;
        entry["name"] = meeting.name;
        entry["descript"] = meeting.text;
        entry["status"] = 1;
        // The times are whole seconds relative to the calendar's start: made 10 days before, open
        // from 2 days before to 5 days after.
        const long long start = m_calendar.start();
        entry["createTime"] = static_cast<int>(start - 10 * 86400);
        entry["opName"] = "运营部";
        entry["logImg"] = m_meetingPictures.at(meeting.id);
        entry["startTime"] = static_cast<int>(start - 2 * 86400);
        entry["endTime"] = static_cast<int>(start + 5 * 86400);
        entry["leftTimeStr"] = meeting.timeLeft;
        entry["lowdiscount"] = meeting.lowestDiscount;
        return entry;
    });
    return reply(ReplyJson::withList("meetingList", list));
}

Reply DemoCatalogue::floors() const
{
    Json::Value list(Json::arrayValue);
    // Index ids count up from 9001 across all floors of one reply, so each cell's id is unique
    // within that reply.
    int indexId = 9000;
    for (const Table::Floor& floor : Table::get().floors)
    {
        const std::string folder = "/upload/floor/" + std::to_string(floor.id) + "/";
        const Category* main = findCategory(floor.category);
        Json::Value entry(Json::objectValue);
        entry["id"] = floor.id;
        entry["name"] = floor.title;
        entry["status"] = 1;
        entry["catId"] = floor.category;
        entry["image"] = folder + "title_640x55.jpg";
        entry["catNameS"] = main != nullptr ? main->name : std::string();
        entry["goodsList"] = Json::Value(Json::arrayValue);

        // The banner first: a meeting (goods type 2, its id in goodsId) or a goods.
        const std::string banner = folder + "banner_640x240.jpg";
        if (floor.bannerMeeting)
        {
            // A meeting banner borrows a cell built from the floor's first goods, so the floor
            // needs at least one goods. The id, image, name and superior are then replaced; the
            // prices stay those of the borrowed goods.
            const Goods* anyGoods = findGoods(floor.goods.front());
            Json::Value cell = goodsCell(*anyGoods, 2, ++indexId, banner);
            cell["goodsId"] = floor.bannerTarget;
            cell["goodsImage"] = m_meetingPictures.at(floor.bannerTarget);
            cell["goodName"] = floor.bannerTitle;
            cell["goodSuperior"] = "";
            entry["goodsList"].append(cell);
        }
        else if (const Goods* goods = findGoods(floor.bannerTarget))
        {
            entry["goodsList"].append(goodsCell(*goods, 1, ++indexId, banner));
        }
        const char* const sizes[] = {"377x188", "377x188", "258x381"};
        for (std::size_t k = 0; k < floor.goods.size() && k < 3; ++k)
        {
            if (const Goods* goods = findGoods(floor.goods[k]))
            {
                entry["goodsList"].append(goodsCell(
                    *goods, 1, ++indexId, folder + "goods" + std::to_string(k + 1) + "_" + sizes[k] + ".jpg"));
            }
        }
        list.append(entry);
    }
    return reply(ReplyJson::withList("floorList", list));
}

Reply DemoCatalogue::meetingPage(const Request& request) const
{
    // A missing or non-numeric meetingId becomes -1, which matches no meeting, and the reply is
    // the "n" envelope.
    const int id = numberOr(request.field("meetingId"), -1);
    for (const Table::Meeting& meeting : Table::get().meetings)
    {
        if (meeting.id != id)
        {
            continue;
        }
        Json::Value value(Json::objectValue);
        value["mainTopImg"] = "/upload/meeting/" + std::to_string(meeting.id) + "/top_640x290.jpg";
        value["resultList"] = Json::Value(Json::arrayValue);
        // Activity goods ids count up from meeting id * 1000 + 1 across all child meetings
        // together, and skip goods that are not found.
        int activityGoodsId = meeting.id * 1000;
        for (const Table::ChildMeeting& child : meeting.children)
        {
            Json::Value entry(Json::objectValue);
            entry["childMeeting"]["id"] = child.id;
            entry["childMeeting"]["name"] = child.name;
            entry["childMeeting"]["descript"] = child.text;
            entry["childMeeting"]["logImg"] = "/upload/meeting/" + std::to_string(child.id) + "_640x200.jpg";
            entry["childMeetingGoods"] = Json::Value(Json::arrayValue);
            for (int goodsId : child.goods)
            {
                if (const Goods* goods = findGoods(goodsId))
                {
                    Json::Value cell = goodsCell(*goods, 1, 0, std::string());
                    cell["activityGoodsId"] = ++activityGoodsId;
                    entry["childMeetingGoods"].append(cell);
                }
            }
            value["resultList"].append(entry);
        }
        return reply(value);
    }
    return envelope("n", "活动不存在或已结束");
}

Reply DemoCatalogue::mainCategories() const
{
    // The tree of the first main category comes with the list: the tab
    // shows it first. Each other main category's branches come on their own.
    Json::Value list(Json::arrayValue);
    // Main categories keep table order. Only the first one found gets its full tree; each other
    // one gets a null sonList.
    for (const Category& main : m_categories)
    {
        if (main.parent != 0)
        {
            continue;
        }
        Json::Value entry = categoryValue(main);
        if (list.empty())
        {
            entry["sonList"] = Json::Value(Json::arrayValue);
            for (const Category& branch : m_categories)
            {
                if (branch.parent == main.id)
                {
                    entry["sonList"].append(branchValue(branch));
                }
            }
        }
        else
        {
            entry["sonList"] = Json::Value(Json::nullValue);
        }
        list.append(entry);
    }
    return reply(ReplyJson::withList("mainGoodsCatList", list));
}

Reply DemoCatalogue::branches(const Request& request) const
{
    // Only a main category's id gives branches. A branch or leaf id, an unknown id, or text that
    // is not a number all give an empty list.
    const int id = numberOr(request.field("catId"), -1);
    Json::Value list(Json::arrayValue);
    const Category* main = findCategory(id);
    if (main != nullptr && main->parent == 0)
    {
        for (const Category& branch : m_categories)
        {
            if (branch.parent == id)
            {
                list.append(branchValue(branch));
            }
        }
    }
    return reply(ReplyJson::withList("branchCategoryList", list));
}

Reply DemoCatalogue::hotWords() const
{
    return reply(ReplyJson::withList("brandNameList", ReplyJson::arrayOf(Table::get().hotWords)));
}

std::vector<const DemoCatalogue::Goods*> DemoCatalogue::searchBase(const Request& request) const
{
    std::vector<const Goods*> found;
    // When a catId is sent the goods name is ignored. A catId that is not a number becomes -1 and
    // matches no goods.
    const std::string catId = request.field("catId");
    if (!catId.empty())
    {
        const int id = numberOr(catId, -1);
        for (const Goods& goods : m_goods)
        {
            if (goods.leaf == id || goods.branch == id || goods.main == id)
            {
                found.push_back(&goods);
            }
        }
        return found;
    }
    // Every word in the goods' name, brand or categories.
    const std::vector<std::string> words = wordsOf(request.field("goodsName"));
    if (words.empty())
    {
        return found;
    }
    for (const Goods& goods : m_goods)
    {
        std::string text = goods.name + " " + goods.brand;
        for (int id : {goods.leaf, goods.branch, goods.main})
        {
            const Category* category = findCategory(id);
            // A category that is not found adds only a space.
            text += " " + (category != nullptr ? category->name : std::string());
        }
        if (std::all_of(words.begin(), words.end(),
                        [&text](const std::string& word) { return text.find(word) != std::string::npos; }))
        {
            found.push_back(&goods);
        }
    }
    return found;
}

Reply DemoCatalogue::search(const Request& request) const
{
    std::vector<const Goods*> found = searchBase(request);

    // "brand:贝贝乐,禾禾|price:0-49|haveStore:1": any value of a group, every group.
    for (const std::string& item : splitOn(request.field("filters"), '|'))
    {
        const std::size_t colon = item.find(':');
        if (colon == std::string::npos)
        {
            continue;
        }
        const std::string type = item.substr(0, colon);
        const std::vector<std::string> values = splitOn(item.substr(colon + 1), ',');
        auto keep = [&](const Goods* goods) {
            // These three types ignore their values. morrow also keeps same-day goods, since it
            // tests delivery <= 2.
            if (type == "haveStore")
            {
                return goods->inStock();
            }
            if (type == "sameDay")
            {
                return goods->delivery == 1;
            }
            if (type == "morrow")
            {
                return goods->delivery <= 2;
            }
            for (const std::string& value : values)
            {
                if ((type == "brand" && goods->brand == value) || (type == "origin" && goods->origin == value))
                {
                    return true;
                }
                for (const PriceRange& range : kPriceRanges)
                {
                    // A price value must equal a range's text exactly, such as "0-49", and the
                    // goods' first product price must fall in that range.
                    if (type == "price" && value == range.text && goods->first().price >= range.low &&
                        goods->first().price < range.high)
                    {
                        return true;
                    }
                }
            }
            return false;
        };
        found.erase(std::remove_if(found.begin(), found.end(), [&](const Goods* g) { return !keep(g); }),
                    found.end());
    }

    const std::string orderBy = request.field("orderby");
    const bool descending = request.field("order") == "2";
    // The sort is stable and the comparator is false for any other orderby, so unknown or absent
    // orders keep table order. Only order "2" is descending.
    std::stable_sort(found.begin(), found.end(), [&](const Goods* a, const Goods* b) {
        if (orderBy == "buyCount")
        {
            return descending ? a->sales > b->sales : a->sales < b->sales;
        }
        if (orderBy == "price")
        {
            return descending ? a->first().price > b->first().price : a->first().price < b->first().price;
        }
        return false;
    });

    const Page shown = page(request, found.size());
    Json::Value value(Json::objectValue);
    value["data"] = Json::Value(Json::arrayValue);
    for (int i = shown.begin; i < shown.end; ++i)
    {
        value["data"].append(searchEntry(*found[static_cast<std::size_t>(i)]));
    }
    value["pageInfo"] = shown.info;
    return reply(value);
}

Reply DemoCatalogue::searchFilters(const Request& request) const
{
    // The filter values come from the base search before any filters are applied. Brands and
    // origins are listed in first-seen order, and price ranges in table order, only those some
    // goods falls into.
    const std::vector<const Goods*> found = searchBase(request);
    std::vector<std::string> brands;
    std::vector<std::string> origins;
    std::vector<std::string> prices;
    for (const Goods* goods : found)
    {
        if (std::find(brands.begin(), brands.end(), goods->brand) == brands.end())
        {
            brands.push_back(goods->brand);
        }
        if (std::find(origins.begin(), origins.end(), goods->origin) == origins.end())
        {
            origins.push_back(goods->origin);
        }
    }
    for (const PriceRange& range : kPriceRanges)
    {
        if (std::any_of(found.begin(), found.end(), [&range](const Goods* g) {
                return g->first().price >= range.low && g->first().price < range.high;
            }))
        {
            prices.push_back(range.text);
        }
    }
    Json::Value value(Json::objectValue);
    value["faceList"] = Json::Value(Json::arrayValue);
    const std::pair<const char*, const char*> groups[] = {{"brand", "品牌"}, {"price", "价格"}, {"origin", "产地"}};
    const std::vector<std::string>* lists[] = {&brands, &prices, &origins};
    for (int g = 0; g < 3; ++g)
    {
        // Groups with no values are left out, so a search that finds nothing gives an empty
        // faceList.
        if (lists[g]->empty())
        {
            continue;
        }
        Json::Value group(Json::objectValue);
        group["type"] = groups[g].first;
        group["typeValue"] = groups[g].second;
        group["params"] = ReplyJson::arrayOf(*lists[g]);
        value["faceList"].append(group);
    }
    return reply(value);
}

Reply DemoCatalogue::goodsPage(const Request& request) const
{
    const Goods* goods = findGoods(numberOr(request.field("goodsId"), -1));
    if (goods == nullptr)
    {
        // Non-numeric or unknown goods ids get the "n" envelope with its text.
        return envelope("n", "商品不存在或已下架");
    }
    const Product& first = goods->first();
    Json::Value value(Json::objectValue);
    value["imageList"] = ReplyJson::arrayOf(goods->photos);

    // Each description picture goes into the intro HTML as an absolute path, with the origin
    // prefixed.
    std::string intro = "<div style=\"padding:12px 16px;font-size:14px;line-height:1.6;color:#333\"><b>" +
                        goods->name + "</b><br>" + goods->superior + "。" + goods->brand + "出品，产地" +
                        goods->origin + "，下单" + deliveryTag(goods->delivery) + "。</div>";
    for (const std::string& path : goods->descriptionPictures)
    {
        intro += "<p><img src=\"" + m_origin + path + "\"></p>";
    }
    Json::Value& record = value["goods"];
    record["goodsId"] = goods->id;
    record["catId"] = goods->leaf;
    record["typeId"] = goods->main;
    record["bn"] = "G" + std::to_string(goods->id);
    record["name"] = goods->name;
    record["goodSuperior"] = goods->superior;
    record["label"] = deliveryTag(goods->delivery);
    record["brandId"] = goods->brandId;
    record["brand"] = goods->brand;
    record["smallPic"] = goods->smallPicture;
    record["middlePic"] = goods->picture;
    record["bigPic"] = goods->bigPicture;
    record["openSpec"] = goods->options.empty() ? 0 : 1;
    record["status"] = 1;
    record["intro"] = intro;
    record["price"] = money(first.price);
    record["mktprice"] = money(first.mktprice);

    const std::string memberId = request.field("memberId");
    // The goods is marked as followed only when some memberId is sent and the member follows it.
    // The memberId's value itself is not compared.
    value["isFocus"] = !memberId.empty() && m_member->follows(goods->id) ? 1 : 0;

    value["specBeanList"] = ReplyJson::arrayOf(goods->options, [](const OptionGroup& group) {
        Json::Value entry(Json::objectValue);
        // Spec group and value ids are sent as strings here, while productBeanList sends the same
        // ids as numbers.
        entry["specId"] = std::to_string(group.id);
        entry["specName"] = group.name;
        entry["specValues"] = ReplyJson::arrayOf(group.values, [](const std::pair<int, std::string>& option) {
            Json::Value spec(Json::objectValue);
            spec["specValueId"] = std::to_string(option.first);
            spec["specValue"] = option.second;
            spec["specImage"] = "";
            return spec;
        });
        return entry;
    });
    value["productBeanList"] = ReplyJson::arrayOf(goods->products, [](const Product& product) {
        Json::Value entry(Json::objectValue);
        entry["productId"] = product.id;
        entry["price"] = money(product.price);
        entry["mktprice"] = money(product.mktprice);
        entry["store"] = product.store;
        entry["bn"] = "P" + std::to_string(product.id);
        entry["specView"] = product.specView;
        entry["specValues"] = ReplyJson::arrayOf(product.values, [](const OptionValue& option) {
            Json::Value spec(Json::objectValue);
            spec["specId"] = option.group;
            spec["specValueId"] = option.value;
            return spec;
        });
        return entry;
    });

    // Four fixed rows come first, then one row per option group listing its values joined by " /
    // ".
    std::vector<std::pair<std::string, std::string>> params = {
        {"品牌", goods->brand}, {"产地", goods->origin}, {"商品编号", "G" + std::to_string(goods->id)},
        {"配送", deliveryTag(goods->delivery)}};
    for (const OptionGroup& group : goods->options)
    {
        std::string values;
        for (const auto& option : group.values)
        {
            values += (values.empty() ? "" : " / ") + option.second;
        }
        params.emplace_back(group.name, values);
    }
    value["goodsTypeAndProps"] = Json::Value(Json::arrayValue);
    // Property ids run from the goods id * 10 + 1; type_props_id is the row's 1-based position.
    int propertyId = goods->id * 10;
    for (const auto& param : params)
    {
        Json::Value entry(Json::objectValue);
        entry["id"] = ++propertyId;
        entry["type_props_id"] = static_cast<int>(value["goodsTypeAndProps"].size()) + 1;
        entry["name"] = param.first;
        entry["goods_id"] = goods->id;
        entry["value"] = param.second;
        value["goodsTypeAndProps"].append(entry);
    }

    // Recommended: the best sellers of the same branch, then of the same main category.
    std::vector<const Goods*> others;
    for (const Goods& other : m_goods)
    {
        if (other.id != goods->id && other.main == goods->main)
        {
            others.push_back(&other);
        }
    }
    // Goods of the same branch come first, then higher sales. The stable sort keeps table order on
    // ties, and only the first four are sent.
    std::stable_sort(others.begin(), others.end(), [goods](const Goods* a, const Goods* b) {
        const bool aNear = a->branch == goods->branch;
        const bool bNear = b->branch == goods->branch;
        return aNear != bNear ? aNear : a->sales > b->sales;
    });
    value["recommendGoods"] = Json::Value(Json::arrayValue);
    for (std::size_t i = 0; i < others.size() && i < 4; ++i)
    {
        const Goods& other = *others[i];
        Json::Value entry(Json::objectValue);
        entry["goodsId"] = other.id;
        entry["catId"] = other.leaf;
        entry["typeId"] = other.main;
        entry["bn"] = "G" + std::to_string(other.id);
        entry["name"] = other.name;
        entry["goodSuperior"] = other.superior;
        entry["brandId"] = other.brandId;
        entry["brand"] = other.brand;
        entry["smallPic"] = other.smallPicture;
        entry["middlePic"] = other.picture;
        entry["bigPic"] = other.bigPicture;
        entry["openSpec"] = other.options.empty() ? 0 : 1;
        entry["status"] = 1;
        entry["intro"] = "";
        entry["price"] = money(other.first().price);
        entry["mktprice"] = money(other.first().mktprice);
        value["recommendGoods"].append(entry);
    }
    value["saleCount"] = std::to_string(goods->sales);
    value["goodCount"] = std::to_string(goods->goodReviews);
    value["evaCount"] = std::to_string(goods->reviews());
    value["shareUrl"] = m_origin + "/mobile/goods/detail.htm?goodsId=" + std::to_string(goods->id);
    return reply(value);
}

Reply DemoCatalogue::comments(const Request& request) const
{
    const Goods* goods = findGoods(numberOr(request.field("goodsId"), -1));
    if (goods == nullptr)
    {
        return envelope("n", "商品不存在或已下架");
    }
    // The goods' judgements, newest first, scores spread as a shop's come:
    // a shuffle of its good, middle and bad ones, the same on every ask.
    std::vector<int> scores;
    // Scores: 1 is good, 2 middle, 3 bad. They are laid out in blocks and then shuffled by a
    // Fisher-Yates pass driven by a linear congruential step seeded from the goods id. Unsigned
    // wraparound is defined, so the same goods always gets the same order, and an index i names
    // one review across pages.
    scores.insert(scores.end(), static_cast<std::size_t>(goods->goodReviews), 1);
    scores.insert(scores.end(), static_cast<std::size_t>(goods->middleReviews), 2);
    scores.insert(scores.end(), static_cast<std::size_t>(goods->badReviews), 3);
    unsigned int seed = static_cast<unsigned int>(goods->id) * 2654435761u;
    for (std::size_t i = scores.size(); i > 1; --i)
    {
        seed = seed * 1103515245u + 12345u;
        // (seed >> 8) % i picks a position in [0, i) to swap with position i - 1.
        std::swap(scores[i - 1], scores[(seed >> 8) % i]);
    }

    // A score of 0, or no score sent, lists every review. 1, 2 or 3 lists that kind only, and any
    // other number lists none.
    const int score = numberOr(request.field("score"), 0);
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < scores.size(); ++i)
    {
        if (score == 0 || scores[i] == score)
        {
            shown.push_back(i);
        }
    }
    const Page listed = page(request, shown.size());
    Json::Value items(Json::arrayValue);
    for (int n = listed.begin; n < listed.end; ++n)
    {
        const std::size_t i = shown[static_cast<std::size_t>(n)];
        // The reviewer is (goods id + 5 * i) modulo the 12 reviewer names, so neighbouring reviews
        // of one goods have different reviewers.
        const std::size_t who = (static_cast<std::size_t>(goods->id) + i * 5) % (sizeof kReviewers / sizeof *kReviewers);
        // Review i is dated i * 97200 + 3600 seconds before the start: review 0 is one hour
        // before, review 1 is 100800 seconds before. So a higher index is older.
        const long long when = m_calendar.start() - static_cast<long long>(i) * 97200 - 3600;
        Json::Value item(Json::objectValue);
        item["id"] = goods->id * 1000 + static_cast<int>(i);
        item["orderItemId"] = 900000 + goods->id * 100 + static_cast<int>(i);
        item["memberId"] = 3000 + static_cast<int>(who);
        item["memberName"] = "m" + std::to_string(3000 + who);
        item["goodsId"] = goods->id;
        item["score"] = scores[i];
        const char* content = scores[i] == 1   ? kGoodReviews[(i + goods->id) % (sizeof kGoodReviews / sizeof *kGoodReviews)]
                              : scores[i] == 2 ? kMiddleReviews[i % (sizeof kMiddleReviews / sizeof *kMiddleReviews)]
                                               : kBadReviews[i % (sizeof kBadReviews / sizeof *kBadReviews)];
        item["content"] = content;
        item["evaluateDate"] = static_cast<int>(when);
        item["status"] = 1;
        item["evaDate"] = DemoCalendar::dateText(static_cast<std::time_t>(when));
        const std::string head = reviewerPicture(who);
        item["headImg"] = head.empty() ? head : m_origin + head;
        item["nickname"] = kReviewers[who];
        // Every middle and bad review is answered, and so is a good review whose index is
        // divisible by 4.
        const bool answered = scores[i] != 1 || i % 4 == 0;
        item["isReply"] = answered ? 1 : 0;
        item["replyContent"] = !answered       ? ""
                               : scores[i] == 1 ? "感谢您的支持，欢迎再次光临！"
                                                : "非常抱歉给您带来不好的体验，客服会尽快与您联系。";
        items.append(item);
    }
    Json::Value value(Json::objectValue);
    value["goodNum"] = goods->goodReviews;
    value["middleNum"] = goods->middleReviews;
    value["badNum"] = goods->badReviews;
    value["allNum"] = goods->reviews();
    // The comments' own paging keys.
    value["evaluateList"]["page"] = listed.number;
    // The paging values come from page() under the comment list's own keys, not as a pageInfo
    // object.
    value["evaluateList"]["nextPage"] = listed.info["nextPage"];
    value["evaluateList"]["hasNextPage"] = listed.info["hasNext"];
    value["evaluateList"]["items"] = items;
    return reply(value);
}

Reply DemoCatalogue::areas(const Request& request) const
{
    // A missing or non-numeric id becomes -1 and lists nothing. An id of 0 lists the top-level
    // areas, whose parent is 0.
    const int parent = numberOr(request.field("id"), -1);
    Json::Value list(Json::arrayValue);
    for (const Area& area : m_areas)
    {
        if (area.parent != parent)
        {
            continue;
        }
        Json::Value entry(Json::objectValue);
        entry["id"] = area.id;
        entry["parentId"] = area.parent;
        entry["name"] = area.name;
        entry["areaType"] = area.level;
        entry["areaCode"] = std::to_string(area.id);
        entry["deliveryDescription"] = area.deliveryText;
        list.append(entry);
    }
    return reply(ReplyJson::withList("deliveryAreaList", list));
}
