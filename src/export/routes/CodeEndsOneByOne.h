// FindCodeEnds for a route that finds each code's end by itself (CodeAt):
// included inside the route's namespace, after its CodeAt.

// The ends of the codes noted in `buffers`; answers whether the last is whole.
bool FindCodeEnds(NameColumnBuffers& buffers, bool /*startsNoted*/) {
    bool whole = true;
    for (size_t k = 0; k < buffers.caretCount; ++k) {
        const CodeEnd code = CodeAt(buffers.text, buffers.carets[k]);
        buffers.codeEnds[k] = static_cast<uint32_t>(code.end);
        whole = code.whole;
    }
    return whole;
}
