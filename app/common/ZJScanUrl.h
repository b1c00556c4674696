#pragma once

#include <string>
#include <utility>

// What a scanned code or a link to open stands for; the first of the pair.
enum ZJScanUrlKind
{
    ZJScanUrlWebPage = 0,      // a web link of no special kind: the whole text
    ZJScanUrlGoods = 1,        // a goods page: the goods id (digits, never empty)
    ZJScanUrlRegister = 2,     // the member registration page: the referee number, may be empty
    ZJScanUrlPartnerCode = 3,  // a partner-site page with a code: the code, never empty
    ZJScanUrlPlainText = 4,    // no web link at all: the whole text
};

// The partner site's base address: "http://" + the built-in partner host.
std::string getPartnerBaseUrl();

// Classifies the text; returns the kind (a ZJScanUrlKind value) and the one
// string the caller needs for it. Pure: no state, no side effects.
std::pair<int, std::string> parseScanUrl(std::string text);
