// ParseErrors.h: the library reports a syntax error by printing a line,
// PARSE ERROR: "c@d", on its standard output, which the command catches
// around each Parse (LibraryOutput.h). The session reads the lines' texts
// from it once, as it takes what was caught, and hands them on as data
// (Session::LibrarySyntaxErrors), to check among others.
//
// A plain function; any thread may call it.
#ifndef RECIPLINE_TOOLS_PARSEERRORS_H
#define RECIPLINE_TOOLS_PARSEERRORS_H

#include <string>
#include <vector>

// The texts of the PARSE ERROR lines among what the library printed
// ("c@d" of PARSE ERROR: "c@d"), in order.
std::vector<std::string> SyntaxErrorTexts(const std::string& libraryOutput);

#endif
