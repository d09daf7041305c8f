// Headers: the command's header and mbox reader over any bytes. The first
// byte picks the mode and the size of the reads, so that lines and CRLF
// pairs fall across read boundaries; the fields must be the same as when
// the whole input is read at once, in order, unfolded, and never past the
// input.
#include <cstring>

#include "FuzzSupport.h"
#include "HeaderReader.h"

using namespace fuzz;

namespace {

// Drains a HeaderReader over input, giving it at most chunk bytes per read; a chunk of at least 1
// keeps a read from looking like the end too early.
std::vector<HeaderField> ReadAll(const std::string& input, HeaderInput mode, size_t chunk,
                                 HeaderReader* pReader = nullptr)
{
    size_t pos = 0;
    HeaderReader reader(
        [&](char* buf, size_t n) {
            // pos never passes input.size(), so the subtraction can't wrap; once the input is used
            // up count is 0, which tells the reader it is at the end.
            size_t count = std::min(std::min(n, chunk), input.size() - pos);
            std::memcpy(buf, input.data() + pos, count);
            pos += count;
            return static_cast<long>(count);
        },
        mode);
    std::vector<HeaderField> fields;
    HeaderField field;
    while (reader.Next(&field)) fields.push_back(field);
    // The end must hold: asking again after Next has returned false may not bring up another
    // field.
    FUZZ_CHECK(!reader.Next(&field), "a field after the end");
    FUZZ_CHECK(reader.BytesRead() <= input.size(), "read past the input");
    if (pReader) *pReader = std::move(reader);
    return fields;
}

// Compares position and the tooLong mark as well as the text, so a cut that depends on read size
// also counts as a difference.
bool Same(const HeaderField& a, const HeaderField& b)
{
    return a.name == b.name && a.value == b.value && a.line == b.line && a.message == b.message &&
           a.offset == b.offset && a.tooLong == b.tooLong;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetTargetName("headers");
    if (size == 0) return 0;
    const HeaderInput modes[] = {HeaderInput::Message, HeaderInput::Mbox, HeaderInput::Fields};
    const HeaderInput mode = modes[data[0] % 3];
    // Gives 1 to 16. A first byte of 100 picks modes[1], Mbox, and 100 / 3 = 33, 33 % 16 = 1, so
    // reads of 2 bytes.
    const size_t chunk = 1 + data[0] / 3 % 16;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);

    // A chunk larger than the input never shortens a read; only the reader's own request does.
    const std::vector<HeaderField> whole = ReadAll(input, mode, input.size() + 1);
    const std::vector<HeaderField> pieces = ReadAll(input, mode, chunk);
    // Must come before the loop, which indexes pieces by whole's positions.
    FUZZ_CHECK(whole.size() == pieces.size(),
               "reads of " + std::to_string(chunk) + " bytes find other fields in \"" + Printable(input) + "\"");
    // Starting at 0 makes the first line number at least 1. Lines must rise strictly, while fields
    // of one message may share its number and offset.
    uint64_t lastLine = 0, lastMessage = 0, lastOffset = 0;
    size_t froms = input.compare(0, 5, "From ") == 0 ? 1 : 0;
    // Written as i + 6 because size() - 6 would wrap on short inputs. "From a\nFrom b" counts 2:
    // one at the start, one after the newline.
    for (size_t i = 0; i + 6 <= input.size(); ++i) {
        if (input[i] == '\n' && input.compare(i + 1, 5, "From ") == 0) ++froms;
    }
    for (size_t i = 0; i < whole.size(); ++i) {
        const HeaderField& f = whole[i];
        FUZZ_CHECK(Same(f, pieces[i]),
                   "field " + std::to_string(i) + " differs with reads of " + std::to_string(chunk) + " bytes");
        FUZZ_CHECK(f.line > lastLine, "lines out of order");
        FUZZ_CHECK(f.message >= lastMessage && f.offset >= lastOffset, "messages out of order");
        FUZZ_CHECK(f.offset <= input.size(), "a message past the input");
        FUZZ_CHECK(f.value.find('\n') == std::string::npos, "a value not unfolded: \"" + Printable(f.value) + "\"");
        FUZZ_CHECK(f.value.size() <= HeaderReader::kFieldLimit, "a value past the limit");
        if (mode != HeaderInput::Fields) {
            FUZZ_CHECK(!f.name.empty(), "a field without a name outside Fields mode");
        }
        if (mode == HeaderInput::Message) FUZZ_CHECK(f.message == 0, "a second message in Message mode");
        // A first message need not begin with a "From " line.
        if (mode == HeaderInput::Mbox) FUZZ_CHECK(f.message <= froms, "more messages than From lines");
        // back() needs a non-empty name, and Fields mode may give an empty one.
        if (!f.name.empty()) {
            FUZZ_CHECK(f.name.find(':') == std::string::npos, "a colon in the name \"" + Printable(f.name) + "\"");
            FUZZ_CHECK(f.name.back() != ' ' && f.name.back() != '\t', "blanks after the name");
        }
        lastLine = f.line, lastMessage = f.message, lastOffset = f.offset;
    }
    (void)IsAddressField(input);
    (void)SplitFieldNames(input);
    return 0;
}
