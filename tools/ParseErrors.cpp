// ParseErrors.cpp: the PARSE ERROR lines of what the library printed.
#include "ParseErrors.h"

// Finds each lead in the text and takes what follows up to the line end or the end of the text.
std::vector<std::string> SyntaxErrorTexts(const std::string& libraryOutput)
{
    std::vector<std::string> texts;
    const std::string kLead = "PARSE ERROR: \"";
    size_t pos = 0;
    while ((pos = libraryOutput.find(kLead, pos)) != std::string::npos) {
        size_t begin = pos + kLead.size();
        size_t end = libraryOutput.find('\n', begin);
        if (end == std::string::npos) end = libraryOutput.size();
        // In "c@d"\r\n the quote stands before the CR, so the CR goes first.
        if (end > begin && libraryOutput[end - 1] == '\r') --end;
        if (end > begin && libraryOutput[end - 1] == '"') --end;
        texts.push_back(libraryOutput.substr(begin, end - begin));
        pos = end;
    }
    return texts;
}
