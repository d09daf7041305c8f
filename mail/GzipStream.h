// GzipStream.h: gzip-compressed bytes read as the bytes they hold, through
// zlib, one buffer at a time. Members written one after another (as `cat
// a.gz b.gz` makes them) are read as one stream.
//
// A stream belongs to one thread at a time.
#ifndef RECIPLINE_MAIL_GZIPSTREAM_H
#define RECIPLINE_MAIL_GZIPSTREAM_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

class GzipStream {
public:
    using Read = std::function<long(char* buf, size_t n)>;

    // True when the bytes begin as gzip data does (its two magic bytes).
    static bool LooksCompressed(const char* data, size_t n);

    explicit GzipStream(Read compressed);
    ~GzipStream();
    GzipStream(const GzipStream&) = delete;
    GzipStream& operator=(const GzipStream&) = delete;

    // Up to n uncompressed bytes: the count, 0 at the end, -1 on an error
    // (a failed read, or data that is corrupt or ends early: Error()).
    long ReadSome(char* buf, size_t n);

    // Why ReadSome gave -1; empty when it has not.
    const std::string& Error() const { return m_error; }
    // True when the error is the compressed reader's own, not the data's.
    bool ReadFailed() const { return m_bReadFailed; }

private:
    struct State;
    long Fail(const std::string& error);

    Read m_compressed;
    std::unique_ptr<State> m_state;
    std::vector<unsigned char> m_in;
    bool m_bEof = false, m_bEnded = false, m_bReadFailed = false;
    std::string m_error;
};

#endif
