// TokenTexts.h: only for the recipient grammar and its driver. Owns the
// copies of the token texts handed to the parser: they live in chunks that
// are reused after each completed recipient, so a token costs an
// allocation only when a chunk fills up.
#ifndef RECIPLINE_PARSE_TOKENTEXTS_H
#define RECIPLINE_PARSE_TOKENTEXTS_H

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

class TokenTexts {
public:
    // A zero-terminated copy of the cch bytes of text; it stays valid until
    // the next Release. Throws std::bad_alloc.
    char* Copy(const char* text, size_t cch);
    // The length of a copy made by Copy, known without reading the copy:
    // the grammar's actions take each token's text as a string.
    static size_t Length(const char* copy)
    {
        size_t cch;
        std::memcpy(&cch, copy - sizeof cch, sizeof cch);
        return cch;
    }
    // Ends the life of every copy. Keeps the largest chunk for reuse.
    void Release();
    // Ends the life of every copy, and keeps a chunk only of the ordinary
    // size: what is kept between parses stays small.
    void ReleaseForNextParse();

private:
    struct Chunk {
        std::unique_ptr<char[]> pData;
        size_t cbSize;
    };
    std::vector<Chunk> m_chunks;
    size_t m_cbUsed = 0;  // in the last chunk
};

#endif
