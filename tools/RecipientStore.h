// RecipientStore.h: the recipients of one input, held compactly while the
// command writes them out. A Recipient (three optional strings) takes
// 120 bytes and more before its text; here each takes its text and a few
// bytes, in blocks of 64 KB that are never moved as the store grows, so a
// line of millions of recipients costs the command little beside the
// library's own list.
//
// A store belongs to one thread at a time.
#ifndef RECIPLINE_TOOLS_RECIPIENTSTORE_H
#define RECIPLINE_TOOLS_RECIPIENTSTORE_H

#include <cstddef>
#include <string>
#include <vector>

#include "HostLibrary.h"

class RecipientStore {
public:
    void Add(const Recipient& recipient);
    size_t Size() const { return m_count; }
    bool Empty() const { return m_count == 0; }
    void Clear();

    // Reads the recipients back in order.
    class Reader {
    public:
        explicit Reader(const RecipientStore& store) : m_store(store) {}
        // The next recipient into *pRecipient; false after the last.
        bool Next(Recipient* pRecipient);

    private:
        const RecipientStore& m_store;
        size_t m_block = 0, m_pos = 0;
    };

private:
    static constexpr size_t kBlockBytes = 64u << 10;
    // Each property: its length plus one as a base-128 number (0: not
    // set), then its bytes.
    std::vector<std::string> m_blocks;
    size_t m_count = 0;
};

#endif
