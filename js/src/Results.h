// Results.h: the JSON of the results the package's functions hand out
// (JsonOut.h): recipients, a parsed line with what the library printed and
// the words that stay as written, the check's findings.
#ifndef RECIPLINE_JS_RESULTS_H
#define RECIPLINE_JS_RESULTS_H

#include <vector>

#include "Check.h"
#include "JsonOut.h"
#include "Pipeline.h"

// [{"name","type","address","rawName"}...], null for a property not set:
// the objects parse() gives, made by JSON.parse itself.
void WriteRecipients(JsonOut& json, const Parsed& parsed);
// "recipients":[...],"output":"...","notes":[...], without the braces.
void WriteParsed(JsonOut& json, const Parsed& parsed);
// [{"recipient","reason","evidence"}...].
void WriteFindings(JsonOut& json, const std::vector<CheckFinding>& findings);

#endif
