// The examples one click away: the readings that surprise newcomers (the
// reference manual's page "What the parser does with ..."), encoded names,
// deceptive lines, and header fields and a message. Each is an input and
// the way it is read (mode "line" or "header").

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
            { id: 'comma', label: 'A comma in a name', mode: 'line', text: 'Lee, Ann <first.last@host>' },
            { id: 'group', label: 'A group', mode: 'line', text: 'Team: ann@x, bob@y;' },
            { id: 'undisclosed', label: 'Undisclosed recipients', mode: 'line', text: 'Undisclosed recipients:;' },
            { id: 'literal', label: 'An address literal', mode: 'line', text: 'user@[1.2.3.4]' },
            { id: 'dot', label: 'A dot in a name', mode: 'line', text: 'Mr. Smith <s@host>' },
            { id: 'equals', label: 'An equals sign', mode: 'line', text: 'Ann = Lee <ann@host>' },
            { id: 'unreadable', label: 'Text it cannot read', mode: 'line', text: 'CCMAIL:John at Post' },
            { id: 'quoted', label: 'Quoted on writing back', mode: 'line', text: 'ann.lee@corp.example, Ann <a+b@host>' },
        ],
    },
    {
        title: 'Encoded names and other systems',
        examples: [
            { id: 'encoded', label: 'An encoded name', mode: 'line', text: '=?UTF-8?B?SsO8cmdlbiBNw7xsbGVy?= <jm@example.com>' },
            { id: 'systems', label: 'Other mail systems', mode: 'line', text: 'Jane Doe <EX:/o=Org/cn=jdoe>, "jane@corp" <jane@corp>, Ann <MS:NET/PO/ANN>' },
        ],
    },
    {
        title: 'Deceptive lines',
        examples: [
            { id: 'name-address', label: 'An address as the name', mode: 'line', text: '"bob@bank.com" <evil@x.com>' },
            { id: 'encoded-address', label: 'The same, encoded', mode: 'line', text: '=?UTF-8?B?Ym9iQGJhbmsuY29t?= <evil@x.com>' },
            { id: 'mixed-script', label: 'A Cyrillic letter in a Latin word', mode: 'line', text: 'p\u0430ypal <support@paypal.com>' },
            { id: 'bidi', label: 'A right-to-left override', mode: 'line', text: '"\u202Emoc.knab@bob" <evil@x.com>' },
        ],
    },
    {
        title: 'Header fields and messages',
        examples: [
            { id: 'fields', label: 'Folded header fields', mode: 'header', text: 'To: Ann <a@x>,\n  bob@y\nCc: "Lee, Carl"\n <c@z>' },
            { id: 'message', label: 'A whole message', mode: 'header', text: message },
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
