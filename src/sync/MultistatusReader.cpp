/*
 * Parses a WebDAV multistatus body into a Multistatus by streaming it through QXmlStreamReader.
 * Read hands start and end events to OnStart and OnEnd. These keep a stack of open element names,
 * build the current DavResource and the current propstat's DavProperties, and merge a propstat
 * into the resource only when its status is 2xx. Leaf elements such as href, status and getetag
 * are read whole and never pushed. Any problem stops the loop and empties the result, so callers
 * get all or nothing: a DTD, malformed XML, a wrong root, deep nesting or too many resources.
 */
#include "sync/MultistatusReader.h"

#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

const QString kDav = u"DAV:"_s;
const QString kCalDav = u"urn:ietf:params:xml:ns:caldav"_s;
const QString kCalendarServer = u"http://calendarserver.org/ns/"_s;

struct Name {
    QString space;
    QString local;
    // Both namespace and local name must match; prefixes play no part.
    bool Is(const QString& nameSpace, QStringView name) const { return space == nameSpace && local == name; }
};

class Reader {
public:
    explicit Reader(QByteArrayView xml)
        : m_xml(QByteArray(xml.data(), xml.size()))
    {
    }

    Multistatus Read()
    {
        // Stops at the first problem; the rest of the input is not read.
        while (!m_xml.atEnd() && m_result.problem.isEmpty()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::DTD:
                // Refusing any DTD means no entity declarations are ever expanded.
                m_result.problem = u"the answer declares a document type"_s;
                break;
            case QXmlStreamReader::StartElement:
                OnStart();
                break;
            case QXmlStreamReader::EndElement:
                OnEnd();
                break;
            default:
                break;
            }
        }
        if (m_result.problem.isEmpty() && m_xml.hasError()) {
            m_result.problem = u"the answer is not well-formed XML: "_s + m_xml.errorString();
        }
        if (m_result.problem.isEmpty() && !m_sawRoot) {
            m_result.problem = u"the answer is no multistatus"_s;
        }
        // On any problem, the resources and token gathered so far are dropped.
        if (!m_result.problem.isEmpty()) {
            m_result.resources.clear();
            m_result.syncToken.clear();
        }
        return std::move(m_result);
    }

