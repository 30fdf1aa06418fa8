#include "sync/SyncPass.h"

#include <algorithm>
#include <map>
#include <set>

#include <QCryptographicHash>

#include "store/StoreText.h"

using namespace Qt::StringLiterals;

namespace {

// One record as a CalendarRecords holding it alone.
using OneRecord = CalendarRecords;

QString IdOf(const OneRecord& one)
{
    if (!one.alarms.empty()) {
        return one.alarms.front().id;
    }
    if (!one.notes.empty()) {
        return one.notes.front().id;
    }
    return one.memos.empty() ? QString() : one.memos.front().id;
}

void Append(CalendarRecords& to, const OneRecord& one)
{
    to.alarms.insert(to.alarms.end(), one.alarms.begin(), one.alarms.end());
    to.notes.insert(to.notes.end(), one.notes.begin(), one.notes.end());
    to.memos.insert(to.memos.end(), one.memos.begin(), one.memos.end());
}

// A copy under a new identifier, its text marked as the conflict's.
OneRecord ConflictCopy(OneRecord one, const QString& from)
{
    const QString id = QString::fromStdString(NewRecordId());
    const QString mark = u" (conflict, from %1)"_s.arg(from);
    for (CalendarAlarm& alarm : one.alarms) {
        alarm.id = id;
        alarm.alarm.content += mark;
    }
    for (CalendarNote& note : one.notes) {
        note.id = id;
        note.note.content += mark;
    }
    for (CalendarMemo& memo : one.memos) {
        memo.id = id;
        memo.title += mark;
    }
    return one;
}

// When an alarm last rang, on any computer; empty for notes and memos.
QString RungOf(const OneRecord& one)
{
    return one.alarms.empty() ? QString() : one.alarms.front().rung;
}

OneRecord WithRung(OneRecord one, const QString& rung)
{
    for (CalendarAlarm& alarm : one.alarms) {
        alarm.rung = rung;
    }
    return one;
}

// A hash of a record's own fields (not of the moment an alarm last rang), cheap beside writing it as a calendar.
QString FieldsHash(const OneRecord& one)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const auto add = [&hash](const QString& text) {
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
        hash.addData(QByteArrayView("\0\0", 2));
    };
    const auto number = [&add](qint64 value) { add(QString::number(value)); };
    for (const CalendarAlarm& alarm : one.alarms) {
        const AlarmInput& a = alarm.alarm;
        add(u"alarm"_s);
        for (const QString* text :
            { &alarm.id, &alarm.addTime, &a.alarmTime, &a.content, &a.ring, &a.weekDays, &a.monthDays }) {
            add(*text);
        }
        for (const qint64 value : { qint64(a.isEveryday), qint64(a.isRing), qint64(a.ringType), qint64(a.isRepeat),
                 qint64(a.repeatInterval), qint64(a.isPerWeek), qint64(a.isPerMonth) }) {
            number(value);
        }
    }
    for (const CalendarNote& note : one.notes) {
        add(u"note"_s);
        for (const QString* text : { &note.id, &note.addTime, &note.note.content, &note.note.ringTime }) {
            add(*text);
        }
        number(note.note.isRing);
        number(note.note.isShowOnDesktop);
    }
    for (const CalendarMemo& memo : one.memos) {
        add(u"memo"_s);
        for (const QString* text : { &memo.id, &memo.title, &memo.addTime, &memo.lastUpdateTime }) {
            add(*text);
        }
        hash.addData(memo.rtf);
    }
    return QString::fromLatin1(hash.result().toHex());
}

// When a memo last changed ("yyyy-MM-dd HH:mm:ss", which sorts as it reads); empty for alarms and notes.
QString ChangeTime(const OneRecord& one)
{
    if (one.memos.empty()) {
        return {};
    }
    const CalendarMemo& memo = one.memos.front();
    return memo.lastUpdateTime.isEmpty() ? memo.addTime : memo.lastUpdateTime;
}

// The content lines of a calendar text, unfolded, without their line ends (CR LF, or LF as XML hands them over).
QList<QByteArray> UnfoldedLines(const QByteArray& text)
{
    QList<QByteArray> lines;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        if ((line.startsWith(' ') || line.startsWith('\t')) && !lines.isEmpty()) {
            lines.last() += line.mid(1);
        } else if (!line.isEmpty()) {
            lines.append(line);
        }
    }
    return lines;
}

