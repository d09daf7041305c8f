// recipline.h: everything a host needs to use the recipient-line library.
//
//     IRecipParser* parser = nullptr;
//     IRecipList* list = nullptr;
//     char line[256];
//     int32_t cch = 0;
//     if (CreateIRecipParser(&parser) == S_OK && parser &&
//         parser->Parse("John Smith <jsmith@host>, bob@host", &list) == S_OK && list &&
//         parser->Format(list, RECIP_STYLE_ADDRESS_FIRST, 0, line, sizeof line, &cch) == S_OK)
//         puts(line);  // "jsmith@host (John Smith)", a line feed, "bob@host"
//     if (list) list->Release();
//     if (parser) parser->Release();
//
// Link with -lrecipline (pkg-config recipline, or the CMake package's
// recipline::recipline), or on Windows with the import library of
// recipline.dll; a host may also load the module at run time and look the
// factories up by name (the PFN_ types at the end).
//
// The library is reached only through the three factories below; each hands
// out one object behind an abstract interface. Every operation but Release
// returns a 32-bit result code: negative is failure, S_FALSE means nothing
// was done or found. No exception ever leaves the library.
//
// Strings are zero-terminated 8-bit strings in the process code page.
// Texts come back either through a caller buffer (Quote, Unquote, Format):
// pass buf/cb, and *pcch receives the length plus one; when cb is too small
// the result is TYPE_E_BUFFERTOOSMALL and buf is untouched, so a caller may
// ask with cb = 0, allocate *pcch bytes and ask again. Or, for GetProp, as a
// new array that the caller returns with IRecip::FreeBuffer.
//
// The host owns every object it receives and ends it with Release. Objects
// passed in (Add, SetAt, Format) stay the caller's; nothing keeps references.
//
// Threads. The library starts no threads of its own. Different objects may
// be used on different threads at once. A parser may be shared: any number
// of threads may call one parser's Quote, Unquote, Format and Parse at the
// same time. A list may be read by several threads at once (GetCount, GetAt,
// and Format of that list); while one thread changes a list (Add, RemoveAt,
// SetAt, SetStyle, Release) no other thread may use it, and the host must
// see to that. Reads change nothing, so they need no lock. A recipient
// likewise: any number of threads may call one recipient's GetProp at
// once; while one thread changes it (SetProp, Release) no other may use it.
//
// Standard streams. Parse writes to the process's standard output: a line
// "PARSE ERROR: \"text\"" (after a line feed) for each part of the line that
// the grammar cannot read, and the bytes that none of the scanner's rules
// takes, echoed as they are ("Mr. Smith <s@host>" prints "."). Quote and
// Unquote keep such bytes in their result and print nothing. A scanner
// that meets a fatal condition (memory exhausted inside it) writes its
// message to standard error and the call fails; the process goes on. No
// other call prints. A host that keeps its standard output for itself
// sends these lines elsewhere with RECIPLINE_DIAGNOSTICS (below), or points
// descriptor 1 elsewhere around Parse. A host whose standard output is a
// pipe that nobody reads must do one or the other: Parse blocks once the
// pipe is full.
//
// Environment. Two variables are read once, while the module loads; set
// them before loading it (a later change has no effect). Only these exact
// lower-case texts count; anything else, empty or unset is the default.
//   RECIPLINE_TRACE=1        tracing on (default off: "0" or anything else).
//                            Trace lines go to the product's logging library,
//                            or to DiVuzav.log beside the host's executable
//                            when zroptcfg.cfg there sets the verbosity
//                            ([zrwin] TranslatorLogVerbosity) to 740 or more.
//   RECIPLINE_DIAGNOSTICS=stdout|stderr|none
//                            where Parse's lines above go: standard output
//                            (the default), standard error, or nowhere.
#ifndef RECIPLINE_H
#define RECIPLINE_H

#include <stdint.h>

#if defined(_WIN32)
// The factories are plain C functions with the Windows API convention,
// exported undecorated; interface methods use the compiler's default
// member convention.
#define RECIPLINE_CALL __stdcall
#else
#define RECIPLINE_CALL
#endif

#if defined(RECIPLINE_BUILDING_LIBRARY)
// The library's own code: the same codes, without the Windows API.
#include "RecipTypes.h"
#elif defined(_WIN32)
#include <windows.h>  // HRESULT and the S_/E_ codes, as Windows defines them
#else
typedef int32_t HRESULT;
#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#define E_NOTIMPL ((HRESULT)0x80004001)
#define E_FAIL ((HRESULT)0x80004005)
#define E_UNEXPECTED ((HRESULT)0x8000FFFF)
#define E_OUTOFMEMORY ((HRESULT)0x8007000E)
#define E_INVALIDARG ((HRESULT)0x80070057)
#define TYPE_E_BUFFERTOOSMALL ((HRESULT)0x80028016)
#endif

// The three properties a recipient serves, all 8-bit strings.
#define PR_DISPLAY_NAME 0x3001001Eu
#define PR_ADDRTYPE 0x3002001Eu
#define PR_EMAIL_ADDRESS 0x3003001Eu

// Styles for IRecipParser::Format and IRecipList::SetStyle.
// 0, for Format only: the list's own style (2 for a new list, or what
// SetStyle stored).
#define RECIP_STYLE_LIST_DEFAULT 0
// The address, then the display name in parentheses; recipients one a line
// (separated by "\n"): "jsmith@host (John Smith)".
#define RECIP_STYLE_ADDRESS_FIRST 1
// The display name, then the address in angle brackets led by its type
// word and a colon (none for SMTP and NGW); a recipient without a name is
// its address alone; joined by ", ": "John Smith <jsmith@host>, EX:/o=Org/cn=x".
#define RECIP_STYLE_INTERNET 2
// The display name alone, or the address when there is none; joined by
// ", ": "John Smith, bob@host".
#define RECIP_STYLE_NAMES 3

