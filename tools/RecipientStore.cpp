// RecipientStore.cpp: recipients packed into blocks and read back.
#include "RecipientStore.h"

#include <algorithm>

namespace {

void AppendNumber(std::string* pOut, size_t value)
{
    do {
        unsigned char byte = static_cast<unsigned char>(value & 0x7F);
        value >>= 7;
        if (value) byte |= 0x80;
        *pOut += static_cast<char>(byte);
    } while (value);
}

size_t ReadNumber(const std::string& block, size_t* pPos)
{
    size_t value = 0;
    for (unsigned shift = 0;; shift += 7) {
        const unsigned char byte = static_cast<unsigned char>(block[(*pPos)++]);
        value |= static_cast<size_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80)) return value;
    }
}

}  // namespace

void RecipientStore::Add(const Recipient& recipient)
{
    size_t bytes = 0;
    for (const std::optional<std::string>* pField :
         {&recipient.displayName, &recipient.addressType, &recipient.address})
        bytes += 10 + (*pField ? (*pField)->size() : 0);
    // A recipient is never split between blocks; one larger than a block
    // has a block of its own.
    if (m_blocks.empty() || m_blocks.back().size() + bytes > m_blocks.back().capacity()) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(std::max(bytes, kBlockBytes));
    }
    std::string& block = m_blocks.back();
    for (const std::optional<std::string>* pField :
         {&recipient.displayName, &recipient.addressType, &recipient.address}) {
        AppendNumber(&block, *pField ? (*pField)->size() + 1 : 0);
        if (*pField) block += **pField;
    }
    ++m_count;
}

void RecipientStore::Clear()
{
    m_blocks.clear();
    m_count = 0;
}

bool RecipientStore::Reader::Next(Recipient* pRecipient)
{
    while (m_block < m_store.m_blocks.size() && m_pos >= m_store.m_blocks[m_block].size()) {
        ++m_block;
        m_pos = 0;
    }
    if (m_block >= m_store.m_blocks.size()) return false;
    const std::string& block = m_store.m_blocks[m_block];
    for (std::optional<std::string>* pField :
         {&pRecipient->displayName, &pRecipient->addressType, &pRecipient->address}) {
        const size_t n = ReadNumber(block, &m_pos);
        if (n == 0) {
            pField->reset();
            continue;
        }
        pField->emplace(block, m_pos, n - 1);
        m_pos += n - 1;
    }
    return true;
}
