// What the playground must show for each of its examples (web/playground/
// examples.js), as the recipline command gives it for the same input:
// `parse --json` for the rows, `check --json` for the findings, `format
// --style N` and `quote`/`unquote` for the lines (`parse --header` and
// `headers` for the fields, and the lines of each field's unfolded value
// after its name). A row is [display name, type, address], null where the
// property is not set; a finding is [recipient, reason, part].

const same = (text) => ({ 1: text, 2: text, 3: text });

export const startText = 'John Smith <jsmith@host>, bob@host';

export const expected = {
    start: {
        tables: [{ rows: [['John Smith', 'SMTP', 'jsmith@host'], [null, 'SMTP', 'bob@host']] }],
        findings: [],
        formatted: { 1: 'jsmith@host (John Smith)\nbob@host', 2: 'John Smith <jsmith@host>, bob@host', 3: 'John Smith, bob@host' },
        quoted: 'John Smith <jsmith@host>, bob@host',
        unquoted: 'John Smith <jsmith@host>, bob@host',
    },
    comma: {
        tables: [{ rows: [['Lee', null, null], ['Ann', 'SMTP', 'first.last@host']] }],
        findings: [],
        formatted: { 1: 'Lee\n"first.last"@host (Ann)', 2: 'Lee, Ann <"first.last"@host>', 3: 'Lee, Ann' },
        quoted: 'Lee, Ann <"first.last"@host>',
        unquoted: 'Lee, Ann <first.last@host>',
    },
    group: {
        tables: [{ rows: [[null, 'SMTP', 'Team: ann@x, bob@y;']] }],
        findings: [],
        formatted: same('Team: ann@x, bob@y;'),
        quoted: 'Team: ann@x, bob@y";"',
        unquoted: 'Team: ann@x, bob@y;',
    },
    undisclosed: {
        tables: [{ rows: [['Undisclosed ', 'SMTP', 'recipients:;']] }],
        findings: [],
        formatted: { 1: 'recipients:; (Undisclosed )', 2: 'Undisclosed  <recipients:;>', 3: 'Undisclosed ' },
        quoted: '"Undisclosed recipients":;',
        unquoted: 'Undisclosed recipients:;',
    },
    literal: {
        tables: [{ rows: [['user[1.2.3.4]', null, null]] }],
        findings: [],
        formatted: same('"user[1.2.3.4]"'),
        quoted: 'user@[1.2.3.4]',
        unquoted: 'user@[1.2.3.4]',
    },
    dot: {
        tables: [{ rows: [['Mr Smith', 'SMTP', 's@host']] }],
        findings: [],
        formatted: { 1: 's@host (Mr Smith)', 2: 'Mr Smith <s@host>', 3: 'Mr Smith' },
        quoted: 'Mr"." Smith <s@host>',
        unquoted: 'Mr. Smith <s@host>',
    },
    equals: {
        tables: [{ rows: [['Ann  Lee', 'SMTP', 'ann@host']] }],
        findings: [],
        formatted: { 1: 'ann@host (Ann  Lee)', 2: 'Ann  Lee <ann@host>', 3: 'Ann  Lee' },
        quoted: 'Ann "=" Lee <ann@host>',
        unquoted: 'Ann = Lee <ann@host>',
    },
    separator: {
        tables: [{ rows: [['Lee', null, null], ['Ann(; bob@host)', 'SMTP', 'first.last@host']] }],
        findings: [[1, 'name-address', 'name']],
        formatted: { 1: 'Lee\n"first.last"@host "(Ann(; bob@host))"', 2: 'Lee, "Ann(; bob@host)" <"first.last"@host>',
                     3: 'Lee, "Ann(; bob@host)"' },
        quoted: 'Lee", A"nn <"first.last"@host>, bob@host',
        unquoted: 'Lee, Ann <first.last@host>; bob@host',
    },
    unreadable: {
        tables: [{ rows: [['(John at Post)', null, null]] }],
        findings: [],
        formatted: same('(John at Post)'),
        quoted: 'CCMAIL:John at Post',
        unquoted: 'CCMAIL:John at Post',
    },
    quoted: {
        tables: [{ rows: [[null, 'SMTP', 'ann.lee@corp.example'], ['Ann', 'SMTP', 'a+b@host']] }],
        findings: [],
        formatted: { 1: '"ann.lee"@corp.example\n"a+b"@host (Ann)', 2: '"ann.lee"@corp.example, Ann <"a+b"@host>',
                     3: '"ann.lee"@corp.example, Ann' },
        quoted: '"ann.lee"@corp.example, Ann <"a+b"@host>',
        unquoted: 'ann.lee@corp.example, Ann <a+b@host>',
    },
    encoded: {
        tables: [{ rows: [['Jürgen Müller', 'SMTP', 'jm@example.com']] }],
        findings: [],
        formatted: { 1: 'jm@example.com (=?UTF-8?B?SsO8cmdlbiBNw7xsbGVy?=)', 2: '=?UTF-8?B?SsO8cmdlbiBNw7xsbGVy?= <jm@example.com>',
                     3: '=?UTF-8?B?SsO8cmdlbiBNw7xsbGVy?=' },
        quoted: '"=""?"UTF-8"?"B"?"SsO8cmdlbiBNw7xsbGVy"?""=" <jm@example.com>',
        unquoted: '=?UTF-8?B?SsO8cmdlbiBNw7xsbGVy?= <jm@example.com>',
    },
    systems: {
        tables: [{ rows: [['Jane Doe', 'EX', '/o=Org/cn=jdoe'], ['jane@corp', 'SMTP', 'jane@corp'], ['Ann', 'MS', 'NET/PO/ANN']] }],
        findings: [],
        formatted: { 1: '/o=Org/cn=jdoe (Jane Doe)\njane@corp "(jane@corp)"\nNET/PO/ANN (Ann)',
                     2: 'Jane Doe <EX:/o=Org/cn=jdoe>, "jane@corp" <jane@corp>, Ann <MS:NET/PO/ANN>',
                     3: 'Jane Doe, "jane@corp", Ann' },
        quoted: 'Jane Doe <EX:/o=Org/cn=jdoe>, "\\"jane@corp\\"" <jane@corp>, Ann <MS:NET/PO/ANN>',
        unquoted: 'Jane Doe <EX:/o=Org/cn=jdoe>, jane@corp <jane@corp>, Ann <MS:NET/PO/ANN>',
    },
    'name-address': {
        tables: [{ rows: [['bob@bank.com', 'SMTP', 'evil@x.com']] }],
        findings: [[0, 'name-address', 'name']],
        formatted: { 1: 'evil@x.com "(bob@bank.com)"', 2: '"bob@bank.com" <evil@x.com>', 3: '"bob@bank.com"' },
        quoted: '"\\"bob@bank.com\\"" <evil@x.com>',
        unquoted: 'bob@bank.com <evil@x.com>',
    },
    'encoded-address': {
        tables: [{ rows: [['bob@bank.com', 'SMTP', 'evil@x.com']] }],
        findings: [[0, 'name-address', 'name']],
        formatted: { 1: 'evil@x.com (=?UTF-8?B?Ym9iQGJhbmsuY29t?=)', 2: '=?UTF-8?B?Ym9iQGJhbmsuY29t?= <evil@x.com>',
                     3: '=?UTF-8?B?Ym9iQGJhbmsuY29t?=' },
        quoted: '"=""?"UTF-8"?"B"?"Ym9iQGJhbmsuY29t"?""=" <evil@x.com>',
        unquoted: '=?UTF-8?B?Ym9iQGJhbmsuY29t?= <evil@x.com>',
    },
    'mixed-script': {
        tables: [{ rows: [['p\u0430ypal', 'SMTP', 'support@paypal.com']] }],
        findings: [[0, 'mixed-script', 'name']],
        formatted: { 1: 'support@paypal.com (p\u0430ypal)', 2: 'p\u0430ypal <support@paypal.com>', 3: 'p\u0430ypal' },
        quoted: 'p\u0430ypal <support@paypal.com>',
        unquoted: 'p\u0430ypal <support@paypal.com>',
    },
    dropped: {
        tables: [{ rows: [[null, 'SMTP', 'alice@example.org']] }],
        findings: [[0, 'dropped-address', 'line']],
        formatted: same('alice@example.org'),
        quoted: 'alice@example.org"(<bob@example.org>"',
        unquoted: 'alice@example.org(<bob@example.org>',
    },
    bidi: {
        tables: [{ rows: [['\u202Emoc.knab@bob', 'SMTP', 'evil@x.com']] }],
        findings: [[0, 'name-address', 'name'], [0, 'invisible', 'name']],
        formatted: { 1: 'evil@x.com "(\u202Emoc.knab@bob)"', 2: '"\u202Emoc.knab@bob" <evil@x.com>', 3: '"\u202Emoc.knab@bob"' },
        quoted: '"\\"\u202Emoc.knab@bob\\"" <evil@x.com>',
        unquoted: '\u202Emoc.knab@bob <evil@x.com>',
    },
    fields: {
        tables: [
            { caption: 'To:', rows: [['Ann', 'SMTP', 'a@x'], [null, 'SMTP', 'bob@y']] },
            { caption: 'Cc:', rows: [['Lee, Carl', 'SMTP', 'c@z']] },
        ],
        findings: [],
        formatted: { 1: 'To: a@x (Ann)\nbob@y\nCc: c@z "(Lee, Carl)"', 2: 'To: Ann <a@x>, bob@y\nCc: "Lee, Carl" <c@z>',
                     3: 'To: Ann, bob@y\nCc: "Lee, Carl"' },
        quoted: 'To: Ann <a@x>,  bob@y\nCc: "\\""Lee, Carl"\\"" <c@z>',
        unquoted: 'To: Ann <a@x>,  bob@y\nCc: Lee, Carl <c@z>',
    },
    message: {
        tables: [
            { caption: 'From:', rows: [['Jürgen Müller', 'SMTP', 'jm@example.com']] },
            { caption: 'Reply-To:', rows: [['jm@example.com', 'SMTP', 'jm@example.net']] },
            { caption: 'To:', rows: [['Ann Lee', 'SMTP', 'ann@corp.example'], ['Lee, Carl', 'SMTP', 'carl.lee@corp.example']] },
            { caption: 'Cc:', rows: [[null, 'SMTP', 'Team: ann@x, bob@y;']] },
        ],
        findings: [[0, 'name-address', 'name']],
        formatted: {
            1: 'From: jm@example.com (=?UTF-8?Q?J=C3=BCrgen_M=C3=BCller?=)\nReply-To: jm@example.net "(jm@example.com)"\n' +
               'To: ann@corp.example (Ann Lee)\n"carl.lee"@corp.example "(Lee, Carl)"\nCc: Team: ann@x, bob@y;',
            2: 'From: =?UTF-8?Q?J=C3=BCrgen_M=C3=BCller?= <jm@example.com>\nReply-To: "jm@example.com" <jm@example.net>\n' +
               'To: Ann Lee <ann@corp.example>, "Lee, Carl" <"carl.lee"@corp.example>\nCc: Team: ann@x, bob@y;',
            3: 'From: =?UTF-8?Q?J=C3=BCrgen_M=C3=BCller?=\nReply-To: "jm@example.com"\nTo: Ann Lee, "Lee, Carl"\n' +
               'Cc: Team: ann@x, bob@y;',
        },
        quoted: 'From: "=""?"UTF-8"?"Q"?"J"="C3"="BCrgen_M"="C3"="BCller"?""=" <jm@example.com>\n' +
                'Reply-To: "\\"jm@example.com\\"" <jm@example.net>\n' +
                'To: Ann Lee <ann@corp.example>,  "\\""Lee, Carl"\\"" <"carl.lee"@corp.example>\nCc: Team: ann@x, bob@y";"',
        unquoted: 'From: =?UTF-8?Q?J=C3=BCrgen_M=C3=BCller?= <jm@example.com>\nReply-To: jm@example.com <jm@example.net>\n' +
                  'To: Ann Lee <ann@corp.example>,  Lee, Carl <carl.lee@corp.example>\nCc: Team: ann@x, bob@y;',
    },
};

// The "Other mail systems" example in style 2 under each flag (the
// command's `format --style 2 --flags N`); style 1 and 3 where a flag
// changes them.
export const systemsFlags = {
    1: { 1: 'Jane Doe\njane@corp "(jane@corp)"\nNET/PO/ANN (Ann)', 2: 'Jane Doe, "jane@corp" <jane@corp>, Ann <MS:NET/PO/ANN>' },
    2: { 2: 'Jane Doe <EX:/o=Org/cn=jdoe>, jane@corp, Ann <MS:NET/PO/ANN>', 3: 'Jane Doe, jane@corp, Ann' },
    4: { 2: 'Jane Doe </o=Org/cn=jdoe>, "jane@corp" <jane@corp>, Ann <NET/PO/ANN>' },
    7: { 2: 'Jane Doe, jane@corp, Ann <NET/PO/ANN>' },
};
