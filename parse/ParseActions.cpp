// ParseActions.cpp: the semantic actions of the recipient grammar.
#include "ParseActions.h"

#include <cstdio>
#include <memory>
#include <new>

#include "Recip.h"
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
    context->displayName = text;
}

void AppendDisplayName(ParseContext* context, const char* text)
{
    context->displayName += text;
}

void SetAddress(ParseContext* context, const char* text)
{
    context->address = text;
}

void SetAddressType(ParseContext* context, const char* text)
{
    context->addressType = text;
}

void SetPlainAddress(ParseContext* context, const char* type, const char* text)
{
    context->addressType = type;
    context->address = text;
}

void SplitGroupWiseName(ParseContext* context, const char* text)
{
    const std::string token(text);
    const size_t p = token.find(" <");
    if (p == std::string::npos) return;
    context->displayName.assign(token, 0, p);
    const size_t g = token.find('>', p);
    if (g != std::string::npos) context->address.assign(token, p + 2, g - (p + 2));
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
    std::printf("\nPARSE ERROR: \"%s\"\n", text);
}

namespace {

// A property that cannot be stored fails the parse: a recipient must not
// silently lose its address.
void SetStringProp(CRecip& recip, uint32_t ulTag, std::string& value)
{
    SPropValue prop{};
    prop.ulPropTag = ulTag;
    prop.Value.lpszA = &value[0];
    if (recip.SetProps(1, &prop) != S_OK) throw std::bad_alloc();
}

}  // namespace

void CompleteRecipient(ParseContext* context)
{
    context->tokenTexts.Release();
    auto recip = std::make_unique<CRecip>();

    UnquoteString(context->address, nullptr, false);
    UnquoteString(context->displayName, nullptr, false);
    UnquoteString(context->comment, nullptr, false);

    if (!context->address.empty()) {
        SetStringProp(*recip, PR_EMAIL_ADDRESS, context->address);
        context->address.clear();
    }
    if (!context->addressType.empty()) {
        SetStringProp(*recip, PR_ADDRTYPE, context->addressType);
        context->addressType.clear();
    }
    if (!context->displayName.empty() || !context->comment.empty()) {
        if (!context->comment.empty()) {
            context->displayName += '(';
            context->displayName += context->comment;
            context->displayName += ')';
            context->comment.clear();
        }
        SetStringProp(*recip, PR_DISPLAY_NAME, context->displayName);
        context->displayName.clear();
    }
    context->outList->push_back(recip.get());
    recip.release();
}
