// LenientWords.h: encoded words (=?charset?B?...?= and =?charset?Q?...?=)
// read as the most lenient readers show them, for `recipline check`: a word
// that the strict decoder (EncodedWords.h) leaves as written because it
// does not decode still shows a name in such a reader. Base64 and Q text
// are read past stray padding, a bad escape or a letter outside the
// alphabet; UTF-8, UTF-7, UTF-16 (LE, BE, with or without a byte order
// mark) and Latin-1 are read, bytes invalid in them dropped; a charset
// known to none of these keeps its ASCII bytes alone.
//
// Plain functions; any thread may call them.
#ifndef RECIPLINE_MAIL_LENIENTWORDS_H
#define RECIPLINE_MAIL_LENIENTWORDS_H

#include <string>
#include <vector>

struct LenientWord {
    std::string word;       // as written; words that were read together, parted by a space
    std::string leniently;  // UTF-8
};

// The text with each encoded word in it replaced by its lenient reading;
// words parted only by blanks join, and the texts of adjacent words of one
// charset and encoding are decoded together (a Q escape, a base64 quantum
// or a character may be split between them). The words are added to *pWords, when not null.
std::string ReadWordsLeniently(const std::string& text, std::vector<LenientWord>* pWords);

#endif
