/*
 * Turns a header's verb and method into the method text sent, and builds the default user agent.
 */
#include "web/HttpRequestHeader.h"

using namespace Qt::StringLiterals;

const char* HttpRequestHeader::VerbText() const
{
    // Verb 2 also sends POST, and any value outside 1 to 3 (negative included) falls to GET.
    switch (verb) {
    case kPost:
    case kPostForm:
        return "POST";
    case kDelete:
        return "DELETE";
    default:
        return "GET";
    }
}

QByteArray HttpRequestHeader::MethodText() const
{
    return method.isEmpty() ? QByteArray(VerbText()) : method;
}

QString HttpRequestHeader::DefaultUserAgent()
{
    return u"Mozilla/5.0 (X11; Linux x86_64) Velmora/"_s + QString::fromUtf8(VELMORA_VERSION);
}