// Flags for IRecipParser::Format; other bits are ignored.
// A recipient of type "EX" (exactly so, case counts) that has a display
// name is written as its display name alone, in every style.
#define RECIP_FORMAT_EX_NAME_ONLY 1
// A display name that only repeats the address (ignoring case, or in single
// quotes) is left out.
#define RECIP_FORMAT_DROP_DUP_NAME 2
// Style 2 never writes the "TYPE:" prefix.
#define RECIP_FORMAT_NO_TYPE_PREFIX 4

// One recipient: display name, address type and address.
class IRecip {
public:
    // Copies the property into a new array for *ppsz (release it with
    // FreeBuffer). ppsz null: E_INVALIDARG. A tag that is not served or a
    // property that is not set: S_FALSE and *ppsz null.
    virtual HRESULT GetProp(uint32_t ulTag, char** ppsz) = 0;
    // Releases an array handed out by GetProp; null is allowed. Always S_OK.
    virtual HRESULT FreeBuffer(char* psz) = 0;
    // Stores a copy of the string. psz null: E_INVALIDARG. A tag that is not
    // served: S_FALSE, nothing stored.
    virtual HRESULT SetProp(uint32_t ulTag, const char* psz) = 0;
    virtual void Release() = 0;
    virtual ~IRecip() {}
};

// An ordered list of recipients. Indexes count from 0; a negative index or
// one not below the count is refused with E_INVALIDARG.
class IRecipList {
public:
    // Appends a copy of the recipient. Null, or a recipient that this library
    // did not create: E_INVALIDARG.
    virtual HRESULT Add(IRecip* pRecip) = 0;
    virtual HRESULT GetCount(int32_t* pnCount) = 0;
    // Hands out a new recipient holding a copy of the one at the index (null
    // with S_OK when memory ran out).
    virtual HRESULT GetAt(int32_t nIndex, IRecip** ppRecip) = 0;
    // Removes the recipient at the index; when ppRecip is not null it
    // receives a new recipient holding the removed one's properties.
    virtual HRESULT RemoveAt(int32_t nIndex, IRecip** ppRecip) = 0;
    // Replaces all properties at the index with a copy of pRecip's.
    virtual HRESULT SetAt(int32_t nIndex, IRecip* pRecip) = 0;
    // Stores RECIP_STYLE_INTERNET or RECIP_STYLE_NAMES; any other value is
    // ignored. Always S_OK.
    virtual HRESULT SetStyle(int32_t nStyle) = 0;
    virtual void Release() = 0;
    virtual ~IRecipList() {}
};

// Parsing, formatting, quoting and unquoting of recipient lines.
class IRecipParser {
public:
    // Quotes a user-typed line; every recognised separator becomes ",".
    // ppszSeparators: null-terminated array of separators (null means ",").
    // An empty result is E_FAIL.
    virtual HRESULT Quote(const char* const* ppszSeparators, int32_t bIgnoreSeparators, const char* pszText, char* buf,
                          int32_t cb, int32_t* pcch) = 0;
    // Removes quotes and escapes; commas outside groups become
    // pszCommaReplacement (null keeps ","). An empty result is S_OK with buf
    // and *pcch untouched.
    virtual HRESULT Unquote(const char* pszCommaReplacement, int32_t bStripTypePrefix, const char* pszText, char* buf,
                            int32_t cb, int32_t* pcch) = 0;
    // Writes the list as one line in style nStyle (RECIP_STYLE_...; 0 is
    // the list's own) with the RECIP_FORMAT_... flags in nFlags. A list
    // that this library did not create: E_INVALIDARG; so is another style,
    // unless the list is empty (the empty text); a recipient with neither
    // display name nor address: E_UNEXPECTED.
    virtual HRESULT Format(IRecipList* pList, int32_t nStyle, int32_t nFlags, char* buf, int32_t cb, int32_t* pcch) = 0;
    // Reads a recipient line into a new list. Never rejects text: what does
    // not fit ends up, in parentheses, in a display name.
    virtual HRESULT Parse(const char* pszText, IRecipList** ppList) = 0;
    virtual void Release() = 0;
    virtual ~IRecipParser() {}
};

#ifdef __cplusplus
extern "C" {
#endif
// Each factory stores a new object in *pp and returns S_OK; pp null gives
// E_INVALIDARG. When the object cannot be allocated *pp is null and the
// result is still S_OK: test the pointer.
HRESULT RECIPLINE_CALL CreateIRecip(IRecip** ppRecip);
HRESULT RECIPLINE_CALL CreateIRecipList(IRecipList** ppList);
HRESULT RECIPLINE_CALL CreateIRecipParser(IRecipParser** ppParser);
#ifdef __cplusplus
}
#endif

// Function-pointer types for hosts that look the factories up by name.
typedef HRESULT(RECIPLINE_CALL* PFN_CreateIRecip)(IRecip**);
typedef HRESULT(RECIPLINE_CALL* PFN_CreateIRecipList)(IRecipList**);
typedef HRESULT(RECIPLINE_CALL* PFN_CreateIRecipParser)(IRecipParser**);

#endif
