/// \file recipline.h
/// \brief Everything a host needs to use the recipient-line library.
///
/// \code
///     IRecipParser* parser = nullptr;
///     IRecipList* list = nullptr;
///     char line[256];
///     int32_t cch = 0;
///     if (CreateIRecipParser(&parser) == S_OK && parser &&
///         parser->Parse("John Smith <jsmith@host>, bob@host", &list) == S_OK && list &&
///         parser->Format(list, RECIP_STYLE_ADDRESS_FIRST, 0, line, sizeof line, &cch) == S_OK)
///         puts(line);  // "jsmith@host (John Smith)", a line feed, "bob@host"
///     if (list) list->Release();
///     if (parser) parser->Release();
/// \endcode
///
/// Link with -lrecipline (pkg-config recipline, or the CMake package's
/// recipline::recipline), or on Windows with the import library of
/// recipline.dll; a host may also load the module at run time and look the
/// factories up by name (the PFN_ types at the end). Compiled as C, the
/// header declares the same interfaces as tables of function pointers (the
/// C view, a page of its own in the manual).
///
/// The library is reached only through the three factories below; each hands
/// out one object behind an abstract interface. Every operation but Release
/// returns a 32-bit result code: negative is failure, S_FALSE means nothing
/// was done or found. No exception ever leaves the library. Besides the
/// results each operation lists, one that allocates may fail with
/// E_OUTOFMEMORY when memory runs out, and any with E_FAIL when something
/// inside fails that has no code of its own.
///
/// \par Strings and the caller-buffer protocol
/// Strings are zero-terminated 8-bit strings in the process code page.
/// Texts come back either through a caller buffer (Quote, Unquote, Format):
/// pass buf/cb, and *pcch receives the length plus one; when cb is too small
/// the result is TYPE_E_BUFFERTOOSMALL and buf is untouched, so a caller may
/// ask with cb = 0, allocate *pcch bytes and ask again. pcch null, or buf
/// null with cb not 0, is E_INVALIDARG. A text longer than INT32_MAX - 1
/// bytes cannot be handed out: E_FAIL. Or, for GetProp, as a new array that
/// the caller returns with IRecip::FreeBuffer.
///
/// \par Ownership
/// The host owns every object it receives and ends it with Release. Objects
/// passed in (Add, SetAt, Format) stay the caller's; nothing keeps references.
///
/// \par Threads
/// The library starts no threads of its own. Different objects may
/// be used on different threads at once. A parser may be shared: any number
/// of threads may call one parser's Quote, Unquote, Format and Parse at the
/// same time. A list may be read by several threads at once (GetCount, GetAt,
/// and Format of that list); while one thread changes a list (Add, RemoveAt,
/// SetAt, SetStyle, Release) no other thread may use it, and the host must
/// see to that. Reads change nothing, so they need no lock. A recipient
/// likewise: any number of threads may call one recipient's GetProp at
/// once; while one thread changes it (SetProp, Release) no other may use it.
///
/// \par Standard streams
/// Parse writes to the process's standard output: a line
/// "PARSE ERROR: \"text\"" (after a line feed) for each part of the line that
/// the grammar cannot read, and the bytes that none of the scanner's rules
/// takes, echoed as they are ("Mr. Smith <s@host>" prints "."). Quote and
/// Unquote keep such bytes in their result and print nothing. A scanner
/// that meets a fatal condition (memory exhausted inside it) writes its
/// message to standard error and the call fails; the process goes on. No
/// other call prints. A host that keeps its standard output for itself
/// sends these lines elsewhere with RECIPLINE_DIAGNOSTICS (below), or points
/// descriptor 1 elsewhere around Parse. A host whose standard output is a
/// pipe that nobody reads must do one or the other: Parse blocks once the
/// pipe is full.
///
/// \par Environment
/// Two variables are read once, while the module loads; set
/// them before loading it (a later change has no effect). Only these exact
/// lower-case texts count; anything else, empty or unset is the default.
/// - RECIPLINE_TRACE=1: tracing on (default off: "0" or anything else).
///   Trace lines go to the product's logging library, or to DiVuzav.log
///   beside the host's executable when zroptcfg.cfg there sets the verbosity
///   ([zrwin] TranslatorLogVerbosity) to 740 or more.
/// - RECIPLINE_DIAGNOSTICS=stdout|stderr|none: where Parse's lines above
///   go: standard output (the default), standard error, or nowhere.
#ifndef RECIPLINE_H
#define RECIPLINE_H

