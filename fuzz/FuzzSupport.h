// FuzzSupport.h: what the fuzz targets share. Each target feeds one input to
// the library through the public interface and checks the promises a host
// relies on; a broken promise ends the process with a message, which
// libFuzzer reports as a finding and the replay test as a failure.
#ifndef RECIPLINE_FUZZ_FUZZSUPPORT_H
#define RECIPLINE_FUZZ_FUZZSUPPORT_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Recipient.h"
#include "recipline.h"

namespace fuzz {

// Names the target in failure messages.
void SetTargetName(const char* pszName);

// Ends the process with the target's name, what broke and the input's
// printable form on standard error.
[[noreturn]] void Fail(const char* what, const std::string& detail = std::string());

#define FUZZ_CHECK(cond, detail)                                   \
    do {                                                           \
        if (!(cond)) ::fuzz::Fail("check failed: " #cond, detail); \
    } while (0)

// The input shown with every byte outside 0x20..0x7E escaped, cut at 400.
std::string Printable(const std::string& text);

// One parser object for the whole process.
IRecipParser* Parser();

// One recipient as the host reads it (the host kit's); nullopt is a
// property that is not set.
using Recipient = ::Recipient;

// Reads every recipient of a list through GetAt and checks the list's own
// promises on the way: the count is what GetAt serves, indexes outside it
// are refused, every property is a string or not set, tags outside the
// three are not served.
std::vector<Recipient> ReadList(IRecipList* list, const std::string& input);

// Parses the text and checks that the parse succeeds with a list; returns
// the list (the caller releases it).
IRecipList* ParseOrFail(const std::string& text);

// A call that hands out text through the caller-buffer protocol.
using BufferCall = std::function<HRESULT(char* buf, int32_t cb, int32_t* pcch)>;

struct BufferResult {
    HRESULT hr = S_OK;
    bool written = false;  // false: S_OK with buf and *pcch untouched
    std::string text;
};

// Runs the call as a host does: a size query with cb = 0, then the real
// call with exactly the size asked for, then one byte short. Checks that
// they agree, that buf and *pcch are untouched where they must be, and that
// nothing is written past the text's terminator. A failure code is returned
// as it came, after checking that *pcch was not touched.
BufferResult CallWithBuffer(const BufferCall& call, const std::string& input);

// Watches the process's standard error around library calls: the library
// never writes there. Output is caught in a temporary file; a sanitizer
// report written while watching is passed on before the process ends.
class StderrWatch {
public:
    StderrWatch();
    ~StderrWatch();
    StderrWatch(const StderrWatch&) = delete;
    StderrWatch& operator=(const StderrWatch&) = delete;
};
// Ends the process when anything reached standard error since the last call.
void CheckStderrQuiet(const std::string& input);
// What reached standard error since the last call, handed over.
std::string TakeStderr();

// Splits the input at zero bytes into at most maxParts pieces (the last
// piece keeps the rest, cut at its own first zero byte).
std::vector<std::string> SplitAtZero(const uint8_t* data, size_t size, size_t maxParts);

// True when the recipient has a display name or an address, the condition
// under which it can be formatted.
inline bool Formattable(const Recipient& r)
{
    return r.displayName.has_value() || r.address.has_value();
}

// Formats a parsed list and checks the result code against the
// recipients: an empty list formats in any style; otherwise a style outside
// 0..3 is refused, and a recipient without display name and address makes
// the call fail with E_UNEXPECTED. Returns the text on success.
BufferResult FormatAndCheck(IRecipList* list, const std::vector<Recipient>& recips, int32_t nStyle, int32_t nFlags,
                            const std::string& input);

}  // namespace fuzz

#endif