private:
    const Name* Parent() const { return m_open.isEmpty() ? nullptr : &m_open.last(); }
    bool ParentIs(const QString& space, QStringView name) const
    {
        return Parent() != nullptr && Parent()->Is(space, name);
    }

    // Reads a leaf's text; the element's end is then consumed.
    QString ElementText() { return m_xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed(); }

    void OnStart()
    {
        const Name name { m_xml.namespaceUri().toString(), m_xml.name().toString() };
        // The depth counts the element being opened. With kMaxMultistatusDepth 32, the 32nd nested
        // element is accepted and the 33rd refused.
        if (m_open.size() + 1 > kMaxMultistatusDepth) {
            m_result.problem = u"the answer nests too deep"_s;
            return;
        }
        // Only the first element is checked as the root; after it, unknown elements are simply
        // pushed.
        if (m_open.isEmpty()) {
            if (!name.Is(kDav, u"multistatus")) {
                m_result.problem = u"the answer is no multistatus"_s;
                return;
            }
            m_sawRoot = true;
        }
        if (name.Is(kDav, u"response")) {
            m_resource = DavResource {};
            m_inResource = true;
        } else if (name.Is(kDav, u"propstat")) {
            m_properties = DavProperties {};
            // A propstat without a status element keeps code 0 and is never merged.
            m_propstatCode = 0;
        } else if (name.Is(kDav, u"href")) {
            // ElementText consumes the element's end, so OnEnd never sees it; that is why these
            // branches return before the push.
            const QString href = ElementText();
            if (ParentIs(kDav, u"response")) {
                m_resource.href = href;
            } else if (ParentIs(kDav, u"current-user-principal")) {
                m_properties.principalHref = href;
            } else if (ParentIs(kCalDav, u"calendar-home-set")) {
                m_properties.calendarHomeHref = href;
            }
            return;
        } else if (name.Is(kDav, u"status")) {
            const int code = StatusLineCode(ElementText());
            if (ParentIs(kDav, u"response")) {
                m_resource.status = code;
            } else if (ParentIs(kDav, u"propstat")) {
                m_propstatCode = code;
            }
            return;
        } else if (name.Is(kDav, u"getetag")) {
            m_properties.etag = ElementText();
            return;
        } else if (name.Is(kDav, u"displayname")) {
            m_properties.displayName = ElementText();
            return;
        } else if (name.Is(kDav, u"sync-token")) {
            const QString token = ElementText();
            // A sync-token directly under the root (stack depth 1) is the collection's new token;
            // a deeper one belongs to the current properties.
            if (m_open.size() == 1) {
                m_result.syncToken = token;
            } else {
                m_properties.syncToken = token;
            }
            return;
        } else if (name.Is(kCalendarServer, u"getctag")) {
            m_properties.ctag = ElementText();
            return;
        } else if (name.Is(kCalDav, u"calendar-data")) {
            m_properties.calendarData = ElementText();
            return;
        } else if (ParentIs(kDav, u"resourcetype")) {
            m_properties.isCollection = m_properties.isCollection || name.Is(kDav, u"collection");
            m_properties.isCalendar = m_properties.isCalendar || name.Is(kCalDav, u"calendar");
        } else if (name.Is(kCalDav, u"comp") && ParentIs(kCalDav, u"supported-calendar-component-set")) {
            // The name attribute is upper-cased: "vevent" becomes "VEVENT".
            m_properties.components.append(m_xml.attributes().value(u"name"_s).toString().toUpper());
        }
        m_open.append(name);
    }

    void OnEnd()
    {
        if (m_open.isEmpty()) {
            return;
        }
        const Name name = m_open.takeLast();
        // m_inResource keeps propstat and response ends outside any response from touching the
        // result.
        if (name.Is(kDav, u"propstat") && m_inResource) {
            if (m_propstatCode >= 200 && m_propstatCode < 300) {
                Merge(m_properties);
            }
        } else if (name.Is(kDav, u"response") && m_inResource) {
            m_inResource = false;
            if (m_resource.href.isEmpty()) {
                return; // a response without an address names nothing
            }
            // The cap is checked before adding, so with 50000 the 50001st resource sets the
            // problem and ends reading.
            if (m_result.resources.size() >= std::size_t(kMaxMultistatusResources)) {
                m_result.problem = u"the answer lists too many resources"_s;
                return;
            }
            m_result.resources.push_back(std::move(m_resource));
        }
    }

    void Merge(const DavProperties& found)
    {
        DavProperties& into = m_resource.properties;
        // Non-empty values overwrite: a later 2xx propstat of the same response wins for the
        // fields it carries, and empty fields leave earlier values.
        const auto take = [](QString& to, const QString& from) {
            if (!from.isEmpty()) {
                to = from;
            }
        };
        take(into.etag, found.etag);
        take(into.displayName, found.displayName);
        take(into.ctag, found.ctag);
        take(into.syncToken, found.syncToken);
        take(into.calendarData, found.calendarData);
        take(into.principalHref, found.principalHref);
        take(into.calendarHomeHref, found.calendarHomeHref);
        into.isCollection = into.isCollection || found.isCollection;
        into.isCalendar = into.isCalendar || found.isCalendar;
        // Lists are concatenated, so a kind named in two propstats appears twice.
        into.components += found.components;
    }

    QXmlStreamReader m_xml;
    Multistatus m_result;
    QList<Name> m_open;
    bool m_sawRoot = false;
    bool m_inResource = false;
    DavResource m_resource;
    DavProperties m_properties;
    int m_propstatCode = 0;
};

} // namespace

int StatusLineCode(const QString& line)
{
    // "HTTP/1.1 404 Not Found" splits into "HTTP/1.1", "404", "Not", "Found", giving 404.
    const QStringList parts = line.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() < 2 || !parts[0].startsWith(u"HTTP/"_s)) {
        return 0;
    }
    bool ok = false;
    const int code = parts[1].toInt(&ok);
    // A code that is not a number, or lies outside 100 to 599, gives 0.
    return ok && code >= 100 && code <= 599 ? code : 0;
}

Multistatus ReadMultistatus(QByteArrayView xml)
{
    // The size cap is applied before any parsing.
    if (xml.size() > kMaxMultistatusBytes) {
        Multistatus tooLarge;
        tooLarge.problem = u"the answer is too large"_s;
        return tooLarge;
    }
    return Reader(xml).Read();
}