#include <stdint.h>

/// The version of the library this header comes with (the project's
/// version; the build fails when the two differ).
#define RECIPLINE_VERSION_MAJOR 0
/// \copydoc RECIPLINE_VERSION_MAJOR
#define RECIPLINE_VERSION_MINOR 1
/// The same version as a string, "MAJOR.MINOR".
#define RECIPLINE_VERSION "0.1"
/// The ABI series: the number in the SONAME (librecipline.so.1). It goes up
/// whenever a host built against an older header could call into the
/// library wrongly (a slot added, removed or moved, a signature changed).
#define RECIPLINE_ABI_VERSION 1

#if defined(_WIN32)
// The factories are plain C functions with the Windows API convention,
// exported undecorated; interface methods use the compiler's default
// member convention.
#define RECIPLINE_CALL __stdcall
#else
/// The factories' calling convention: __stdcall on Windows, the default
/// elsewhere.
#define RECIPLINE_CALL
#endif

#if defined(RECIPLINE_BUILDING_LIBRARY)
// The library's own code: the same codes, without the Windows API.
#include "RecipTypes.h"
#elif defined(_WIN32)
#include <windows.h>  // HRESULT and the S_/E_ codes, as Windows defines them
#else
/// A result code, as on Windows: negative is failure.
typedef int32_t HRESULT;
/// Done.
#define S_OK ((HRESULT)0)
/// Nothing was done or found (a property not set, a tag not served).
#define S_FALSE ((HRESULT)1)
/// Not implemented (no operation of this library returns it today).
#define E_NOTIMPL ((HRESULT)0x80004001)
/// The operation failed: an empty result of Quote, a text too long for a
/// caller buffer, a failure inside that has no code of its own.
#define E_FAIL ((HRESULT)0x80004005)
/// A recipient with neither display name nor address met by Format.
#define E_UNEXPECTED ((HRESULT)0x8000FFFF)
/// Memory ran out; the object is as it was.
#define E_OUTOFMEMORY ((HRESULT)0x8007000E)
/// An argument was refused: a null pointer, an index out of range, an
/// object this library did not make, an unknown style.
#define E_INVALIDARG ((HRESULT)0x80070057)
/// The caller's buffer is too small; *pcch holds the size it needs.
#define TYPE_E_BUFFERTOOSMALL ((HRESULT)0x80028016)
#endif

/// \name Properties
/// The three properties a recipient serves, all 8-bit strings.
/// @{

/// The display name ("John Smith").
#define PR_DISPLAY_NAME 0x3001001Eu
/// The address type, a word such as "SMTP", "EX", "X400", "MS" or "NGW".
#define PR_ADDRTYPE 0x3002001Eu
/// The address, without its type ("jsmith@host", "/o=Org/cn=js").
#define PR_EMAIL_ADDRESS 0x3003001Eu
/// @}

/// \name Styles
/// Styles for IRecipParser::Format and IRecipList::SetStyle.
/// @{

/// For Format only: the list's own style (2 for a new list, or what
/// SetStyle stored).
#define RECIP_STYLE_LIST_DEFAULT 0
/// The address, then the display name in parentheses; recipients one a line
/// (separated by "\n"): "jsmith@host (John Smith)".
#define RECIP_STYLE_ADDRESS_FIRST 1
/// The display name, then the address in angle brackets led by its type
/// word and a colon (none for SMTP and NGW); a recipient without a name is
/// its address alone; joined by ", ": "John Smith <jsmith@host>, EX:/o=Org/cn=x".
#define RECIP_STYLE_INTERNET 2
/// The display name alone, or the address when there is none; joined by
/// ", ": "John Smith, bob@host".
#define RECIP_STYLE_NAMES 3
/// @}

