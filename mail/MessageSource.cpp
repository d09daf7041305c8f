// MessageSource.cpp: messages of a stream (a message or an mbox, gzip or
// not) and of a maildir folder.
#include "MessageSource.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string_view>
#include <utility>

#include "GzipStream.h"
#include "MailFiles.h"

namespace {

const char kTooLong[] = "its header's fields pass 64 MB: those after that point are passed over";

bool SameName(const std::string& a, const char* b)
{
    const size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// A first line that a header could begin with: printable ASCII up to a
// colon, perhaps with blanks before it, within a line's length.
bool LooksLikeField(const char* p, size_t n)
{
    size_t i = 0;
    while (i < n && i < 998) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        if (c == ':') break;
        if (c < 33 || c > 126) break;
        ++i;
    }
    if (i == 0) return false;
    size_t j = i;
    while (j < n && (p[j] == ' ' || p[j] == '\t')) ++j;
    return j < n && p[j] == ':';
}

// Bytes read ahead from a stream to tell what it holds, handed out again
// before the rest of it.
class Lookahead {
public:
    explicit Lookahead(MessageSource::Read read) : m_read(std::move(read)) {}

    // At least n bytes ahead (fewer at the end); false when a read failed.
    bool Peek(size_t n)
    {
        while (m_ahead.size() - m_pos < n && !m_bEof) {
            char buf[4096];
            long got = m_read(buf, std::min(sizeof buf, n - (m_ahead.size() - m_pos)));
            if (got < 0) {
                m_bFailed = true;
                return false;
            }
            if (got == 0) m_bEof = true;
            m_ahead.append(buf, static_cast<size_t>(got));
        }
        return true;
    }

    const char* Data() const { return m_ahead.data() + m_pos; }
    size_t Size() const { return m_ahead.size() - m_pos; }
    bool Failed() const { return m_bFailed; }

    long ReadSome(char* buf, size_t n)
    {
        if (m_pos < m_ahead.size()) {
            const size_t take = std::min(n, m_ahead.size() - m_pos);
            std::memcpy(buf, m_ahead.data() + m_pos, take);
            m_pos += take;
            if (m_pos == m_ahead.size()) {
                m_ahead.clear();
                m_ahead.shrink_to_fit();
                m_pos = 0;
            }
            return static_cast<long>(take);
        }
        if (m_bEof) return 0;
        long got = m_read(buf, n);
        if (got < 0) m_bFailed = true;
        return got;
    }

private:
    MessageSource::Read m_read;
    std::string m_ahead;
    size_t m_pos = 0;
    bool m_bEof = false, m_bFailed = false;
};

// A message or an mbox read from one stream.
class StreamSource : public MessageSource {
public:
    StreamSource(Read read, std::string name, const MessageOptions& options)
        : m_name(std::move(name)), m_options(options), m_raw(std::move(read))
    {
    }

