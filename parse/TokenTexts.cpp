// TokenTexts.cpp: chunked storage for token texts.
#include "TokenTexts.h"

#include <cstring>
#include <utility>

namespace {
// Enough for the tokens of most recipients, and small enough for the
// allocator's per-thread cache: a chunk of a few kilobytes costs more to get
// and give back per parse than all of a short line's token copies.
constexpr size_t kChunkSize = 1024;
}  // namespace

char* TokenTexts::Copy(const char* text, size_t cch)
{
    // The length first, then the text and its zero byte.
    const size_t cb = sizeof cch + cch + 1;
    if (m_chunks.empty() || m_chunks.back().cbSize - m_cbUsed < cb) {
        const size_t cbChunk = cb > kChunkSize ? cb : kChunkSize;
        // push_back grows the array geometrically: a run of empty places
        // (100 M commas) keeps every token until its end, and making room
        // for one more chunk at a time would copy the array at each one.
        m_chunks.push_back(Chunk{std::unique_ptr<char[]>(new char[cbChunk]), cbChunk});
        m_cbUsed = 0;
    }
    char* copy = m_chunks.back().pData.get() + m_cbUsed + sizeof cch;
    std::memcpy(copy - sizeof cch, &cch, sizeof cch);
    std::memcpy(copy, text, cch);
    copy[cch] = '\0';
    m_cbUsed += cb;
    return copy;
}

void TokenTexts::Release()
{
    if (m_chunks.size() > 1) {
        size_t largest = 0;
        for (size_t i = 1; i < m_chunks.size(); ++i)
            if (m_chunks[i].cbSize > m_chunks[largest].cbSize) largest = i;
        Chunk kept = std::move(m_chunks[largest]);
        m_chunks.clear();
        m_chunks.push_back(std::move(kept));
    }
    m_cbUsed = 0;
}

void TokenTexts::ReleaseForNextParse()
{
    Release();
    if (!m_chunks.empty() && m_chunks.front().cbSize > kChunkSize) m_chunks.clear();
}
