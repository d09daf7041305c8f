// Table.h: the command's tables: cells shown so that no value can be
// misread, columns lined up by the characters a terminal shows.
#ifndef RECIPLINE_TOOLS_TABLE_H
#define RECIPLINE_TOOLS_TABLE_H

#include <cstddef>
#include <functional>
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

// A table printed as its rows come, in bounded memory: rows are held until
// kWindowRows of them (or kWindowBytes of their text) are, then printed
// lined up as PrintRows lines them up, and so on. A table that fits in one
// window comes out exactly as PrintRows writes it; in a longer one each
// block is lined up by the widest cells of it and of every block before
// it, so a column may widen from one block to the next but never narrows.
// Belongs to one thread at a time.
class TableWriter {
public:
    static constexpr size_t kWindowRows = 4096;
    static constexpr size_t kWindowBytes = 4u << 20;

    // heading is the first row, or none when empty; title, when not
    // empty, is a line printed before the first block;
    // beforePrint is called before each block is written (the headers
    // command clears its progress line there).
    TableWriter(std::vector<std::string> heading, std::string title = std::string(),
                std::function<void()> beforePrint = nullptr);
    void Add(std::vector<std::string> row);
    // Prints what is held; the table ends.
    void Finish();

private:
    void PrintHeld();

    std::string m_title;
    std::function<void()> m_beforePrint;
    std::vector<std::vector<std::string>> m_rows;
    std::vector<size_t> m_widths;
    size_t m_bytes = 0;
};

#endif