// Changes the value of each of the program's own text properties (X-VELMORA-*, not the RTF) with change.
QByteArray WithOwnValues(const QByteArray& text, const std::function<QByteArray(QByteArray)>& change)
{
    QByteArray result;
    for (QByteArray line : UnfoldedLines(text)) {
        const qsizetype colon = line.indexOf(':');
        if (line.startsWith("X-VELMORA-") && !line.startsWith("X-VELMORA-RTF") && colon > 0) {
            line = line.left(colon + 1) + change(line.mid(colon + 1));
        }
        result += line + "\r\n";
    }
    return result;
}

// The calendar text as it goes to a server. Servers store calendars through parsers that read a property of their
// own kind as text, as iCalendar has it: Radicale (Python's vobject) keeps only what comes before an unescaped comma,
// so the program's values ("1,3,5" week days, a song's path) go as escaped text. vobject also refuses any property
// marked ENCODING=BASE64: a memo's RTF goes without the mark, which the program's reader does not need (it reads
// the value as base64 either way). Lines are sent unfolded, which servers take.
QByteArray ServerText(const QByteArray& text)
{
    QByteArray sent = WithOwnValues(
        text, [](QByteArray value) { return value.replace('\\', "\\\\").replace(',', "\\,").replace(';', "\\;"); });
    return sent.replace("\r\nX-VELMORA-RTF;ENCODING=BASE64:", "\r\nX-VELMORA-RTF:");
}

// A calendar text from the server, its own values as the program writes them again.
QByteArray LocalText(const QByteArray& text)
{
    return WithOwnValues(text, [](const QByteArray& value) {
        QByteArray plain;
        for (qsizetype i = 0; i < value.size(); ++i) {
            const bool escaped = value[i] == '\\' && i + 1 < value.size()
                && (value[i + 1] == '\\' || value[i + 1] == ',' || value[i + 1] == ';');
            if (escaped) {
                ++i;
                plain += value[i];
            } else {
                plain += value[i];
            }
        }
        return plain;
    });
}

// A record as the server has it.
struct Fetched {
    QString href;
    QString etag;
    OneRecord record;
};

class Pass {
public:
    Pass(CalDavRequests& requests, const std::function<void(const SyncState&)>& keepState, const SyncInput& input)
        : m_requests(requests)
        , m_keepState(keepState)
        , m_in(input)
        , m_kept(input.state)
    {
        if (m_kept.calendar != input.calendar.toString()) {
            // Another calendar: what was known of the old one says nothing of this one.
            m_kept = SyncState {};
            m_kept.calendar = input.calendar.toString();
        }
        m_out.state = m_kept;
    }

    SyncOutcome Run()
    {
        if (List() && Fetch()) {
            Decide();
        }
        if (m_out.error.isEmpty()) {
            m_out.state.syncToken = m_newToken;
        }
        return std::move(m_out);
    }

private:
    // The decoded path of an href, which is how hrefs are compared.
    QString Key(const QString& href) const { return ResolveHref(m_in.calendar, href).path(QUrl::FullyDecoded); }

    // The hash of a record's calendar text, as Hash, taken from the kept state while its fields are as they were
    // then: writing every record as a calendar at every pass would cost the idle pass most of its time.
    QString HashOf(const OneRecord& one, const SyncedRecord* last) const
    {
        if (last != nullptr && !last->fields.isEmpty() && last->fields == FieldsHash(one)) {
            return last->hash;
        }
        return Hash(one);
    }

    // Whether an href of an answer names a resource inside the calendar: the pass reads and writes nowhere else,
    // whatever a server's answer names.
    bool Member(const QString& key) const
    {
        const QString calendarKey = m_in.calendar.path(QUrl::FullyDecoded);
        return key.startsWith(calendarKey) && key.size() > calendarKey.size() && !key.contains(u"/../"_s);
    }

    QUrl At(const QString& key) const
    {
        QUrl url = m_in.calendar;
        url.setPath(key, QUrl::DecodedMode);
        return url;
    }

    // The record's content: a ring is not a change of the alarm, so two computers that both rang it agree.
    QString Hash(const OneRecord& one) const
    {
        const QByteArray text = WriteCalendar(WithRung(one, {}), QTimeZone::utc(), m_in.rtf);
        return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
    }