    bool Next(MailMessage* pMessage) override
    {
        if (!m_bStarted) Start();
        if (!m_reader) return false;  // refused at the start
        for (;;) {
            if (!m_current && !m_begun.empty()) {
                Begin();
                if (m_held && m_held->message == m_currentIndex) {
                    Keep(std::move(*m_held));
                    m_held.reset();
                }
            }
            if (m_current && (!m_begun.empty() || m_bDone)) {
                // Its fields are all read: a later message has begun, or the input has ended.
                Hand(pMessage);
                return true;
            }
            if (m_bDone) return false;
            HeaderField field;
            if (!m_reader->Next(&field)) {
                m_bDone = true;
                if (m_reader->ReadFailed()) {
                    if (m_gzip && !m_gzip->Error().empty() && !m_gzip->ReadFailed())
                        Fail(MailError::BadCompression, m_gzip->Error());
                    else
                        Fail(MailError::CannotRead, "cannot read it to the end");
                }
                continue;
            }
            // A field of a message begun after the one being built is held
            // until that one is handed out.
            if (m_current && field.message == m_currentIndex)
                Keep(std::move(field));
            else
                m_held = std::move(field);
            if (m_options.pieceBytes && m_kept >= m_options.pieceBytes && m_begun.empty() && !m_held) {
                // A piece of a long header; the rest follows with the same origin.
                MessageOrigin origin = m_current->origin;
                m_current->partial = true;
                *pMessage = std::move(*m_current);
                m_current.reset(new MailMessage);
                m_current->origin = std::move(origin);
                m_kept = 0;
                return true;
            }
        }
    }

private:
    // Tells what the stream holds, from its first bytes.
    bool Start()
    {
        m_bStarted = true;
        m_outer.reset(new Lookahead(std::move(m_raw)));
        if (!m_outer->Peek(2)) {
            Fail(MailError::CannotRead, "cannot read it");
            return false;
        }
        if (GzipStream::LooksCompressed(m_outer->Data(), m_outer->Size())) {
            Lookahead* pOuter = m_outer.get();
            m_gzip.reset(new GzipStream([pOuter](char* buf, size_t n) { return pOuter->ReadSome(buf, n); }));
            GzipStream* pGzip = m_gzip.get();
            m_inner.reset(new Lookahead([pGzip](char* buf, size_t n) { return pGzip->ReadSome(buf, n); }));
        } else {
            Lookahead* pOuter = m_outer.get();
            m_inner.reset(new Lookahead([pOuter](char* buf, size_t n) { return pOuter->ReadSome(buf, n); }));
        }
        // The first line, as far as it tells what the stream is.
        if (!m_inner->Peek(1000)) {
            if (m_gzip && !m_gzip->Error().empty() && !m_gzip->ReadFailed())
                Fail(MailError::BadCompression, m_gzip->Error());
            else
                Fail(MailError::CannotRead, "cannot read it");
            return false;
        }
        const char* first = m_inner->Data();
        const size_t size = m_inner->Size();
        const bool from = size >= 5 && std::memcmp(first, "From ", 5) == 0;
        HeaderInput input = HeaderInput::Message;
        switch (m_options.kind) {
        case MailboxKind::Message: break;
        case MailboxKind::Guess: input = from ? HeaderInput::Mbox : HeaderInput::Message; break;
        case MailboxKind::Mbox:
            if (size == 0) {
                Fail(MailError::NotAMailbox,
                     m_gzip ? "not an mbox: it holds nothing once uncompressed" : "not an mbox: the file is empty");
                return false;
            }
            if (!from && !LooksLikeField(first, size)) {
                Fail(MailError::NotAMailbox,
                     "not an mbox: its first line is neither a \"From \" line nor a "
                     "header field");
                return false;
            }
            input = HeaderInput::Mbox;
            break;
        }
        Lookahead* pInner = m_inner.get();
        m_reader.reset(new HeaderReader([pInner](char* buf, size_t n) { return pInner->ReadSome(buf, n); }, input));
        m_reader->SetMessageBegins(
            [this](uint64_t index, uint64_t offset) { m_begun.push_back(std::make_pair(index, offset)); });
        return true;
    }

    void Begin()
    {
        m_current.reset(new MailMessage);
        m_current->origin.file = m_name;
        m_current->origin.ordinal = ++m_ordinal;
        m_currentIndex = m_begun.front().first;
        m_current->origin.offset = m_begun.front().second;
        m_begun.pop_front();
        m_kept = 0;
    }

    bool Wanted(const std::string& name) const
    {
        if (m_options.fields.empty()) return IsAddressField(name);
        for (const std::string& wanted : m_options.fields) {
            if (wanted.size() == name.size() && SameName(name, wanted.c_str())) return true;
        }
        return false;
    }

