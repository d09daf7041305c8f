// GzipStream.cpp: gzip data inflated with zlib.
#include "GzipStream.h"

#include <zlib.h>

#include <cstring>

// Inflates gzip data pulled through a callback and hands it out in portions of the caller's
// choosing. ReadSome refills m_in when zlib has used it up, checks the magic bytes before a member
// and lets inflate write straight into the caller's buffer. The z_stream keeps its place in m_in
// between calls, so m_in must not be resized or overwritten while avail_in is above zero, except
// by moving the rest along with next_in. Errors go through Fail and are final: later calls give -1
// again.
struct GzipStream::State {
    z_stream z;
    bool begun = false;  // a member is being inflated
};

bool GzipStream::LooksCompressed(const char* data, size_t n)
{
    return n >= 2 && static_cast<unsigned char>(data[0]) == 0x1f && static_cast<unsigned char>(data[1]) == 0x8b;
}

GzipStream::GzipStream(Read compressed) : m_compressed(std::move(compressed)), m_state(new State), m_in(1 << 16)
{
    std::memset(&m_state->z, 0, sizeof m_state->z);
    // 16 + the largest window: gzip headers only.
    if (inflateInit2(&m_state->z, 16 + MAX_WBITS) != Z_OK) throw std::bad_alloc();
}

GzipStream::~GzipStream()
{
    inflateEnd(&m_state->z);
}

long GzipStream::Fail(const std::string& error)
{
    if (m_error.empty()) m_error = error;
    m_bEnded = true;
    return -1;
}

long GzipStream::ReadSome(char* buf, size_t n)
{
    if (!m_error.empty()) return -1;
    if (m_bEnded || n == 0) return 0;
    z_stream& z = m_state->z;
    if (n > (1u << 30)) n = 1u << 30;
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = static_cast<uInt>(n);
    // Runs on until some byte is out, so a header or a partial block that yields nothing yet is
    // not mistaken for the end, which is what 0 means.
    while (z.avail_out == n) {
        if (z.avail_in == 0 && !m_bEof) {
            long got = m_compressed(reinterpret_cast<char*>(m_in.data()), m_in.size());
            if (got < 0) {
                m_bReadFailed = true;
                return Fail("cannot read it to the end");
            }
            if (got == 0) {
                m_bEof = true;
            } else {
                z.next_in = m_in.data();
                z.avail_in = static_cast<uInt>(got);
            }
        }
        if (z.avail_in == 0 && m_bEof) {
            if (m_state->begun) return Fail("the compressed data ends early");
            m_bEnded = true;
            break;
        }
        if (!m_state->begun) {
            // Another member, or bytes after the last one.
            if (z.avail_in < 2 && !m_bEof) {
                // Too few bytes to tell: move them to the front and read on.
                std::memmove(m_in.data(), z.next_in, z.avail_in);
                // Exactly one byte is left here, and the read goes in behind it: a 0x1f at the end
                // of one buffer joins the 0x8b that starts the next.
                long got = m_compressed(reinterpret_cast<char*>(m_in.data()) + z.avail_in, m_in.size() - z.avail_in);
                if (got < 0) {
                    m_bReadFailed = true;
                    return Fail("cannot read it to the end");
                }
                if (got == 0) m_bEof = true;
                z.next_in = m_in.data();
                z.avail_in += static_cast<uInt>(got);
                continue;
            }
            if (!LooksCompressed(reinterpret_cast<const char*>(z.next_in), z.avail_in))
                return Fail("bytes that are no gzip data follow the compressed data");
            m_state->begun = true;
        }
        int rc = inflate(&z, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) {
            m_state->begun = false;
            // inflateReset leaves next_in and avail_in alone, so a member that follows in the same
            // buffer is taken up where this one stopped.
            if (inflateReset(&z) != Z_OK) return Fail("the compressed data is corrupt");
            continue;
        }
        if (rc == Z_BUF_ERROR) continue;  // more input wanted
        if (rc == Z_MEM_ERROR) throw std::bad_alloc();
        if (rc != Z_OK) return Fail("the compressed data is corrupt");
    }
    return static_cast<long>(n - z.avail_out);
}
