/*
 * Simulates the router's WLAN client behind "SHELL: wlan ..." commands. handle splits a command
 * with shellWords, checks the interface and acts on the verb; reply cuts each answer line into
 * "$GPTXT" sentences and queues them in pending, which sendPending sends either all at once or one
 * line per gap of lineTimer. associate first calls disconnectNow, then chains two single-shot
 * timers: the association result, then the address. Each timer checks the generation it captured,
 * so a later disconnect or association makes it do nothing, and waits counts the timers still to
 * fire so settled can report quiet. Model lines read by load or loadText set the starting entries,
 * networks, credentials and timings.
 */
#include "wlanmodel.h"

#include "sentence.h"

#include <QTimer>

namespace TarvolinSim {

namespace {

// A sentence stays within the NMEA length; the rest follows in "CONT" records.
constexpr qsizetype maxSentence = 79;

// The first sentence carries prefix and later ones "$GPTXT,CONT,", each taking as much text as
// keeps head plus text at maxSentence bytes; e.g. a 100-byte reply line after the 18-byte
// "$GPTXT,SHELL,WLAN," gets 61 bytes, then the 12-byte CONT head leaves room for the other 39. The
// do-while sends one sentence even for empty text.
QList<QByteArray> cutIntoSentences(const QByteArray &prefix, const QByteArray &text)
{
    QList<QByteArray> out;
    QByteArray head = prefix;
    qsizetype at = 0;
    do {
        const qsizetype room = maxSentence - head.size();
        out.append(makeSentence(head + text.mid(at, room)));
        at += room;
        head = "$GPTXT,CONT,";
    } while (at < text.size());
    return out;
}

// A value the device hands on in double quotes is a string; without them it
// is taken as it stands (a hexadecimal key).
QByteArray unquotedValue(const QByteArray &word)
{
    // Both ends must be quotes and the word at least two bytes, so a lone '"' is kept as it
    // stands.
    if (word.size() >= 2 && word.startsWith('"') && word.endsWith('"'))
        return word.mid(1, word.size() - 2);
    return word;
}

} // namespace

QList<QByteArray> shellWords(const QByteArray &text, bool *ok)
{
    QList<QByteArray> words;
    QByteArray word;
    bool inWord = false;
    enum
    {
        Plain,
        Single,
        Double
    } mode = Plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (mode == Single) {
            if (c == '\'')
                mode = Plain;
            else
                word += c;
            continue;
        }
        if (mode == Double) {
            if (c == '"') {
                mode = Plain;
            } else if (c == '\\' && i + 1 < text.size() &&
                       QByteArray("$`\"\\\n").contains(text.at(i + 1))) {
                word += text.at(++i);
            } else {
                word += c;
            }
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n') {
            if (inWord)
                words.append(word);
            word.clear();
            inWord = false;
            continue;
        }
        // Set before the quote checks, so '' or "" alone still makes an empty word.
        inWord = true;
        if (c == '\'')
            mode = Single;
        else if (c == '"')
            mode = Double;
        else if (c == '\\' && i + 1 < text.size())
            word += text.at(++i);
        else
            word += c;
    }
    if (inWord)
        words.append(word);
    *ok = mode == Plain;
    return *ok ? words : QList<QByteArray>();
}

// The timer is a child of the model; each timeout sends one queued line.
WlanModel::WlanModel(QObject *parent) : QObject(parent), lineTimer(new QTimer(this))
{
    connect(lineTimer, &QTimer::timeout, this, &WlanModel::sendNextLine);
}

bool WlanModel::load(const QString &fileName, QString *error)
{
    return readOptionFile(fileName, QStringLiteral("a model line (see --help)"), error,
                          [this](const QByteArray &line) { return readLine(line); });
}

