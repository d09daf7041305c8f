// EncodedWords.h: the encoded words of mail headers (=?charset?B?...?= and
// =?charset?Q?...?=, the charset perhaps with a *language suffix) in
// display names and comments.
//
// The library has no rule for them: "=" and "?" are damaged in its scanner.
// So a line is parsed with each encoded word stood in for by a marker of
// letters and digits, an atom that every part of the grammar takes as one
// word (ProtectEncodedWords); the fields of the parsed recipients get the
// words back (RestoreEncodedWords), and only then are display names decoded
// (EncodedWordDecoder). The recipients and their addresses are therefore
// those the library finds in the undecoded line: a decoded "," "<" ">" or
// "@" is text of the name, never a separator or an address. A word is one
// by its own syntax alone (its text any printable ASCII but "?"), whatever
// specials that text holds: a quote, parenthesis, angle bracket, comma,
// semicolon, colon or @ in it is stood in for with the rest of the word,
// so it is text of the word and never structure of the line.
//
// A decoder uses one CharsetConverter and belongs to one thread at a time;
// the free functions may be called from any thread.
#ifndef RECIPLINE_MAIL_ENCODEDWORDS_H
#define RECIPLINE_MAIL_ENCODEDWORDS_H

#include <string>
#include <vector>

#include "Charset.h"

// A line with its encoded words stood in for.
//
// Stand-in i is "e" K "w" K i "x", K a string of Q and q that no run of Q
// and q outside the line's words holds ("eQwQ0x" for most lines). The
// library never changes a letter or digit, but it leaves out text between
// them: "=" "\"" "/" ")" "]" on their own, the backslash of "\Q", and in
// a comment or a literal all it has read when it meets a backslash or a
// carriage return ("ew(zz\Q0x)" gives "ewQ0x)"). So a field can join
// letters and digits that were apart in the line, but at most once in a
// run of them: the part after such a cut ends at the comment's closing
// parenthesis (or the literal's bracket), which stays; Format puts only
// other bytes between fields. As every cut falls next to a byte that is no
// letter or digit, a stand-in is kept or left out whole. Hence a stand-in
// found in a field is one put there: one that overlaps a stand-in of the
// line is that stand-in ("e" and "x" stand only at its ends), and one made
// of the line's other text would hold one of its two copies of K whole on
// one side of the cut, in a run of Q and q of the line, none of which
// holds K. After an odd run of backslashes the last one escapes the word's
// "=", and outside quotes would take a stand-in's "e" into a token of its
// own: there the "=" stays and the stand-in takes the place of the rest.
// The tests run the library between standing in and restoring, against
// the line with its words replaced by atoms of a letter the line lacks.
struct ProtectedLine {
    std::string text;                // what the library parses
    std::string marker;              // "e" K "w" K, which begins every stand-in
    std::vector<std::string> words;  // the words, in order: stand-in i is marker + i + "x"
                                     // (after a backslash, the word without its "=")
};

// Linear in the line's length.
ProtectedLine ProtectEncodedWords(const std::string& line);

// A field of a recipient parsed from protected.text, or a text the library
// formatted from such recipients, with every stand-in replaced by its word
// as written.
std::string RestoreEncodedWords(const std::string& field, const ProtectedLine& protectedLine);

// A word that stays as written, and why.
struct EncodedWordFailure {
    std::string word;
    std::string reason;  // "unknown charset \"x\"", "bad base64", ...
};

class EncodedWordDecoder {
public:
    explicit EncodedWordDecoder(CharsetConverter* pConverter) : m_pConverter(pConverter) {}

    // Decodes every encoded word of text, which is otherwise left as it is.
    // Adjacent words separated only by blanks join: the blanks go, and
    // words of one charset are converted together. The texts of adjacent
    // words of one charset and one encoding are first read as one text, so
    // that a Q escape, a base64 quantum or a character split between them
    // comes out whole; a base64 word that ends a quantum (with its padding,
    // or without it, its last bits all zero) ends it there, and when the
    // words do not convert so, its bits are carried on as well. When a run
    // does not read or convert so, each word's text is read alone, and
    // those that read are converted together, or else each alone. Texts of
    // different encodings are never read as one. A word that cannot be
    // decoded (unknown charset, bad base64 or Q text, bytes invalid in its
    // charset) stays as written, whole, and is added to *pFailures.
    std::string Decode(const std::string& text, std::vector<EncodedWordFailure>* pFailures);

private:
    CharsetConverter* m_pConverter;
};

// True when text holds something that looks like an encoded word; a quick
// test before any work.
bool MayHoldEncodedWords(const std::string& text);

#endif
