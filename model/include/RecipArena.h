// RecipArena.h: recipients made side by side in blocks, for a parse. A
// recipient line yields a handful of recipients at once, and giving each
// its own allocation made the allocator a tenth of a parse natively and far
// more where allocation is slow. An arena makes the recipients of one parse
// in a few blocks that grow geometrically; each block is freed when the
// last of its recipients is deleted, whichever list or owner holds it then,
// on whichever thread.
//
// A recipient of a block is deleted as any other (`delete`, by its list,
// by whoever RemoveAt handed it to): CRecip's own operator delete tells a
// block's recipient from a heap one by the slot word in front of it.
//
// Texts too long to be kept in a property itself (Prop.h) are made in the
// arena's text blocks the same way: each text holds a count on its block,
// a property copied from another shares the text and takes a count of its
// own (texts never change once made), and the block is freed, or made
// again by the arena, once the last of its texts is let go.
//
// Threads: one arena is used by one thread at a time (the parse that owns
// it); the recipients and texts it made may be deleted, copied and let go
// on any threads at once, also while the arena restarts.
#ifndef RECIPLINE_MODEL_RECIPARENA_H
#define RECIPLINE_MODEL_RECIPARENA_H

#include <cstddef>
#include <cstdint>

class CRecip;
struct RecipBlock;

class RecipArena {
public:
    // cExpected: how many recipients the first block makes room for; later
    // blocks double, up to kMostSlots.
    explicit RecipArena(uint32_t cExpected = 1);
    // Lets go of the block in use; its recipients keep it alive.
    ~RecipArena();
    RecipArena(const RecipArena&) = delete;
    RecipArena& operator=(const RecipArena&) = delete;

    // A new recipient without properties. Throws std::bad_alloc.
    CRecip* New();

    // A counted copy of the cch bytes at pch (none of them zero) with a
    // terminator, for a property to adopt (CProp::AdoptArenaText). Throws
    // std::bad_alloc.
    char* Text(const char* pch, size_t cch);
    // Another count on a text that Text made (for a second owner), and the
    // letting go of one. Any thread, at any time.
    static void RetainText(const char* psz) noexcept;
    static void ReleaseText(const char* psz) noexcept;

    // Begins the next parse with an arena kept from the last one: when
    // every recipient of the block in use has been deleted, and the block
    // is small, it is made again from its start, which spares an
    // allocation and a free per parse; otherwise it is let go (its
    // recipients keep it alive) and the next block has room for
    // cExpected.
    // The text block in use is made again the same way once every text of
    // it has been let go.
    void Restart(uint32_t cExpected);

    // The most recipients of one block.
    static constexpr uint32_t kMostSlots = 256;
    // The most recipients of a block that Restart makes again: what a
    // parser keeps between parses stays a few kilobytes.
    static constexpr uint32_t kMostKeptSlots = 32;
    // The bytes of a text block; a longer text than a quarter of it gets a
    // block of its own.
    static constexpr size_t kTextBlock = 4096;

private:
    friend class CRecip;
    // Room for one recipient in the block in use, or in a new one.
    void* Slot();
    void RestartTexts() noexcept;

    RecipBlock* m_pBlock = nullptr;
    uint32_t m_cUsed = 0;
    uint32_t m_cSlots = 0;
    uint32_t m_cNextSlots;
    RecipBlock* m_pText = nullptr;
    size_t m_cbTextUsed = 0;
};

#endif