    void Keep(HeaderField field)
    {
        MessageOrigin& origin = m_current->origin;
        if (!field.tooLong) {
            if (!origin.messageId && SameName(field.name, "Message-ID")) origin.messageId = field.value;
            if (m_options.subjectAndDate) {
                if (!origin.subject && SameName(field.name, "Subject")) origin.subject = field.value;
                if (!origin.date && SameName(field.name, "Date")) origin.date = field.value;
            }
        }
        if (!Wanted(field.name)) return;
        const size_t cost = sizeof(HeaderField) + field.name.size() + field.value.size();
        if (!m_options.pieceBytes && cost > kHeaderLimit - std::min(m_kept, kHeaderLimit)) {
            if (m_current->error.empty()) m_current->error = kTooLong;
            m_kept = kHeaderLimit;
            return;
        }
        m_kept += cost;
        m_current->fields.push_back(std::move(field));
    }

    void Hand(MailMessage* pMessage)
    {
        *pMessage = std::move(*m_current);
        m_current.reset();
        ++m_messages;
    }

    std::string m_name;
    MessageOptions m_options;
    Read m_raw;
    bool m_bStarted = false, m_bDone = false;
    std::unique_ptr<Lookahead> m_outer, m_inner;
    std::unique_ptr<GzipStream> m_gzip;
    std::unique_ptr<HeaderReader> m_reader;
    std::deque<std::pair<uint64_t, uint64_t>> m_begun;  // index and offset of messages begun, not yet built
    std::unique_ptr<MailMessage> m_current;
    uint64_t m_currentIndex = 0;
    std::optional<HeaderField> m_held;
    uint64_t m_ordinal = 0;
    size_t m_kept = 0;
};

std::string Join(const std::string& folder, const std::string& name)
{
    if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) return folder + name;
    return folder + "/" + name;
}

// Names in order, and of two equal ones that in cur/ first.
bool NameBefore(std::string_view a, uint8_t aSub, std::string_view b, uint8_t bSub)
{
    const int order = a.compare(b);
    return order != 0 ? order < 0 : aSub < bSub;
}

// A maildir's file, by its place in a string of names.
struct NameEntry {
    uint32_t begin;  // in the string
    uint16_t size;
    uint8_t sub;  // 0 cur/, 1 new/
};

// Sorted runs of a maildir's names written one after another to a
// scratch file, and read back merged into one order, each run through a
// small buffer of its own: a folder of any size listed once, in memory of
// one run while listing and of a buffer a run while merging.
class SpilledRuns {
public:
    SpilledRuns() = default;
    ~SpilledRuns()
    {
        if (m_file) std::fclose(m_file);
    }
    SpilledRuns(const SpilledRuns&) = delete;
    SpilledRuns& operator=(const SpilledRuns&) = delete;

    // Writes a run (entries sorted, into names): false when the scratch
    // file cannot be made or written.
    bool Add(const std::string& names, const std::vector<NameEntry>& sorted)
    {
        if (!m_file) m_file = OpenScratchFile();
        if (!m_file) return false;
        // Each name after its length (two bytes, low first) and folder,
        // through the file's own buffer.
        if (!SeekMailFile(m_file, m_size)) return false;
        uint64_t size = 0;
        for (const NameEntry& e : sorted) {
            const char head[3] = {static_cast<char>(e.size & 0xff), static_cast<char>(e.size >> 8),
                                  static_cast<char>(e.sub)};
            if (std::fwrite(head, 1, 3, m_file) != 3 ||
                std::fwrite(names.data() + e.begin, 1, e.size, m_file) != e.size)
                return false;
            size += 3 + e.size;
        }
        m_runs.push_back(Run());
        m_runs.back().next = m_size;
        m_size += size;
        m_runs.back().end = m_size;
        return true;
    }

    // Before the first Next: false when the file cannot be read back.
    bool Start()
    {
        if (std::fflush(m_file) != 0) return false;
        for (size_t i = 0; i < m_runs.size(); ++i) {
            if (Advance(&m_runs[i])) Push(i);
            if (m_bFailed) return false;
        }
        return true;
    }

