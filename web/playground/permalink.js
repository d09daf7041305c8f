// The page's state in the URL fragment, so that a link brings back the same
// input: #in=TEXT&as=header&raw=1&flags=5&sep=%3B&nosep=1&strip=1 (only
// what differs from the defaults). The fragment never reaches a server.

export const defaults = Object.freeze({ text: '', mode: 'line', decode: true, flags: 0,
                                        separator: '', ignoreSeparators: false, stripType: false });

export function toFragment(state) {
    const params = new URLSearchParams();
    params.set('in', state.text);
    if (state.mode !== defaults.mode) params.set('as', state.mode);
    if (!state.decode) params.set('raw', '1');
    if (state.flags) params.set('flags', String(state.flags));
    if (state.separator) params.set('sep', state.separator);
    if (state.ignoreSeparators) params.set('nosep', '1');
    if (state.stripType) params.set('strip', '1');
    return '#' + params.toString();
}

export function fromFragment(hash) {
    const params = new URLSearchParams(hash.replace(/^#/, ''));
    if (!params.has('in')) return null;
    const flags = Number.parseInt(params.get('flags') ?? '0', 10);
    return {
        text: params.get('in'),
        mode: params.get('as') === 'header' ? 'header' : 'line',
        decode: params.get('raw') !== '1',
        flags: Number.isInteger(flags) ? flags & 7 : 0,
        separator: params.get('sep') ?? '',
        ignoreSeparators: params.get('nosep') === '1',
        stripType: params.get('strip') === '1',
    };
}