    // The members and their entity tags, by sync-collection from the kept token when the server has one, else all.
    bool List()
    {
        const QString token = m_kept.syncToken;
        DavListing listing = m_requests.SyncCollection(m_in.calendar, token);
        bool incremental = !token.isEmpty();
        if (!listing.error.isEmpty() && listing.status != 0 && incremental) {
            // The token is no longer valid (403/409) or the server forgot it: list everything.
            listing = m_requests.SyncCollection(m_in.calendar, QString());
            incremental = false;
        }
        if (!listing.error.isEmpty() && listing.status != 0) {
            listing = m_requests.ListEntityTags(m_in.calendar);
        }
        if (!listing.error.isEmpty()) {
            m_out.error = listing.error;
            return false;
        }
        m_newToken = listing.answer.syncToken;
        if (incremental) {
            for (const auto& [id, record] : m_kept.records) {
                m_etags[record.href] = record.etag;
            }
        }
        for (const DavResource& resource : listing.answer.resources) {
            const QString key = Key(resource.href);
            if (!Member(key) || resource.properties.isCollection) {
                continue;
            }
            if (resource.status == 404) {
                m_etags.erase(key);
            } else {
                m_etags[key] = resource.properties.etag;
            }
        }
        return true;
    }

    // Every member that is new or changed since the last pass.
    bool Fetch()
    {
        std::map<QString, QString> idOfHref;
        for (const auto& [id, record] : m_kept.records) {
            idOfHref[record.href] = id;
        }
        QStringList wanted;
        for (const auto& [key, etag] : m_etags) {
            const auto known = idOfHref.find(key);
            if (known == idOfHref.end() || etag.isEmpty() || m_kept.records[known->second].etag != etag) {
                wanted.append(key);
            }
        }
        for (qsizetype first = 0; first < wanted.size(); first += SyncPass::kMultigetBatch) {
            if (!FetchBatch(wanted.mid(first, SyncPass::kMultigetBatch))) {
                return false;
            }
        }
        return true;
    }

    bool FetchBatch(const QStringList& keys)
    {
        QStringList hrefs;
        for (const QString& key : keys) {
            hrefs.append(QString::fromLatin1(At(key).path(QUrl::FullyEncoded).toLatin1()));
        }
        const DavListing listing = m_requests.Multiget(m_in.calendar, hrefs);
        if (!listing.error.isEmpty()) {
            m_out.error = listing.error;
            return false;
        }
        for (const DavResource& resource : listing.answer.resources) {
            const QString key = Key(resource.href);
            if (!Member(key)) {
                continue;
            }
            if (resource.status == 404) {
                m_etags.erase(key);
                continue;
            }
            Take(key, resource.properties.etag, resource.properties.calendarData.toUtf8());
        }
        return true;
    }

    // A resource's records; one that this program cannot read is left alone, neither taken nor removed.
    void Take(const QString& key, const QString& etag, const QByteArray& data)
    {
        const CalendarReading reading = ReadCalendar(LocalText(data), m_in.now, m_in.rtf);
        if (reading.problem != CalendarProblem::None) {
            return;
        }
        for (const auto& [id, one] : RecordsById(reading.records)) {
            m_fetched[id] = { key, etag, one };
        }
    }

    void Decide()
    {
        const std::map<QString, OneRecord> local = RecordsById(m_in.local);
        std::set<QString> ids;
        for (const auto& [id, one] : local) {
            ids.insert(id);
        }
        for (const auto& [id, record] : m_kept.records) {
            ids.insert(id);
        }
        for (const auto& [id, fetched] : m_fetched) {
            ids.insert(id);
        }
        for (const QString& id : ids) {
            const auto here = local.find(id);
            const OneRecord* mine = here != local.end() ? &here->second : nullptr;
            const auto fetched = m_fetched.find(id);
            const Fetched* theirs = fetched != m_fetched.end() ? &fetched->second : nullptr;
            const auto synced = m_kept.records.find(id);
            const SyncedRecord* last = synced != m_kept.records.end() ? &synced->second : nullptr;
            if (!Settle(id, mine, theirs, last)) {
                return;
            }
        }
    }

    // Brings one record in line on both sides; false when the server could not be reached.
    bool Settle(const QString& id, const OneRecord* mineAsIs, const Fetched* theirsAsIs, const SyncedRecord* last)
    {
        if (!SettleMerged(id, mineAsIs, theirsAsIs, last)) {
            return false;
        }
        // The server's later ring comes here too, when nothing else of the record does.
        const QString rungThere = theirsAsIs != nullptr ? RungOf(theirsAsIs->record) : QString();
        const bool stored
            = std::ranges::any_of(m_out.toStore.alarms, [&](const CalendarAlarm& a) { return a.id == id; });
        if (mineAsIs != nullptr && rungThere > RungOf(*mineAsIs) && !stored) {
            Append(m_out.toStore, WithRung(*mineAsIs, rungThere));
        }
        return true;
    }