/// \name Format flags
/// Flags for IRecipParser::Format, to be combined with |; other bits are
/// ignored.
/// @{

/// A recipient of type "EX" (exactly so, case counts) that has a display
/// name is written as its display name alone, in every style.
#define RECIP_FORMAT_EX_NAME_ONLY 1
/// A display name that only repeats the address (ignoring case, or in single
/// quotes) is left out.
#define RECIP_FORMAT_DROP_DUP_NAME 2
/// Style 2 never writes the "TYPE:" prefix.
#define RECIP_FORMAT_NO_TYPE_PREFIX 4
/// @}

#ifdef __cplusplus
/// One recipient: display name, address type and address (CreateIRecip,
/// IRecipList::GetAt, IRecipList::RemoveAt).
class IRecip {
public:
    /// Copies a property into a new array.
    /// \param ulTag one of PR_DISPLAY_NAME, PR_ADDRTYPE, PR_EMAIL_ADDRESS.
    /// \param ppsz receives the copy, to be released with FreeBuffer.
    /// \retval S_OK *ppsz holds the property.
    /// \retval S_FALSE the tag is not served or the property is not set;
    ///         *ppsz is null.
    /// \retval E_INVALIDARG ppsz is null.
    virtual HRESULT GetProp(uint32_t ulTag, char** ppsz) = 0;
    /// Releases an array handed out by GetProp.
    /// \param psz the array; null is allowed.
    /// \retval S_OK always.
    virtual HRESULT FreeBuffer(char* psz) = 0;
    /// Stores a copy of a string as a property.
    /// \param ulTag one of PR_DISPLAY_NAME, PR_ADDRTYPE, PR_EMAIL_ADDRESS.
    /// \param psz the value.
    /// \retval S_OK stored.
    /// \retval S_FALSE the tag is not served; nothing is stored.
    /// \retval E_INVALIDARG psz is null.
    virtual HRESULT SetProp(uint32_t ulTag, const char* psz) = 0;
    /// Ends the object. The host calls it once for each object it received.
    virtual void Release() = 0;
    /// The library's own: hosts end an object with Release, never delete.
    virtual ~IRecip() {}
};

/// An ordered list of recipients (CreateIRecipList, IRecipParser::Parse).
/// Indexes count from 0; a negative index or one not below the count is
/// refused with E_INVALIDARG.
class IRecipList {
public:
    /// Appends a copy of a recipient.
    /// \param pRecip the recipient; it stays the caller's.
    /// \retval S_OK appended.
    /// \retval E_INVALIDARG pRecip is null, or not made by this library.
    virtual HRESULT Add(IRecip* pRecip) = 0;
    /// Tells how many recipients the list holds.
    /// \param pnCount receives the count.
    /// \retval S_OK *pnCount holds it.
    /// \retval E_INVALIDARG pnCount is null.
    virtual HRESULT GetCount(int32_t* pnCount) = 0;
    /// Hands out a new recipient holding a copy of the one at an index.
    /// \param nIndex the index.
    /// \param ppRecip receives the new recipient, to be ended with Release.
    /// \retval S_OK *ppRecip holds it, or is null when memory ran out.
    /// \retval E_INVALIDARG ppRecip is null, or the index is out of range.
    virtual HRESULT GetAt(int32_t nIndex, IRecip** ppRecip) = 0;
    /// Removes the recipient at an index.
    /// \param nIndex the index.
    /// \param ppRecip null, or receives a new recipient holding the removed
    ///        one's properties.
    /// \retval S_OK removed.
    /// \retval E_INVALIDARG the index is out of range.
    virtual HRESULT RemoveAt(int32_t nIndex, IRecip** ppRecip) = 0;
    /// Replaces all properties at an index with a copy of another
    /// recipient's.
    /// \param nIndex the index.
    /// \param pRecip the recipient; it stays the caller's.
    /// \retval S_OK replaced.
    /// \retval E_INVALIDARG the index is out of range, or pRecip is null or
    ///         not made by this library.
    virtual HRESULT SetAt(int32_t nIndex, IRecip* pRecip) = 0;
    /// Stores the list's own style, the one Format uses for
    /// RECIP_STYLE_LIST_DEFAULT.
    /// \param nStyle RECIP_STYLE_INTERNET or RECIP_STYLE_NAMES; any other
    ///        value is ignored.
    /// \retval S_OK always.
    virtual HRESULT SetStyle(int32_t nStyle) = 0;
    /// Ends the list and the recipients it holds.
    virtual void Release() = 0;
    /// The library's own: hosts end an object with Release, never delete.
    virtual ~IRecipList() {}
};

