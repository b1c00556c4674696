#pragma once

#include <string>

// The envelope of every server reply: "errorCode" and "errorText".
// Reply records derive from it and add their payload after these fields.
// errorCode "y" means success, "NOLOGIN" that the member must sign in again;
// anything else (the empty string included) is a failure whose errorText is
// shown to the user unchanged.
struct ZJDataStructure
{
    std::string errorCode;
    std::string errorText;
};

// Reads the envelope of a command reply, which carries nothing else.
// A reply that cannot be read leaves both fields empty.
void parseDataStructure(const char* json, ZJDataStructure* out);
