// InstalledApi.cpp: recipline/mail.h, the mail layer as installed for C++
// hosts, over the readers and decoder of this folder and the recipient
// library's factories, linked. Each call holds its own parser, decoder and
// converter, so calls on several threads share nothing of this library.
#include <cstdio>
#include <memory>
#include <new>

#include "CanonicalAddress.h"
#include "EncodedWords.h"
#include "HeaderReader.h"
#include "LinkedLibrary.h"
#include "MailRecipients.h"
#include "recipline/mail.h"

namespace recipline {
namespace mail {

namespace {

// Runs one call of the installed interface: nothing it throws leaves the
// library; running out of memory is OutOfMemory, any other failure
// otherFailure.
template <typename Call>
Result Guarded(Call call, Result otherFailure)
{
    // bad_alloc has to be caught ahead of the catch-all, which would report it as otherFailure.
    try {
        return call();
    } catch (const std::bad_alloc&) {
        return Result::OutOfMemory;
    } catch (...) {
        return otherFailure;
    }
}

Recipient FromKit(::Recipient r)
{
    // The braces fill the members by position, so this order has to match the declaration of the
    // installed Recipient.
    return {std::move(r.displayName), std::move(r.addressType), std::move(r.address)};
}

// The line is converted, its encoded words are protected, the library parses it, and the words are
// restored recipient by recipient. The caller's vector is assigned only after these steps have
// succeeded, so a failure leaves it as it was.
Result Parse(const std::string& line, std::vector<Recipient>* pRecipients)
{
    std::string libraryText, error;
    if (!ToLibraryText(line, &libraryText, &error)) return Result::BadText;
    // Kept for the loop below: RestoreRecipient needs it to put the words back into what the
    // parser made of the protected text.
    const ProtectedLine protectedLine = ProtectEncodedWords(libraryText);
    const LoadedLibrary lib = LinkedLibrary();
    Owned<IRecipParser> parser;
    if (lib.pfnCreateIRecipParser(parser.Out()) != S_OK || !parser.Get()) return Result::CallFailed;
    Owned<IRecipList> list;
    const HRESULT hr = parser->Parse(protectedLine.text.c_str(), list.Out());
    if (hr == E_OUTOFMEMORY) return Result::OutOfMemory;
    // Success takes both S_OK and a list; S_FALSE, for one, counts as a failed call.
    if (hr != S_OK || !list.Get()) return Result::CallFailed;
    // Without the leading :: the name would mean the installed Recipient of this namespace.
    std::vector<::Recipient> parsed;
    CallFailure failure;
    if (!ReadRecipients(list.Get(), &parsed, &failure))
        return failure.hr == E_OUTOFMEMORY ? Result::OutOfMemory : Result::CallFailed;
    // The decoder is given the converter's address, so the converter is declared first and
    // destroyed last.
    CharsetConverter converter;
    EncodedWordDecoder decoder(&converter);
    // Filled but not passed on: a word that cannot be decoded does not change the Result.
    std::vector<EncodedWordFailure> failures;
    std::vector<Recipient> recipients;
    recipients.reserve(parsed.size());
    for (::Recipient& r : parsed) {
        RestoreRecipient(protectedLine, &decoder, &r, &failures);
        recipients.push_back(FromKit(std::move(r)));
    }
    *pRecipients = std::move(recipients);
    return Result::Ok;
}

Result ReadFields(const std::string& path, std::vector<HeaderField>* pFields)
{
    // unique_ptr does not call fclose on a null pointer, so the test can follow; an open file is
    // closed on each way out, exceptions included.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return Result::ReadFailed;
    std::FILE* f = file.get();
    HeaderReader reader(
        [f](char* buf, size_t n) -> long {
            const size_t got = std::fread(buf, 1, n, f);
            // A read that fails part way first hands over the bytes it got. The error indicator
            // stays set, so a later call that gets none returns -1.
            return got == 0 && std::ferror(f) ? -1 : long(got);
        },
        HeaderInput::Message);
    std::vector<HeaderField> fields;
    ::HeaderField field;
    while (reader.Next(&field)) fields.push_back({field.name, field.value, field.tooLong});
    // Next returns false at the end and on a failed read alike; this tells them apart, and fields
    // read before a failure are not handed over.
    if (reader.ReadFailed()) return Result::ReadFailed;
    *pFields = std::move(fields);
    return Result::Ok;
}

}  // namespace

const char* ResultName(Result result)
{
    switch (result) {
    case Result::Ok: return "Ok";
    case Result::ReadFailed: return "ReadFailed";
    case Result::BadText: return "BadText";
    case Result::CallFailed: return "CallFailed";
    case Result::OutOfMemory: return "OutOfMemory";
    }
    // Reached by a value outside the enumeration, such as one cast from an int. With no default
    // above, compilers can warn of an enumerator that lacks a case.
    return "unknown";
}

Result ParseRecipients(const std::string& line, std::vector<Recipient>* pRecipients)
{
    if (!pRecipients) return Result::CallFailed;
    return Guarded([&] { return Parse(line, pRecipients); }, Result::CallFailed);
}

Result DecodeWords(const std::string& text, std::string* pDecoded)
{
    if (!pDecoded) return Result::CallFailed;
    return Guarded(
        [&] {
            // Text that can hold no encoded word is copied as it is, without setting up a
            // converter.
            if (!MayHoldEncodedWords(text)) {
                *pDecoded = text;
                return Result::Ok;
            }
            CharsetConverter converter;
            EncodedWordDecoder decoder(&converter);
            std::vector<EncodedWordFailure> failures;
            *pDecoded = decoder.Decode(text, &failures);
            return Result::Ok;
        },
        Result::CallFailed);
}

Result ReadHeaderFields(const std::string& path, std::vector<HeaderField>* pFields)
{
    if (!pFields) return Result::CallFailed;
    return Guarded([&] { return ReadFields(path, pFields); }, Result::ReadFailed);
}

Result SplitAddress(const std::string& address, AddressParts* pParts)
{
    if (!pParts) return Result::CallFailed;
    return Guarded(
        [&] {
            ::AddressParts parts = ::SplitAddress(address);
            pParts->localPart = std::move(parts.localPart);
            pParts->domain = std::move(parts.domain);
            return Result::Ok;
        },
        Result::CallFailed);
}

Result CanonicalAddress(const std::string& address, const std::optional<std::string>& addressType,
                        bool caseSensitiveLocalPart, std::string* pKey)
{
    if (!pKey) return Result::CallFailed;
    return Guarded(
        [&] {
            CanonicalOptions options;
            options.caseSensitiveLocalPart = caseSensitiveLocalPart;
            *pKey = ::CanonicalAddress(address, addressType, options);
            return Result::Ok;
        },
        Result::CallFailed);
}

// There is no Result to carry a failure, so an exception, running out of memory included, comes
// out as false.
bool IsAddressField(const std::string& name)
{
    try {
        return ::IsAddressField(name);
    } catch (...) {
        return false;
    }
}

}  // namespace mail
}  // namespace recipline
