/*
 * Reads a reply's envelope alone through parse, with an empty reading function.
 */
#include "app/model/ZJDataStructure.h"

#include "app/model/ZJJsonReader.h"

void parseDataStructure(const char* json, ZJDataStructure* out)
{
    ZJJsonReader::parse(json, out, [](const ZJJsonReader&, ZJDataStructure&) {});
}