    // The next name in order, valid until the next call; false at the end
    // or when the file could not be read back (Failed()).
    bool Next(std::string_view* pName, uint8_t* pSub)
    {
        if (m_bGiven) {
            // The run of the name given last moves on now that its name is done with.
            m_bGiven = false;
            if (Advance(&m_runs[m_given])) Push(m_given);
            if (m_bFailed) return false;
        }
        if (m_heap.empty()) return false;
        std::pop_heap(m_heap.begin(), m_heap.end(), After{this});
        m_given = m_heap.back();
        m_heap.pop_back();
        m_bGiven = true;
        *pName = m_runs[m_given].name;
        *pSub = m_runs[m_given].sub;
        return true;
    }

    bool Failed() const { return m_bFailed; }

private:
    static constexpr size_t kBuffer = 4096;

    struct Run {
        uint64_t next = 0, end = 0;  // what is left of it in the file
        std::string buf;
        size_t pos = 0;
        std::string name;  // its name at hand
        uint8_t sub = 0;
    };

    // For a heap whose top is the first name.
    struct After {
        const SpilledRuns* self;
        bool operator()(size_t a, size_t b) const
        {
            const Run& ra = self->m_runs[a];
            const Run& rb = self->m_runs[b];
            return NameBefore(rb.name, rb.sub, ra.name, ra.sub);
        }
    };

    void Push(size_t run)
    {
        m_heap.push_back(run);
        std::push_heap(m_heap.begin(), m_heap.end(), After{this});
    }

    // At least n bytes of the run in its buffer; false at its end.
    bool Ensure(Run* pRun, size_t n)
    {
        while (pRun->buf.size() - pRun->pos < n) {
            pRun->buf.erase(0, pRun->pos);
            pRun->pos = 0;
            const uint64_t left = pRun->end - pRun->next;
            if (left == 0) return false;
            const size_t want = std::max(kBuffer, n) - pRun->buf.size();
            const size_t take = static_cast<size_t>(std::min<uint64_t>(left, want));
            const size_t at = pRun->buf.size();
            pRun->buf.resize(at + take);
            if (!SeekMailFile(m_file, pRun->next) || std::fread(&pRun->buf[at], 1, take, m_file) != take) {
                m_bFailed = true;
                return false;
            }
            pRun->next += take;
        }
        return true;
    }

    // The run's next name; false at its end.
    bool Advance(Run* pRun)
    {
        if (!Ensure(pRun, 3)) return false;
        const unsigned char* p = reinterpret_cast<const unsigned char*>(pRun->buf.data() + pRun->pos);
        const size_t size = p[0] | (size_t(p[1]) << 8);
        pRun->sub = p[2];
        if (!Ensure(pRun, 3 + size)) {
            m_bFailed = true;  // a record cut short: the file is not as written
            return false;
        }
        pRun->name.assign(pRun->buf, pRun->pos + 3, size);
        pRun->pos += 3 + size;
        return true;
    }

    std::FILE* m_file = nullptr;
    uint64_t m_size = 0;
    std::vector<Run> m_runs;
    std::vector<size_t> m_heap;
    size_t m_given = 0;
    bool m_bGiven = false, m_bFailed = false;
};