/// Parsing, formatting, quoting and unquoting of recipient lines
/// (CreateIRecipParser). One parser may be shared by any number of threads.
class IRecipParser {
public:
    /// Quotes a user-typed line so that it parses as meant: each address
    /// and display name is quoted as its type requires, and every
    /// recognised separator becomes ",".
    /// \param ppszSeparators a null-terminated array of separators; null
    ///        means "," alone.
    /// \param bIgnoreSeparators not 0 (its low byte counts): no byte is a
    ///        separator.
    /// \param pszText the line.
    /// \param buf, cb the caller's buffer and its size in bytes.
    /// \param pcch receives the result's length plus one.
    /// \retval S_OK buf holds the result.
    /// \retval TYPE_E_BUFFERTOOSMALL cb is too small; *pcch says how much is
    ///         needed and buf is untouched.
    /// \retval E_FAIL the result is empty (an empty line), or longer than a
    ///         caller buffer takes.
    /// \retval E_INVALIDARG pszText or pcch is null, or buf is null with cb
    ///         not 0.
    virtual HRESULT Quote(const char* const* ppszSeparators, int32_t bIgnoreSeparators, const char* pszText, char* buf,
                          int32_t cb, int32_t* pcch) = 0;
    /// Removes quotes and escapes from a field.
    /// \param pszCommaReplacement what each comma outside a group becomes;
    ///        null keeps ",".
    /// \param bStripTypePrefix not 0 (its low byte counts): address-type
    ///        prefixes such as "SMTP:" (a word of letters and digits ended
    ///        by a colon) outside quotes and groups are removed too.
    /// \param pszText the field.
    /// \param buf, cb the caller's buffer and its size in bytes.
    /// \param pcch receives the result's length plus one.
    /// \retval S_OK buf holds the result; for an empty result buf and *pcch
    ///         are untouched.
    /// \retval TYPE_E_BUFFERTOOSMALL cb is too small; *pcch says how much is
    ///         needed and buf is untouched.
    /// \retval E_FAIL the result would be longer than a caller buffer takes.
    /// \retval E_INVALIDARG pszText or pcch is null, or buf is null with cb
    ///         not 0.
    virtual HRESULT Unquote(const char* pszCommaReplacement, int32_t bStripTypePrefix, const char* pszText, char* buf,
                            int32_t cb, int32_t* pcch) = 0;
    /// Writes a list as one line.
    /// \param pList the list; it stays the caller's.
    /// \param nStyle a RECIP_STYLE_ value; RECIP_STYLE_LIST_DEFAULT is the
    ///        list's own.
    /// \param nFlags RECIP_FORMAT_ flags, combined with |.
    /// \param buf, cb the caller's buffer and its size in bytes.
    /// \param pcch receives the line's length plus one.
    /// \retval S_OK buf holds the line (the empty text for an empty list).
    /// \retval TYPE_E_BUFFERTOOSMALL cb is too small; *pcch says how much is
    ///         needed and buf is untouched.
    /// \retval E_INVALIDARG pList or pcch is null, buf is null with cb not
    ///         0, the list was not made by this library, or the style is
    ///         unknown and the list not empty.
    /// \retval E_UNEXPECTED a recipient has neither display name nor
    ///         address.
    /// \retval E_FAIL the line would be longer than a caller buffer takes.
    virtual HRESULT Format(IRecipList* pList, int32_t nStyle, int32_t nFlags, char* buf, int32_t cb, int32_t* pcch) = 0;
    /// Reads a recipient line into a new list. Never rejects text: what does
    /// not fit ends up, in parentheses, in a display name (see "What the
    /// parser does with ..." in the manual). Prints as the file's notes on
    /// standard streams say.
    /// \param pszText the line.
    /// \param ppList receives the new list, to be ended with Release.
    /// \retval S_OK *ppList holds the list, or is null when memory ran out.
    /// \retval E_INVALIDARG pszText or ppList is null.
    /// \retval E_OUTOFMEMORY, E_FAIL the scanner met a fatal condition (its
    ///         message is on standard error); *ppList is unchanged.
    virtual HRESULT Parse(const char* pszText, IRecipList** ppList) = 0;
    /// Ends the parser. No other thread may be using it.
    virtual void Release() = 0;
    /// The library's own: hosts end an object with Release, never delete.
    virtual ~IRecipParser() {}
};

