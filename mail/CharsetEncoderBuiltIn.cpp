// CharsetEncoderBuiltIn.cpp: the way back for WebAssembly, which has no
// converter of the system's. Only the sets that need no platform are
// written (CharsetEncoder.cpp converts those); every other charset counts
// as one this system cannot write, so a caller falls back to UTF-8.
#include "CharsetEncoder.h"

struct CharsetEncoder::Impl {};

CharsetEncoder::CharsetEncoder() : m_impl(new Impl) {}

CharsetEncoder::~CharsetEncoder() = default;

bool CharsetEncoder::PlatformCanEncode(const CharsetInfo&)
{
    return false;
}

CharsetResult CharsetEncoder::PlatformFromUtf8(const CharsetInfo&, const std::string&, std::string*)
{
    return CharsetResult::UnknownCharset;
}