// A maildir folder: each file of cur/ and new/ one message, in the order
// of their names. The two folders are listed once: a folder of fewer than
// m_batch files (MessageOptions::maildirBatch) is sorted in memory; a
// larger one goes in sorted runs of m_batch names to a scratch file, then
// merged (SpilledRuns). Where no scratch file can be had, the names are
// taken a batch at a time instead: each listing of the two folders keeps
// the m_batch smallest names after the last batch's (at most twice as many
// held at once). Either way the names are held one after another in one
// string, so that memory stays bounded by the batch whatever the folder's
// size.
class MaildirSource : public MessageSource {
public:
    MaildirSource(const std::string& folder, const MessageOptions& options)
        : m_options(options), m_batch(std::max<size_t>(options.maildirBatch, 1))
    {
        m_options.kind = MailboxKind::Message;
        const char* const subs[] = {"cur", "new"};
        for (uint8_t sub = 0; sub < 2; ++sub) {
            m_folders[sub] = Join(Join(folder, subs[sub]), std::string());
            m_present[sub] = IsMailFolder(m_folders[sub]);
            if (m_present[sub]) m_dirs[sub].reset(new MailFolder(m_folders[sub]));
        }
        if (!m_present[0] && !m_present[1]) {
            Fail(MailError::NotAMailbox, "not a maildir folder: it has neither cur/ nor new/");
            m_bListedAll = true;
        }
    }

    ~MaildirSource() override { Close(); }

    bool Next(MailMessage* pMessage) override
    {
        *pMessage = MailMessage();
        if (!m_one) {
            std::string_view name;
            uint8_t sub = 0;
            if (!NextName(&name, &sub)) return false;
            m_path.assign(m_folders[sub]);
            m_path.append(name.data(), name.size());
            ++m_messages;
            std::string error;
            if (!m_file.Open(*m_dirs[sub], name, &error)) {
                pMessage->error = "cannot open it: " + error;
                Place(pMessage);
                return true;
            }
            m_blockPos = m_blockEnd = 0;
            m_bBlockRead = false;
            m_one = FromReader([this](char* buf, size_t n) { return ReadFile(buf, n); }, m_path, m_options);
        }
        // A message, or a piece of one whose rest comes from the same file.
        const bool got = m_one->Next(pMessage);
        if (!got) *pMessage = MailMessage();
        if (m_one->Error() != MailError::None) pMessage->error = m_one->ErrorText();
        Place(pMessage);
        if (!got || !pMessage->partial) Close();
        return true;
    }

private:
    using Entry = NameEntry;

    std::string_view Name(const Entry& e) const { return std::string_view(m_names).substr(e.begin, e.size); }

    static bool Before(std::string_view a, uint8_t aSub, std::string_view b, uint8_t bSub)
    {
        return NameBefore(a, aSub, b, bSub);
    }

    // The next file's name (valid until the next call) and folder; false
    // at the end or on a failure.
    bool NextName(std::string_view* pName, uint8_t* pSub)
    {
        if (!m_bStarted) {
            m_bStarted = true;
            if (m_options.maildirScratch && !m_bListedAll) ListOnce();
        }
        if (m_runs) {
            if (m_runs->Next(pName, pSub)) return true;
            if (m_runs->Failed()) Fail(MailError::CannotRead, "cannot read back its names from a temporary file");
            return false;
        }
        if (m_next >= m_files.size() && !NextBatch()) return false;
        const Entry& entry = m_files[m_next++];
        *pName = Name(entry);
        *pSub = entry.sub;
        return true;
    }

