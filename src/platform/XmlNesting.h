#pragma once

#include <QByteArrayView>

// TinyXML (2.6) parses each nested element by recursion, so a deeply nested text exhausts the stack before the parser
// can fail; in UTF-8 it steps over the end of a text that stops inside a multi-byte character; and it searches all
// attributes of an element before adding each new one. The functions here read a text as TiXmlDocument::Parse reads
// it with TIXML_ENCODING_UTF8 and its white space condensed (TinyXML's default, which the program keeps): node by
// node, each ending where TinyXML ends it (a "<?" node at its first '>', a comment at "-->", an attribute value at
// its closing quote...), stopping where TinyXML stops (at its first error, or at the first NUL byte), with the same
// character classes (the C library's, under the current locale), but without recursion. Reading that before the
// parse is what lets the program hand TinyXML only texts it gets through safely.

// What TinyXML would meet in a text.
struct XmlReading {
    // The deepest element, the root counting as 1; depthLimit + 1 once the limit asked for is passed.
    int depth = 0;
    // The most attributes on one element, counted up to kMaxXmlAttributes + 1.
    int attributes = 0;
    // TinyXML would read beyond the end of the text (or stop on one of its own assertions).
    bool pastEnd = false;
};

// More attributes on one element make TinyXML's parse slow (each new one is compared with all before it).
inline constexpr int kMaxXmlAttributes = 256;

// Reads the text up to where TinyXML would stop, or until the nesting passes depthLimit.
XmlReading ReadAsTinyXml(QByteArrayView xml, int depthLimit);

// Whether TinyXML may parse the text: its elements nest no deeper than maxDepth, none has more than kMaxXmlAttributes
// attributes, and nothing makes TinyXML read past the text's end.
bool XmlNestingWithin(QByteArrayView xml, int maxDepth);
