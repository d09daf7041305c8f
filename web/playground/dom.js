// Building the page's nodes. Text from the input only ever becomes text
// nodes: nothing here parses HTML.

// el('td', {class: 'x'}, 'text', node, ...): strings become text nodes;
// null, undefined and false children are left out.
export function el(tag, attributes = {}, ...children) {
    const node = document.createElement(tag);
    for (const [key, value] of Object.entries(attributes)) {
        if (value === undefined || value === null || value === false) continue;
        node.setAttribute(key, value === true ? '' : String(value));
    }
    append(node, children);
    return node;
}

export function append(node, children) {
    for (const child of children.flat()) {
        if (child === undefined || child === null || child === false) continue;
        node.append(typeof child === 'string' ? document.createTextNode(child) : child);
    }
    return node;
}

export function replaceChildren(node, ...children) {
    node.replaceChildren();
    return append(node, children);
}

// Characters that show nothing or turn the text around (default ignorable
// code points, bidirectional controls, the Braille blank). Shown as their
// code point, so that the page shows what a deceptive name hides.
const hidden = /[\p{Default_Ignorable_Code_Point}\p{Bidi_Control}\u2800]/gu;

export function codePoint(ch) {
    return 'U+' + ch.codePointAt(0).toString(16).toUpperCase().padStart(4, '0');
}

// The text as nodes, each hidden character as a badge naming it.
export function visibleText(text) {
    const nodes = [];
    let last = 0;
    for (const match of text.matchAll(hidden)) {
        if (match.index > last) nodes.push(text.slice(last, match.index));
        const name = codePoint(match[0]);
        nodes.push(el('span', { class: 'hidden-char', title: `${name}, an invisible or direction-changing character` }, name));
        last = match.index + match[0].length;
    }
    if (last < text.length) nodes.push(text.slice(last));
    return nodes;
}