bool WlanModel::loadText(const QByteArray &text, QString *error)
{
    // Blank and '#' lines are counted too, so the number in the error matches the text.
    int lineNumber = 0;
    for (QByteArray line : text.split('\n')) {
        ++lineNumber;
        while (line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        if (!readLine(line)) {
            *error = QStringLiteral("line %1: expected a model line").arg(lineNumber);
            return false;
        }
    }
    return true;
}

// Fields are tab-separated. "entry id [ssid [DISABLED|CURRENT]]" accepts any other fourth field as
// neither; CURRENT connects at once with the address read so far, and a later "address" line
// updates it. "network level flags ssid [bssid]" stores fields in Network order.
bool WlanModel::readLine(const QByteArray &line)
{
    const QList<QByteArray> f = line.split('\t');
    const QByteArray &key = f.at(0);
    bool ok = true;
    if (key == "interface" && f.size() == 2) {
        interface = f.at(1);
    } else if (key == "entry" && f.size() >= 2 && f.size() <= 4) {
        Entry e;
        e.id = f.at(1).toInt(&ok);
        e.ssid = f.value(2);
        e.disabled = f.value(3) == "DISABLED";
        e.saved = true;
        e.preset = true;
        e.presetWithoutSsid = e.ssid.isEmpty();
        if (f.value(3) == "CURRENT") {
            e.joined = true;
            current = e.id;
            wpaState = "COMPLETED";
            ipAddress = address;
        }
        entries.append(e);
    } else if (key == "network" && f.size() >= 4 && f.size() <= 5) {
        // Without a fifth field the BSSID ends in 0x50 plus the network's index in hex: the first
        // is ...:50, the second ...:51.
        const QByteArray bssid =
            f.size() == 5 ? f.at(4)
                          : "00:1a:2b:3c:4d:" + QByteArray::number(0x50 + networks.size(), 16);
        networks.append({bssid, f.at(1), f.at(2), f.at(3)});
    } else if (key == "psk" && f.size() == 3) {
        psks.append({f.at(1), f.at(2)});
    } else if (key == "login" && f.size() == 4) {
        logins.append({f.at(1), f.at(2), f.at(3)});
    } else if (key == "associate" && f.size() == 2) {
        associateMs = f.at(1).toInt(&ok);
    } else if (key == "dhcp" && f.size() == 2) {
        dhcpMs = f.at(1).toInt(&ok);
    } else if (key == "result" && f.size() == 2) {
        result = f.at(1);
    } else if (key == "address" && f.size() == 2) {
        address = f.at(1);
        if (current >= 0)
            ipAddress = address;
    } else if (key == "records" && f.size() == 2) {
        records = f.at(1) == "yes";
        // Only "yes" or "no" is accepted.
        ok = records || f.at(1) == "no";
    } else if (key == "gap" && f.size() == 2) {
        lineGapMs = f.at(1).toInt(&ok);
    } else {
        ok = false;
    }
    return ok;
}

void WlanModel::reply(const QList<QByteArray> &lines)
{
    // Each reply line is its own pending item, so with a gap its CONT sentences go out together.
    for (const QByteArray &line : lines)
        pending.append(cutIntoSentences("$GPTXT,SHELL,WLAN,", line));
    sendPending();
}

void WlanModel::record(const QByteArray &text)
{
    // With records off, WLANCON and DHCPCON records are dropped, not queued.
    if (!records)
        return;
    pending.append({makeSentence(text)});
    sendPending();
}

// Without a gap everything goes at once. With one, a line goes at once when
// none is waiting, and each further line a gap later, so that status records
// fall between the lines; a line's CONT records stay right behind it.
void WlanModel::sendPending()
{
    // While the timer runs, new items just wait in the queue for its next tick.
    if (lineTimer->isActive() || pending.isEmpty())
        return;
    if (lineGapMs <= 0) {
        QList<QByteArray> all;
        for (const QList<QByteArray> &line : std::as_const(pending))
            all += line;
        pending.clear();
        emit send(all);
        return;
    }
    // The first line goes at once and the timer sends the rest; it stops on the first tick that
    // finds the queue empty, so settled turns true one gap after the last line.
    sendNextLine();
    lineTimer->start(lineGapMs);
}

void WlanModel::sendNextLine()
{
    if (pending.isEmpty()) {
        lineTimer->stop();
        return;
    }
    emit send(pending.takeFirst());
}

void WlanModel::reportEntries()
{
    QByteArray line = "WLAN entries";
    for (const Entry &e : std::as_const(entries))
        line += ' ' + QByteArray::number(e.id);
    emit report(line);
}

// The id must parse as an integer. The pointer is into entries and stays good only while entries
// is not changed.
WlanModel::Entry *WlanModel::entry(const QByteArray &id)
{
    bool ok = false;
    const int number = id.toInt(&ok);
    if (!ok)
        return nullptr;
    for (Entry &e : entries) {
        if (e.id == number)
            return &e;
    }
    return nullptr;
}

const WlanModel::Network *WlanModel::network(const QByteArray &ssid) const
{
    for (const Network &n : networks) {
        if (n.ssid == ssid)
            return &n;
    }
    return nullptr;
}

bool WlanModel::known(const QList<QList<QByteArray>> &credentials, const QByteArray &ssid)
{
    for (const QList<QByteArray> &credential : credentials) {
        if (credential.at(0) == ssid)
            return true;
    }
    return false;
}

// Entries read from the model pass without checks until setField clears saved. Otherwise the scan
// flags decide: a PSK network needs WPA-PSK and a psk line for the SSID with that key, an EAP
// network needs WPA-EAP and a matching login, any other needs NONE; an SSID the scan does not list
// fails.
bool WlanModel::credentialsRight(const Entry &e) const
{
    if (e.saved)
        return true;
    const Network *n = network(e.ssid);
    if (!n)
        return false;
    if (n->flags.contains("PSK")) {
        return e.keyManagement == "WPA-PSK" && known(psks, e.ssid) &&
               !wrongCredential(psks, e.ssid, 1, e.psk);
    }
    if (n->flags.contains("EAP")) {
        return e.keyManagement == "WPA-EAP" && known(logins, e.ssid) &&
               !wrongCredential(logins, e.ssid, 1, e.identity) &&
               !wrongCredential(logins, e.ssid, 2, e.password);
    }
    return e.keyManagement == "NONE";
}

void WlanModel::disconnectNow()
{
    // Raised first, so association and DHCP timers already started find a newer generation and do
    // nothing.
    ++generation;
    const bool wasConnected = wpaState == "COMPLETED";
    current = -1;
    wpaState = "DISCONNECTED";
    ipAddress.clear();
    // Only a completed connection is reported, so dropping one still SCANNING is silent.
    if (wasConnected) {
        emit report("WLAN disconnected");
        record("$GPTXT,WLANCON," + interface + ",DISCONNECTED");
    }
}

void WlanModel::select(Entry *target)
{
    // Selecting one entry disables all others.
    for (Entry &e : entries)
        e.disabled = target == nullptr || e.id != target->id;
    associate(target);
}

// Unlike select, leaves the other entries' disabled flags as they are.
bool WlanModel::join(int id)
{
    Entry *target = entry(QByteArray::number(id));
    if (!target)
        return false;
    associate(target);
    return true;
}

void WlanModel::associate(Entry *target)
{
    // Re-joining the connected entry does nothing, so no disconnect is reported.
    if (target && current == target->id && wpaState == "COMPLETED")
        return;
    disconnectNow();
    // An entry without an SSID leaves the client DISCONNECTED with no current entry.
    if (!target || target->ssid.isEmpty())
        return;
    current = target->id;
    wpaState = "SCANNING";
    const int id = target->id;
    const int mine = generation;
    // An unscanned network or wrong credentials leave the client SCANNING on this entry until
    // something else disconnects it.
    if (!network(target->ssid) || !credentialsRight(*target))
        return;
    ++waits;
    // The lambda keeps the id, not the pointer, and looks the entry up again, since it may have
    // been removed meanwhile.
    QTimer::singleShot(associateMs, this, [this, id, mine] {
        --waits;
        if (generation != mine)
            return;
        wpaState = result;
        // A result other than COMPLETED becomes the wpa_state and no address follows.
        if (result != "COMPLETED")
            return;
        if (Entry *e = entry(QByteArray::number(id)))
            e->joined = true;
        emit report("WLAN connected " + QByteArray::number(id));
        record("$GPTXT,WLANCON," + interface + ",CONNECTED");
        ++waits;
        QTimer::singleShot(dhcpMs, this, [this, mine] {
            --waits;
            if (generation != mine)
                return;
            ipAddress = address;
            emit report("WLAN address " + address);
            record("$GPTXT,DHCPCON," + interface + ',' + address);
        });
    });
}

QList<WlanModel::EntryState> WlanModel::entryStates() const
{
    QList<EntryState> states;
    for (const Entry &e : entries)
        states.append({e.id, e.ssid, e.preset, e.presetWithoutSsid && !e.ssid.isEmpty(), e.joined});
    return states;
}

QByteArray WlanModel::joinedSsid() const
{
    if (wpaState != "COMPLETED")
        return {};
    for (const Entry &e : entries) {
        if (e.id == current)
            return e.ssid;
    }
    return {};
}

bool WlanModel::settled() const
{
    return waits == 0 && pending.isEmpty() && !lineTimer->isActive();
}

// Connection lines appear only when COMPLETED; frequency and own address are fixed, and an entry
// with no key_mgmt set shows WPA2-PSK. ip_address is shown whenever an address is held.
QList<QByteArray> WlanModel::statusLines() const
{
    QList<QByteArray> lines;
    const Entry *e = nullptr;
    for (const Entry &candidate : entries) {
        if (candidate.id == current)
            e = &candidate;
    }
    if (e && wpaState == "COMPLETED") {
        const Network *n = network(e->ssid);
        lines << "bssid=" + (n ? n->bssid : QByteArray("00:00:00:00:00:00")) << "freq=2437"
              << "ssid=" + e->ssid << "id=" + QByteArray::number(e->id) << "mode=station"
              << "key_mgmt=" +
                     (e->keyManagement.isEmpty() ? QByteArray("WPA2-PSK") : e->keyManagement);
    }
    lines << "wpa_state=" + wpaState;
    if (!ipAddress.isEmpty())
        lines << "ip_address=" + ipAddress;
    lines << "address=00:1a:2b:00:00:01";
    return lines;
}

bool WlanModel::wrongCredential(const QList<QList<QByteArray>> &known, const QByteArray &ssid,
                                int column, const QByteArray &value) const
{
    for (const QList<QByteArray> &credential : known) {
        // Column 1 is the key or user, column 2 the password. An SSID with no credential line
        // never counts as wrong, so any value is accepted for it.
        if (credential.at(0) == ssid && credential.at(column) != value)
            return true;
    }
    return false;
}

QList<QByteArray> WlanModel::setField(Entry &e, const QByteArray &field, const QByteArray &value)
{
    if (field == "ssid") {
        // Any SSID is accepted; only the quotes are removed.
        e.ssid = unquotedValue(value);
    } else if (field == "key_mgmt") {
        // key_mgmt is taken without unquoting and must be one of three words.
        if (value != "WPA-PSK" && value != "WPA-EAP" && value != "NONE")
            return {"FAIL"};
        e.keyManagement = value;
    } else if (field == "psk") {
        // The value is stored before the check, so a FAIL reply still leaves it in the entry.
        e.psk = unquotedValue(value);
        if (wrongCredential(psks, e.ssid, 1, e.psk))
            return {"FAIL"};
    } else if (field == "identity") {
        e.identity = unquotedValue(value);
        if (wrongCredential(logins, e.ssid, 1, e.identity))
            return {"FAIL"};
    } else if (field == "password") {
        e.password = unquotedValue(value);
        if (wrongCredential(logins, e.ssid, 2, e.password))
            return {"FAIL"};
    } else {
        return {"FAIL"};
    }
    // A changed entry is no longer the one saved with its credentials.
    e.saved = false;
    emit report("WLAN set " + QByteArray::number(e.id) + ' ' + field);
    return {"OK"};
}

bool WlanModel::handle(const QByteArray &command)
{
    if (!command.startsWith("SHELL: wlan "))
        return false;
    bool ok = false;
    // Dropping "SHELL: " leaves "wlan" as word 0, the verb as word 1 and the interface as word 2.
    const QList<QByteArray> w = shellWords(command.mid(7), &ok);
    if (!ok || w.size() < 2) {
        reply({"FAIL"});
        return true;
    }
    const QByteArray &verb = w.at(1);
    if (verb == "devs") {
        reply({interface.isEmpty() ? QByteArray("ERR") : interface});
        return true;
    }
    // Every verb but devs must name the model's interface; status answers with the
    // control-interface error text instead of FAIL.
    if (w.size() < 3 || interface.isEmpty() || w.at(2) != interface) {
        if (verb == "status")
            reply({"Failed to connect to non-global ctrl_ifname: " + w.value(2) +
                   "  error: No such device"});
        else
            reply({"FAIL"});
        return true;
    }

    // Each verb needs an exact word count; an extra or missing word gets FAIL.
    if (verb == "update" && w.size() == 3) {
        reply({"OK"});
    } else if (verb == "scan" && w.size() == 3) {
        QList<QByteArray> lines{"bssid / frequency / signal level / flags / ssid"};
        for (const Network &n : std::as_const(networks))
            lines << n.bssid + " 2437 " + n.level + ' ' + n.flags + ' ' + n.ssid;
        reply(lines);
    } else if (verb == "list" && w.size() == 3) {
        QList<QByteArray> lines{"network id / ssid / bssid / flags"};
        for (const Entry &e : std::as_const(entries)) {
            QByteArray line = QByteArray::number(e.id);
            if (!e.ssid.isEmpty())
                line += ' ' + e.ssid;
            line += " any";
            if (e.id == current)
                line += " [CURRENT]";
            else if (e.disabled)
                line += " [DISABLED]";
            lines << line;
        }
        reply(lines);
    } else if (verb == "add" && w.size() == 3) {
        // The new id is one above the highest, or 0 when there are none; the entry starts disabled
        // with no SSID.
        int id = 0;
        for (const Entry &e : std::as_const(entries))
            id = qMax(id, e.id + 1);
        Entry e;
        e.id = id;
        e.disabled = true;
        entries.append(e);
        emit report("WLAN added " + QByteArray::number(id));
        reportEntries();
        reply({QByteArray::number(id)});
    } else if (verb == "set" && w.size() == 6) {
        Entry *e = entry(w.at(3));
        reply(e ? setField(*e, w.at(4), w.at(5)) : QList<QByteArray>{"FAIL"});
    } else if (verb == "select" && w.size() == 4) {
        Entry *e = entry(w.at(3));
        // Selecting the entry 0 when there is none leaves every entry off.
        if (!e && w.at(3) != "0") {
            reply({"FAIL"});
            return true;
        }
        // OK is queued before select runs, so it goes out ahead of any DISCONNECTED record the
        // selection causes.
        reply({"OK"});
        select(e);
    } else if (verb == "status" && w.size() == 3) {
        reply(statusLines());
    } else if (verb == "remove" && w.size() == 4) {
        Entry *e = entry(w.at(3));
        if (!e) {
            reply({"FAIL"});
            return true;
        }
        const int id = e->id;
        // Removing the entry in use disconnects first, which also makes its timers stale.
        if (current == id)
            disconnectNow();
        entries.removeIf([id](const Entry &candidate) { return candidate.id == id; });
        emit report("WLAN removed " + QByteArray::number(id));
        reportEntries();
        reply({"OK"});
    } else {
        reply({"FAIL"});
    }
    return true;
}

} // namespace TarvolinSim
