// Table.h: the command's tables: cells shown so that no value can be
// misread, columns lined up by the characters a terminal shows.
#ifndef RECIPLINE_TOOLS_TABLE_H
#define RECIPLINE_TOOLS_TABLE_H

#include <optional>
#include <string>
#include <vector>

// How one property shows in a table cell: - when it is not set; in double
// quotes, with the escapes \" \\ \t \n \r \xNN, when it is empty, begins
// or ends with a blank, holds a control byte, is - itself or begins with a
// double quote; otherwise as it is.
std::string Cell(const std::optional<std::string>& value);

// Prints the rows with the columns lined up, two blanks between them and
// none after the last. Widths are the cells a terminal shows
// (DisplayWidth.h): two for wide East Asian characters, none for combining
// marks, one for each byte that is not UTF-8.
void PrintRows(const std::vector<std::vector<std::string>>& rows);

#endif