    // Lists the two folders once: sorted in memory when the names are
    // fewer than a batch, else written in sorted runs to merge. Leaves
    // nothing listed when no scratch file can be had, for NextBatch.
    void ListOnce()
    {
        m_files.clear();
        m_names.clear();
        bool abandoned = false;
        const auto spill = [this, &abandoned]() {
            Trim();
            if (!m_runs) m_runs.reset(new SpilledRuns);
            if (!m_runs->Add(m_names, m_files)) abandoned = true;
            m_files.clear();
            m_names.clear();
        };
        const char* const subs[] = {"cur", "new"};
        for (uint8_t sub = 0; sub < 2; ++sub) {
            if (!m_present[sub]) continue;
            const bool listed = m_dirs[sub]->List([&](std::string_view name) {
                if (abandoned || name.empty() || name[0] == '.' || name.size() > UINT16_MAX) return;
                m_files.push_back({static_cast<uint32_t>(m_names.size()), static_cast<uint16_t>(name.size()), sub});
                m_names.append(name.data(), name.size());
                if (m_files.size() >= m_batch || m_names.size() > (1u << 30)) spill();
            });
            if (!listed) {
                Fail(MailError::CannotOpen, std::string("cannot read its ") + subs[sub] + " folder");
                m_runs.reset();
                m_files.clear();
                m_bListedAll = true;
                return;
            }
        }
        if (!m_runs) {
            // All of them in one batch.
            Trim();
            m_next = 0;
            m_bListedAll = true;
            return;
        }
        if (!m_files.empty() && !abandoned) spill();
        m_files.clear();
        m_files.shrink_to_fit();
        m_names.clear();
        m_names.shrink_to_fit();
        if (abandoned) {
            m_runs.reset();
            return;
        }
        m_bListedAll = true;
        if (!m_runs->Start()) {
            Fail(MailError::CannotRead, "cannot read back its names from a temporary file");
            m_runs.reset();
        }
    }

    // Sorts the batch and keeps its m_batch first names.
    void Trim()
    {
        std::sort(m_files.begin(), m_files.end(),
                  [this](const Entry& a, const Entry& b) { return Before(Name(a), a.sub, Name(b), b.sub); });
        if (m_files.size() <= m_batch) return;
        m_files.resize(m_batch);
        std::string names;
        for (Entry& e : m_files) {
            const std::string_view name = Name(e);
            e.begin = static_cast<uint32_t>(names.size());
            names.append(name.data(), name.size());
        }
        m_names.swap(names);
    }

    // The next names after the last batch's; false when there are none.
    bool NextBatch()
    {
        if (m_bListedAll) return false;
        m_files.clear();
        m_names.clear();
        m_next = 0;
        bool more = false;  // names passed over that a later batch takes
        std::string bound;  // with a full batch, the largest name it keeps
        uint8_t boundSub = 0;
        bool haveBound = false;
        const char* const subs[] = {"cur", "new"};
        for (uint8_t sub = 0; sub < 2; ++sub) {
            if (!m_present[sub]) continue;
            const bool listed = m_dirs[sub]->List([&](std::string_view name) {
                if (name.empty() || name[0] == '.' || name.size() > UINT16_MAX) return;
                if (m_bHaveLast && !Before(m_lastName, m_lastSub, name, sub)) return;
                if (haveBound && !Before(name, sub, bound, boundSub)) {
                    more = true;
                    return;
                }
                if (m_names.size() + name.size() > UINT32_MAX) return;
                m_files.push_back({static_cast<uint32_t>(m_names.size()), static_cast<uint16_t>(name.size()), sub});
                m_names.append(name.data(), name.size());
                if (m_files.size() >= 2 * m_batch) {
                    Trim();
                    more = true;
                    bound = std::string(Name(m_files.back()));
                    boundSub = m_files.back().sub;
                    haveBound = true;
                }
            });
            if (!listed) {
                Fail(MailError::CannotOpen, std::string("cannot read its ") + subs[sub] + " folder");
                m_files.clear();
                m_bListedAll = true;
                return false;
            }
        }
        if (m_files.size() > m_batch) more = true;
        Trim();
        m_bListedAll = !more;
        if (m_files.empty()) return false;
        m_lastName = std::string(Name(m_files.back()));
        m_lastSub = m_files.back().sub;
        m_bHaveLast = true;
        return true;
    }

    void Place(MailMessage* pMessage) const
    {
        pMessage->origin.file = m_path;
        pMessage->origin.ordinal = m_messages;
        pMessage->origin.offset = 0;
    }