    bool SettleMerged(const QString& id, const OneRecord* mineAsIs, const Fetched* theirsAsIs, const SyncedRecord* last)
    {
        // Rings merge rather than conflict: both sides take the later moment an alarm rang.
        const QString rungHere = mineAsIs != nullptr ? RungOf(*mineAsIs) : QString();
        const QString rungThere = theirsAsIs != nullptr ? RungOf(theirsAsIs->record) : QString();
        const QString rung = std::max(rungHere, rungThere);
        std::optional<OneRecord> mineMerged;
        if (mineAsIs != nullptr) {
            mineMerged = WithRung(*mineAsIs, rung);
        }
        std::optional<Fetched> theirsMerged;
        if (theirsAsIs != nullptr) {
            theirsMerged = Fetched { theirsAsIs->href, theirsAsIs->etag, WithRung(theirsAsIs->record, rung) };
        }
        const OneRecord* mine = mineMerged ? &*mineMerged : nullptr;
        const Fetched* theirs = theirsMerged ? &*theirsMerged : nullptr;
        // Rang here since the server last heard of it.
        const bool rangHere = rungHere > (theirsAsIs != nullptr ? rungThere : last != nullptr ? last->rung : QString());

        const QString myHash = mine != nullptr ? HashOf(*mine, last) : QString();
        const QString theirHash = theirs != nullptr ? Hash(theirs->record) : QString();
        if (mine != nullptr && theirs != nullptr && myHash == theirHash) {
            if (rangHere) {
                return Send(id, *mine, theirs->href, theirs->etag);
            }
            if (rungThere > rungHere) {
                Receive(id, *theirs, theirHash);
                return true;
            }
            Remember(m_out.state, id, { theirs->href, theirs->etag, myHash, rung, FieldsHash(*mine) });
            return true;
        }
        const bool changedHere = mine != nullptr && (last == nullptr || last->hash != myHash || rangHere);
        const bool changedThere = theirs != nullptr && (last == nullptr || last->hash != theirHash);
        const bool goneThere = last != nullptr && theirs == nullptr && !m_etags.contains(last->href);
        // The version the server has of a record unchanged there: the one last synced, under its present tag.
        QString etagThere = last != nullptr ? last->etag : QString();
        if (theirs != nullptr && last != nullptr && !changedThere) {
            m_out.state.records[id].etag = theirs->etag;
            etagThere = theirs->etag;
        }
        if (changedThere) {
            if (changedHere) {
                return Conflict(id, *mine, *theirs);
            }
            // Changed there, unchanged or removed here: the change is kept.
            Receive(id, *theirs, theirHash);
            return true;
        }
        if (goneThere) {
            if (changedHere) {
                // Removed there, changed here: the change goes back up as a new resource.
                return Send(id, *mine, {}, {});
            }
            m_out.state.records.erase(id);
            if (mine != nullptr) {
                m_out.toRemove.append(id);
                ++m_out.removedHere;
            }
            return true;
        }
        if (changedHere) {
            return last != nullptr ? Send(id, *mine, last->href, etagThere) : Send(id, *mine, {}, {});
        }
        if (mine == nullptr && last != nullptr) {
            return Remove(id, last->href, etagThere);
        }
        return true;
    }

    void Receive(const QString& id, const Fetched& theirs, const QString& hash)
    {
        Append(m_out.toStore, theirs.record);
        Remember(m_out.state, id, { theirs.href, theirs.etag, hash, RungOf(theirs.record), FieldsHash(theirs.record) });
        ++m_out.received;
    }

    static void Remember(SyncState& state, const QString& id, const SyncedRecord& record)
    {
        state.records[id] = record;
    }

    // PUT of a record: over the version etag names, or as a new resource (empty href and etag).
    bool Send(const QString& id, const OneRecord& mine, const QString& knownHref, const QString& etag)
    {
        const QString href = knownHref.isEmpty() ? m_in.calendar.path(QUrl::FullyDecoded) + id + u".ics"_s : knownHref;
        const DavWrite write = Put(href, mine, etag);
        if (write.Succeeded()) {
            const SyncedRecord record { href, write.etag, Hash(mine), RungOf(mine), FieldsHash(mine) };
            Remember(m_out.state, id, record);
            Remember(m_kept, id, record);
            m_keepState(m_kept);
            ++m_out.sent;
            return true;
        }
        if (write.Refused()) {
            // Someone wrote it in between: what is there now decides, as a conflict.
            const std::optional<Fetched> theirs = FetchOne(href);
            if (!m_out.error.isEmpty()) {
                return false;
            }
            if (theirs) {
                return Conflict(id, mine, *theirs);
            }
            return true; // gone in between: the next pass sends it again
        }
        return Failed(write, u"PUT"_s, href);
    }

