// The examples one click away: the readings that surprise newcomers (the
// reference manual's page "What the parser does with ..."), encoded names,
// deceptive lines, and header fields and a message. Each is an input, the
// way it is read (mode "line" or "header") and perhaps quote's options.

const message = [
    'From: =?UTF-8?Q?J=C3=BCrgen_M=C3=BCller?= <jm@example.com>',
    'Reply-To: "jm@example.com" <jm@example.net>',
    'To: Ann Lee <ann@corp.example>,',
    '  "Lee, Carl" <carl.lee@corp.example>',
    'Cc: Team: ann@x, bob@y;',
    'Subject: Minutes',
    'Date: Mon, 4 Jan 2027 09:00:00 +0100',
    '',
    'The minutes are attached.',
    '',
].join('\n');

export const exampleGroups = [
    {
        title: 'Readings that surprise',
        examples: [
            { id: 'comma', label: 'A comma in a name', mode: 'line', text: 'Lee, Ann <first.last@host>',
              note: "A comma always separates recipients, in a name that is not quoted too: this is two, \"Lee\" alone and \"Ann\" with the address." },
            { id: 'group', label: 'A group', mode: 'line', text: 'Team: ann@x, bob@y;',
              note: "A group is not split into its members: it is one recipient whose address is the whole group." },
            { id: 'undisclosed', label: 'Undisclosed recipients', mode: 'line', text: 'Undisclosed recipients:;',
              note: "An empty group: the name keeps its blank, the rest is the address." },
            { id: 'literal', label: 'An address literal', mode: 'line', text: 'user@[1.2.3.4]',
              note: "A domain in square brackets is no address the grammar reads: the @ is printed and the rest becomes a name." },
            { id: 'dot', label: 'A dot in a name', mode: 'line', text: 'Mr. Smith <s@host>',
              note: "A dot outside quotes is printed and left out of the name; quote the name to keep it." },
            { id: 'equals', label: 'An equals sign', mode: 'line', text: 'Ann = Lee <ann@host>',
              note: "An = outside quotes is printed and dropped; the blanks on both sides stay." },
            { id: 'separator', label: 'Another separator', mode: 'line', text: 'Lee, Ann <first.last@host>; bob@host',
              options: { separator: ';' },
              note: 'Read as it is, the ; is text the grammar cannot read. Quoted with ; as the separator, the comma stays in the name: read the quoted line as input to see it parse as "Lee, Ann" and bob@host.' },
            { id: 'unreadable', label: 'Text it cannot read', mode: 'line', text: 'CCMAIL:John at Post',
              note: "Text that fits no rule goes, in parentheses, into the name, with a PARSE ERROR line for each part." },
            { id: 'quoted', label: 'Quoted on writing back', mode: 'line', text: 'ann.lee@corp.example, Ann <a+b@host>',
              note: "Written back, a local part with a byte beyond letters, digits, - and _ is quoted: the same address by the rules of mail." },
        ],
    },
    {
        title: 'Encoded names and other systems',
        examples: [
            { id: 'encoded', label: 'An encoded name', mode: 'line', text: '=?UTF-8?B?SsO8cmdlbiBNw7xsbGVy?= <jm@example.com>',
              note: "The encoded word is decoded once the line is parsed; written back, it comes back as written." },
            { id: 'systems', label: 'Other mail systems', mode: 'line', text: 'Jane Doe <EX:/o=Org/cn=jdoe>, "jane@corp" <jane@corp>, Ann <MS:NET/PO/ANN>',
              note: "Exchange and MS Mail addresses keep their type word in style 2; try the flags." },
        ],
    },
    {
        title: 'Deceptive lines',
        examples: [
            { id: 'name-address', label: 'An address as the name', mode: 'line', text: '"bob@bank.com" <evil@x.com>',
              note: "The name shows one address, the mail goes to another." },
            { id: 'encoded-address', label: 'The same, encoded', mode: 'line', text: '=?UTF-8?B?Ym9iQGJhbmsuY29t?= <evil@x.com>',
              note: "The same deception hidden in an encoded word: the name is checked as decoded." },
            { id: 'mixed-script', label: 'A Cyrillic letter in a Latin word', mode: 'line', text: 'p\u0430ypal <support@paypal.com>',
              note: "The second letter is Cyrillic а (U+0430), not Latin a." },
            { id: 'dropped', label: 'An address it drops', mode: 'line', text: 'alice@example.org(<bob@example.org>',
              note: 'The second address is in no recipient: readers differ on which one this line sends to.' },
            { id: 'bidi', label: 'A right-to-left override', mode: 'line', text: '"\u202Emoc.knab@bob" <evil@x.com>',
              note: "A right-to-left override (U+202E) turns the rest of the name around; the table shows it by its code point." },
        ],
    },
    {
        title: 'Header fields and messages',
        examples: [
            { id: 'fields', label: 'Folded header fields', mode: 'header', text: 'To: Ann <a@x>,\n  bob@y\nCc: "Lee, Carl"\n <c@z>',
              note: "Fields with their names, folded onto several lines." },
            { id: 'message', label: 'A whole message', mode: 'header', text: message,
              note: "A message's header block: its address fields are read, the others and the body passed over." },
        ],
    },
];

export function findExample(id) {
    for (const group of exampleGroups) {
        const found = group.examples.find((e) => e.id === id);
        if (found) return found;
    }
    return undefined;
}
