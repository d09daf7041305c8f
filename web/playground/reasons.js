// What each reason code of the check means, as the command's own help
// says it.
export const reasonSummaries = Object.freeze({
    'name-address': "the display name holds an address other than the recipient's own",
    'extra-address': 'a second address for the recipient, kept in its name after a syntax error',
    'quoted-local-part': 'a quoted local part holds @, < or >',
    'several-at': 'the address holds more than one @',
    invisible: 'an invisible or direction-changing character in the name or address',
    'mixed-script': 'a word of the name or address mixes scripts',
    'punycode-mixed-script': 'a punycode (xn--) domain label whose Unicode form mixes scripts',
    'punycode-look-alike': 'a punycode (xn--) label in another script that looks like an ASCII one',
    'unicode-look-alike': 'a domain label written in Unicode, in another script, that looks like an ASCII one',
    'dropped-address': 'an address in the line that the library kept in no recipient',
    'encoded-address': 'an address that holds encoded words, which some readers decode and show',
    'undecoded-word': 'an encoded word that does not decode, which lenient readers show all the same',
});