#else
/* The C view: the same objects, each a pointer to a table of its methods
   in the slots of the classes above, called with the object first, as
   This. The tables end before the destructor's slots, which belong to the
   library.

       IRecipParser* parser = NULL;
       IRecipList* list = NULL;
       if (CreateIRecipParser(&parser) == S_OK && parser &&
           parser->lpVtbl->Parse(parser, "John Smith <jsmith@host>", &list) == S_OK && list)
           list->lpVtbl->Release(list);
       if (parser) parser->lpVtbl->Release(parser);

   On 32-bit Windows the methods use the thiscall convention (This in ECX),
   which C reaches only through the thiscall attribute of GCC and clang
   (mingw-w64, clang for i686-pc-windows-msvc). Microsoft's C compiler has
   no way to declare it, and cannot call these methods. Elsewhere the
   methods use the platform's C convention. */
#if defined(_WIN32) && (defined(__i386__) || defined(_M_IX86))
#if defined(__GNUC__) || defined(__clang__)
#define RECIPLINE_METHOD __attribute__((thiscall))
// GCC applies the attribute in C too, and says that it is meant for C++
// methods: here it is just that.
#if defined(__GNUC__) && !defined(__clang__)
#define RECIPLINE_C_VIEW_BEGIN _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wattributes\"")
#define RECIPLINE_C_VIEW_END _Pragma("GCC diagnostic pop")
#endif
#else
#error "recipline.h: on 32-bit Windows the C view needs GCC or clang (the thiscall attribute)"
#endif
#else
#define RECIPLINE_METHOD
#endif
#ifndef RECIPLINE_C_VIEW_BEGIN
#define RECIPLINE_C_VIEW_BEGIN
#define RECIPLINE_C_VIEW_END
#endif
RECIPLINE_C_VIEW_BEGIN

typedef struct IRecip IRecip;
typedef struct IRecipList IRecipList;
typedef struct IRecipParser IRecipParser;

typedef struct IRecipVtbl {
    HRESULT(RECIPLINE_METHOD* GetProp)(IRecip* This, uint32_t ulTag, char** ppsz);
    HRESULT(RECIPLINE_METHOD* FreeBuffer)(IRecip* This, char* psz);
    HRESULT(RECIPLINE_METHOD* SetProp)(IRecip* This, uint32_t ulTag, const char* psz);
    void(RECIPLINE_METHOD* Release)(IRecip* This);
} IRecipVtbl;
struct IRecip {
    const IRecipVtbl* lpVtbl;
};