    DavWrite Put(const QString& href, const OneRecord& one, const QString& etag)
    {
        return m_requests.Put(At(href), ServerText(WriteCalendar(one, QTimeZone::utc(), m_in.rtf)), etag);
    }

    bool Remove(const QString& id, const QString& href, const QString& etag)
    {
        const DavWrite write = m_requests.Delete(At(href), etag);
        if (write.Succeeded() || write.status == 404) {
            m_out.state.records.erase(id);
            m_kept.records.erase(id);
            m_keepState(m_kept);
            ++m_out.removedThere;
            return true;
        }
        if (write.Refused()) {
            // Changed there since: the change is kept and comes back here.
            const std::optional<Fetched> theirs = FetchOne(href);
            if (theirs) {
                Receive(id, *theirs, Hash(theirs->record));
            }
            return m_out.error.isEmpty();
        }
        return Failed(write, u"DELETE"_s, href);
    }

    std::optional<Fetched> FetchOne(const QString& href)
    {
        std::map<QString, Fetched> earlier;
        earlier.swap(m_fetched);
        const bool fetched = FetchBatch({ href });
        std::optional<Fetched> found;
        for (const auto& [id, one] : m_fetched) {
            found = one;
        }
        m_fetched.swap(earlier);
        return fetched ? found : std::nullopt;
    }

    // Both sides changed the record: the newer change keeps the identifier, the other becomes a marked copy. The
    // copy goes to the server first, as a new resource, so that no version is ever only in memory.
    bool Conflict(const QString& id, const OneRecord& mine, const Fetched& theirs)
    {
        ++m_out.conflicts;
        const QString myTime = ChangeTime(mine);
        const bool mineWins = !myTime.isEmpty() && myTime > ChangeTime(theirs.record);
        const OneRecord copy
            = mineWins ? ConflictCopy(theirs.record, m_in.calendar.host()) : ConflictCopy(mine, m_in.hostName);
        const QString copyId = IdOf(copy);
        const QString copyHref = m_in.calendar.path(QUrl::FullyDecoded) + copyId + u".ics"_s;
        const DavWrite copyWrite = Put(copyHref, copy, {});
        if (!copyWrite.Succeeded()) {
            return Failed(copyWrite, u"PUT"_s, copyHref);
        }
        Append(m_out.toStore, copy);
        Remember(m_out.state, copyId, { copyHref, copyWrite.etag, Hash(copy), RungOf(copy), FieldsHash(copy) });
        if (!mineWins) {
            Receive(id, theirs, Hash(theirs.record));
            return true;
        }
        const DavWrite write = Put(theirs.href, mine, theirs.etag);
        if (write.Succeeded()) {
            const SyncedRecord record { theirs.href, write.etag, Hash(mine), RungOf(mine), FieldsHash(mine) };
            Remember(m_out.state, id, record);
            Remember(m_kept, id, record);
            m_keepState(m_kept);
            ++m_out.sent;
            return true;
        }
        // Refused again: changed once more in between; the next pass settles it.
        return write.Refused() || Failed(write, u"PUT"_s, theirs.href);
    }

    bool Failed(const DavWrite& write, const QString& method, const QString& href)
    {
        m_out.error = write.error.isEmpty()
            ? u"the server refused %1 %2 with status %3"_s.arg(method, href).arg(write.status)
            : write.error;
        return false;
    }

    CalDavRequests& m_requests;
    const std::function<void(const SyncState&)>& m_keepState;
    const SyncInput& m_in;
    // The last pass's state with only the writes of this pass that went through: safe to keep at any moment, since
    // it claims nothing about records this pass has yet to store here.
    SyncState m_kept;
    SyncOutcome m_out;
    QString m_newToken;
    // The server's members (decoded paths) and their entity tags.
    std::map<QString, QString> m_etags;
    // The new and changed members' records, by identifier.
    std::map<QString, Fetched> m_fetched;
};

} // namespace

QString ResourceName(const QString& recordId)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(recordId)) + u".ics"_s;
}

SyncPass::SyncPass(CalDavRequests& requests, std::function<void(const SyncState&)> keepState)
    : m_requests(requests)
    , m_keepState(std::move(keepState))
{
}

SyncOutcome SyncPass::Run(const SyncInput& input)
{
    return Pass(m_requests, m_keepState, input).Run();
}
