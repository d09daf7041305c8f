// ParseActions.cpp: the semantic actions of the recipient grammar.
#include "ParseActions.h"

#include <cstdio>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "Diagnostics.h"
#include "Recip.h"
#include "RecipArena.h"
#include "RecipSequence.h"
#include "Unquote.h"

void SetDone(ParseContext* context)
{
    context->done = true;
}

bool IsDone(const ParseContext* context)
{
    return context->done;
}

void SetDisplayName(ParseContext* context, const char* text)
{
    context->displayName.assign(text, TokenTexts::Length(text));
}

void AppendDisplayName(ParseContext* context, const char* text)
{
    context->displayName.append(text, TokenTexts::Length(text));
}

void SetAddress(ParseContext* context, const char* text)
{
    context->address.assign(text, TokenTexts::Length(text));
}

void SetAddressType(ParseContext* context, const char* text)
{
    context->addressType.assign(text, TokenTexts::Length(text));
}

void SetPlainAddress(ParseContext* context, std::string_view type, const char* text)
{
    context->addressType = type;
    context->address.assign(text, TokenTexts::Length(text));
}

void SplitGroupWiseName(ParseContext* context, const char* text)
{
    // The token's text lies in the parse's token texts, apart from the
    // strings it is split into.
    const std::string_view token(text);
    const size_t p = token.find(" <");
    if (p == std::string_view::npos) return;
    context->displayName.assign(token.substr(0, p));
    const size_t g = token.find('>', p);
    if (g != std::string_view::npos) context->address.assign(token.substr(p + 2, g - (p + 2)));
}

void StripEnclosingParentheses(std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return;
    const size_t last = text.find_last_not_of(" \t");

    size_t open = first;
    size_t close = last;
    if (text[first] == '(' && text[last] == ')') {
    } else if (text[first] == '"' && text[first + 1] == '(' && text[last] == '"' && text[last - 1] == ')') {
        ++open;
        --close;
    } else {
        return;
    }

    // The ")" at close erases both, whatever the depth is by then: "((x)"
    // gives "(x". A group that closes before it leaves the text alone:
    // "(a) (b)".
    int depth = 1;
    for (size_t i = open + 1; i <= close; ++i) {
        if (text[i] == '(') {
            ++depth;
        } else if (text[i] == ')') {
            --depth;
            if (i == close) {
                text.erase(close, 1);
                text.erase(open, 1);
                return;
            }
            if (depth == 0) return;
        }
    }
}

void StripDisplayNameParentheses(ParseContext* context)
{
    StripEnclosingParentheses(context->displayName);
}

void KeepBadToken(ParseContext* context, const char* text)
{
    context->comment += text;
    // On standard output, unless the host sent these lines elsewhere.
    PrintParseError(text);
}

namespace {

bool HoldsNoZero(const std::string& text)
{
    return text.find('\0') == std::string::npos;
}

SPropValue StringProp(uint32_t ulTag, std::string& value)
{
    SPropValue prop{};
    prop.ulPropTag = ulTag;
    prop.Value.lpszA = &value[0];
    return prop;
}

}  // namespace

// The separator was the last token read, the parser reduces without a
// look-ahead here, so no text still in use is released: a run of commas
// keeps one chunk of texts rather than all of them.
void EndEmptyPlace(ParseContext* context)
{
    context->tokenTexts.Release();
}

void CompleteRecipient(ParseContext* context)
{
    context->tokenTexts.Release();
    std::unique_ptr<CRecip> recip(context->arena.New());

    UnquoteString(context->address, nullptr, false);
    UnquoteString(context->displayName, nullptr, false);
    UnquoteString(context->comment, nullptr, false);

    if (!context->comment.empty()) {
        context->displayName += '(';
        context->displayName += context->comment;
        context->displayName += ')';
    }
    // A property that cannot be stored fails the parse: a recipient must
    // not silently lose its address.
    if (HoldsNoZero(context->displayName) && HoldsNoZero(context->addressType) && HoldsNoZero(context->address)) {
        // The usual case: the texts go in as they are, long ones into the
        // arena beside the recipient.
        if (recip->SetParsed(context->displayName, context->addressType, context->address, &context->arena) != S_OK) {
            throw std::bad_alloc();
        }
    } else {
        // A text with a zero byte in it is stored up to that byte, as the
        // host's strings are, and kept even when that leaves it empty.
        SPropValue props[3];
        uint32_t cProps = 0;
        if (!context->displayName.empty()) props[cProps++] = StringProp(PR_DISPLAY_NAME, context->displayName);
        if (!context->addressType.empty()) props[cProps++] = StringProp(PR_ADDRTYPE, context->addressType);
        if (!context->address.empty()) props[cProps++] = StringProp(PR_EMAIL_ADDRESS, context->address);
        if (recip->SetProps(cProps, props) != S_OK) throw std::bad_alloc();
    }
    context->displayName.clear();
    context->addressType.clear();
    context->address.clear();
    context->comment.clear();
    // Most lines' recipients fit the sequence's own room; beyond that it
    // doubles.
    context->outList->push_back(recip.get());
    recip.release();
}