typedef struct IRecipListVtbl {
    HRESULT(RECIPLINE_METHOD* Add)(IRecipList* This, IRecip* pRecip);
    HRESULT(RECIPLINE_METHOD* GetCount)(IRecipList* This, int32_t* pnCount);
    HRESULT(RECIPLINE_METHOD* GetAt)(IRecipList* This, int32_t nIndex, IRecip** ppRecip);
    HRESULT(RECIPLINE_METHOD* RemoveAt)(IRecipList* This, int32_t nIndex, IRecip** ppRecip);
    HRESULT(RECIPLINE_METHOD* SetAt)(IRecipList* This, int32_t nIndex, IRecip* pRecip);
    HRESULT(RECIPLINE_METHOD* SetStyle)(IRecipList* This, int32_t nStyle);
    void(RECIPLINE_METHOD* Release)(IRecipList* This);
} IRecipListVtbl;
struct IRecipList {
    const IRecipListVtbl* lpVtbl;
};

typedef struct IRecipParserVtbl {
    HRESULT(RECIPLINE_METHOD* Quote)
    (IRecipParser* This, const char* const* ppszSeparators, int32_t bIgnoreSeparators, const char* pszText, char* buf,
     int32_t cb, int32_t* pcch);
    HRESULT(RECIPLINE_METHOD* Unquote)
    (IRecipParser* This, const char* pszCommaReplacement, int32_t bStripTypePrefix, const char* pszText, char* buf,
     int32_t cb, int32_t* pcch);
    HRESULT(RECIPLINE_METHOD* Format)
    (IRecipParser* This, IRecipList* pList, int32_t nStyle, int32_t nFlags, char* buf, int32_t cb, int32_t* pcch);
    HRESULT(RECIPLINE_METHOD* Parse)(IRecipParser* This, const char* pszText, IRecipList** ppList);
    void(RECIPLINE_METHOD* Release)(IRecipParser* This);
} IRecipParserVtbl;
struct IRecipParser {
    const IRecipParserVtbl* lpVtbl;
};
RECIPLINE_C_VIEW_END
#endif

#ifdef __cplusplus
extern "C" {
#endif
/// \name Factories
/// Each factory stores a new object in *pp and returns S_OK; pp null gives
/// E_INVALIDARG. When the object cannot be allocated *pp is null and the
/// result is still S_OK: test the pointer. They are the module's only
/// exports, undecorated on Windows.
/// @{

/// Makes a recipient with no properties set.
/// \param ppRecip receives it.
/// \retval S_OK *ppRecip holds it, or is null when memory ran out.
/// \retval E_INVALIDARG ppRecip is null.
HRESULT RECIPLINE_CALL CreateIRecip(IRecip** ppRecip);
/// Makes an empty list in RECIP_STYLE_INTERNET.
/// \param ppList receives it.
/// \retval S_OK *ppList holds it, or is null when memory ran out.
/// \retval E_INVALIDARG ppList is null.
HRESULT RECIPLINE_CALL CreateIRecipList(IRecipList** ppList);
/// Makes a parser.
/// \param ppParser receives it.
/// \retval S_OK *ppParser holds it, or is null when memory ran out.
/// \retval E_INVALIDARG ppParser is null.
HRESULT RECIPLINE_CALL CreateIRecipParser(IRecipParser** ppParser);
/// @}
#ifdef __cplusplus
}
#endif

/// \name Factories looked up by name
/// Function-pointer types for hosts that load the module at run time
/// (dlopen and dlsym, LoadLibrary and GetProcAddress) and look the
/// factories up by name.
/// @{

/// The type of CreateIRecip.
typedef HRESULT(RECIPLINE_CALL* PFN_CreateIRecip)(IRecip**);
/// The type of CreateIRecipList.
typedef HRESULT(RECIPLINE_CALL* PFN_CreateIRecipList)(IRecipList**);
/// The type of CreateIRecipParser.
typedef HRESULT(RECIPLINE_CALL* PFN_CreateIRecipParser)(IRecipParser**);
/// @}

#endif
