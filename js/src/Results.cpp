// Results.cpp: the results as JSON.
#include "Results.h"

// Recipients and rawNames are read by the same index, so both must have the same length; ParseLine
// pushes to them in pairs.
void WriteRecipients(JsonOut& json, const Parsed& parsed)
{
    json.Raw('[');
    for (size_t i = 0; i < parsed.recipients.size(); ++i) {
        const Recipient& r = parsed.recipients[i];
        if (i) json.Raw(',');
        json.Raw("{\"name\":");
        json.String(r.displayName);
        json.Raw(",\"type\":");
        json.String(r.addressType);
        json.Raw(",\"address\":");
        json.String(r.address);
        json.Raw(",\"rawName\":");
        // ParseLine stores "" in rawNames for a recipient without a name, so displayName decides
        // here and the result is null, not "".
        json.String(r.displayName ? std::optional<std::string>(parsed.rawNames[i]) : std::nullopt);
        json.Raw('}');
    }
    json.Raw(']');
}

// The caller opens and closes the object around these members. The first key goes out without a
// comma, so a member written before this call would run into it.
void WriteParsed(JsonOut& json, const Parsed& parsed)
{
    json.Key("recipients", true);
    WriteRecipients(json, parsed);
    json.Key("output");
    json.String(parsed.printed);
    json.Key("notes");
    json.Raw('[');
    for (size_t i = 0; i < parsed.failures.size(); ++i) {
        if (i) json.Raw(',');
        json.String("the encoded word " + parsed.failures[i].word + " stays as written: " + parsed.failures[i].reason);
    }
    json.Raw(']');
}

void WriteFindings(JsonOut& json, const std::vector<CheckFinding>& findings)
{
    json.Raw('[');
    for (size_t i = 0; i < findings.size(); ++i) {
        if (i) json.Raw(',');
        json.Raw('{');
        // Every finding is an object of its own, so its first key takes no comma.
        json.Key("recipient", true);
        json.Number(static_cast<long long>(findings[i].recipient));
        json.Key("reason");
        json.String(findings[i].reason);
        json.Key("evidence");
        json.String(findings[i].evidence);
        json.Raw('}');
    }
    json.Raw(']');
}
