// The list objects a parser hands out again: one thread parses and hands
// each list to one of four others, which read it and release it (parking
// its object for the parsing thread's next Parse); halfway the parser is
// released with lists still out, and a new one takes over. Under
// ThreadSanitizer any race between parking and taking, or between the last
// list and the parser letting go of what they share, is reported.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "RecipHelpers.h"
#include "recipline.h"

namespace {

// Lists handed from the parsing thread to the readers.
class Handoff {
public:
    void Put(IRecipList* list)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lists.push_back(list);
        }
        m_ready.notify_one();
    }
    // Null once closed and empty.
    IRecipList* Get()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_ready.wait(lock, [&] { return m_bClosed || !m_lists.empty(); });
        if (m_lists.empty()) return nullptr;
        IRecipList* list = m_lists.front();
        m_lists.pop_front();
        return list;
    }
    void Close()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bClosed = true;
        }
        m_ready.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<IRecipList*> m_lists;
    bool m_bClosed = false;
};

TEST(Threads, ParsedListsReleasedOnOtherThreadsAndOutlivingTheirParser)
{
    const char* const kLines[] = {"a@b, Ann Lee <c@d>", "x@y", "\"Lee, Ann\" <ann@host>, bob@host, eve@host"};
    const size_t kCounts[] = {2, 1, 3};
    const int kLists = 20000;
    Handoff handoff;
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&] {
            while (IRecipList* list = handoff.Get()) {
                // One line's recipients, whole: at most the longest line's
                // three, nothing left from the object's earlier use.
                const std::vector<Recipient> recips = ReadList(list);
                if (recips.empty() || recips.size() > 3 || !recips[0].address) ++wrong;
                list->Release();
            }
        });
    }
    IRecipParser* parser = nullptr;
    ASSERT_EQ(CreateIRecipParser(&parser), S_OK);
    for (int i = 0; i < kLists; ++i) {
        if (i == kLists / 2) {
            parser->Release();  // lists of it are still out on the readers
            ASSERT_EQ(CreateIRecipParser(&parser), S_OK);
        }
        IRecipList* list = nullptr;
        ASSERT_EQ(parser->Parse(kLines[i % 3], &list), S_OK);
        int32_t count = 0;
        list->GetCount(&count);
        if (static_cast<size_t>(count) != kCounts[i % 3]) ++wrong;
        handoff.Put(list);
    }
    handoff.Close();
    for (std::thread& reader : readers) reader.join();
    parser->Release();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