    // The file being read: its first block in one read, into a buffer
    // kept from file to file, then what the reader asks for beyond it (a
    // header longer than the block). The reader stops at the header's
    // end, so that a message's body is read no further than that block.
    // A first read shorter than the block is the file's end, as a file
    // read from its start at rest ends (a maildir's message is written in
    // tmp/ and moved in whole).
    long ReadFile(char* buf, size_t n)
    {
        if (!m_bBlockRead) {
            m_bBlockRead = true;
            if (!m_block) m_block.reset(new char[kBlock]);
            const long got = m_file.Read(m_block.get(), kBlock);
            if (got < 0) return -1;
            m_blockEnd = static_cast<size_t>(got);
            m_bMore = m_blockEnd == kBlock;
        }
        if (m_blockPos < m_blockEnd) {
            const size_t take = std::min(n, m_blockEnd - m_blockPos);
            std::memcpy(buf, m_block.get() + m_blockPos, take);
            m_blockPos += take;
            return static_cast<long>(take);
        }
        if (!m_bMore) return 0;
        return m_file.Read(buf, n);
    }

    void Close()
    {
        m_one.reset();
        m_file.Close();
    }

    MessageOptions m_options;
    const size_t m_batch;
    std::string m_folders[2];  // cur/ and new/, each with its separator
    bool m_present[2] = {false, false};
    std::unique_ptr<MailFolder> m_dirs[2];  // opened once, for listing and opening their files
    // The batch: its names one after another, and each name's place.
    std::string m_names;
    std::vector<Entry> m_files;
    size_t m_next = 0;
    bool m_bStarted = false, m_bListedAll = false;
    std::unique_ptr<SpilledRuns> m_runs;  // when listed once into runs
    std::string m_lastName;               // the last batch's last
    uint8_t m_lastSub = 0;
    bool m_bHaveLast = false;
    // The file being read.
    static constexpr size_t kBlock = 1 << 16;
    std::string m_path;
    MailFolderFile m_file;
    std::unique_ptr<char[]> m_block;
    size_t m_blockPos = 0, m_blockEnd = 0;
    bool m_bBlockRead = false, m_bMore = false;
    std::unique_ptr<MessageSource> m_one;
};

// A path that cannot be opened.
class FailedSource : public MessageSource {
public:
    FailedSource(MailError error, std::string text) { Fail(error, std::move(text)); }
    bool Next(MailMessage*) override { return false; }
};

// A file's source, which closes the file with it.
class FileSource : public MessageSource {
public:
    FileSource(std::FILE* file, const std::string& path, const MessageOptions& options)
        : m_file(file),
          m_stream(
              [file](char* buf, size_t n) -> long {
                  size_t got = std::fread(buf, 1, n, file);
                  if (got == 0 && std::ferror(file)) return -1;
                  return static_cast<long>(got);
              },
              path, options)
    {
    }
    ~FileSource() override { std::fclose(m_file); }

    bool Next(MailMessage* pMessage) override
    {
        const bool got = m_stream.Next(pMessage);
        m_messages = m_stream.Messages();
        if (m_stream.Error() != MailError::None) Fail(m_stream.Error(), m_stream.ErrorText());
        return got;
    }

private:
    std::FILE* m_file;
    StreamSource m_stream;
};

}  // namespace

std::unique_ptr<MessageSource> MessageSource::Open(const std::string& path, const MessageOptions& options)
{
    if (IsMailFolder(path)) return std::unique_ptr<MessageSource>(new MaildirSource(path, options));
    std::string error;
    std::FILE* file = OpenMailFile(path, &error);
    if (!file)
        return std::unique_ptr<MessageSource>(new FailedSource(MailError::CannotOpen, "cannot open it: " + error));
    return std::unique_ptr<MessageSource>(new FileSource(file, path, options));
}

std::unique_ptr<MessageSource> MessageSource::FromReader(Read read, const std::string& name,
                                                         const MessageOptions& options)
{
    return std::unique_ptr<MessageSource>(new StreamSource(std::move(read), name, options));
}

bool MailDecompressionAvailable()
{
    return true;
}
