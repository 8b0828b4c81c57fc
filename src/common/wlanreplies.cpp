/*
 * Builds and reads the texts of wlan shell exchanges with the device. Commands are built with
 * shell quoting, and secrets are masked for display. Credentials are checked for characters the
 * line cannot carry. Scan lines become five-field entries, kept one per SSID by level, with WEP
 * networks removed. Saved-network listing lines choose the next step through WlanListChoice, and
 * WlanStatusLines keeps three status keys for completion, IP address and display.
 */
#include "wlanreplies.h"

#include "continuationqueue.h"

#include <QHostAddress>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

QStringList wlan_words(const QString &reply)
{
    // A run of blanks separates just one word, so blanks inside an SSID collapse to one.
    return reply.split(u' ', Qt::SkipEmptyParts);
}

bool is_wlan_interface(const QString &reply)
{
    static const QRegularExpression name(u"\\A[A-Za-z0-9_.-]{1,15}\\z"_s);
    // The whole reply must be 1 to 15 characters of letters, digits, "_", "." or "-" and contain
    // "wlan": "wlan0" passes, "eth0" does not.
    return name.match(reply).hasMatch() && reply.contains("wlan"_L1);
}

bool is_wlan_failure(const QString &reply)
{
    // A reply with "=" is a status line even when it contains "FAIL".
    return reply.contains("FAIL"_L1) && !reply.contains(u'=');
}

bool is_wlan_network_id(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        // Only ASCII digits count, with no length limit.
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

QString wlan_quoted(const QString &value)
{
    QString inner = value;
    // Each single quote closes the outer quoting, adds an escaped quote and reopens it: it's
    // becomes '"it'\''s"'. For a POSIX shell the double quotes stay part of the argument.
    inner.replace(u'\'', "'\\''"_L1);
    return "'\""_L1 + inner + "\"'"_L1;
}

QString wlan_set_command(const QString &dev, const QString &id, const QString &field,
                         const QString &value)
{
    return "SHELL: wlan set "_L1 + dev + u' ' + id + u' ' + field + u' ' + wlan_quoted(value);
}

QString masked_command(const QString &command)
{
    // Only a command that begins exactly so and sets psk or password is masked. Everything after
    // the field name, quotes included, becomes "***".
    static const QRegularExpression secret(
        u"\\A(SHELL: wlan set \\S+ \\S+ (?:psk|password) ).*\\z"_s,
        QRegularExpression::DotMatchesEverythingOption);
    QString text = command;
    text.replace(secret, u"\\1***"_s);
    return text;
}

CredentialProblem credential_problem(const QString &value)
{
    for (const QChar c : value) {
        // The first offending character decides. A character above 0xff is reported before any
        // control character, and tab and newline count as controls.
        if (c.unicode() > 0xff)
            return CredentialProblem::NotLatin1;
        if (c.category() == QChar::Other_Control)
            return CredentialProblem::ControlCharacter;
    }
    return CredentialProblem::None;
}

QString get_ssid(const QString &text)
{
    QStringList parts = text.split(u' ');
    // Leading words are joined until four parts remain: "My Net a b c" gives "My Net". Text with
    // four or fewer parts gives its first word.
    while (parts.size() > 4) {
        parts[0] += u' ' + parts.at(1);
        parts.removeAt(1);
    }
    return parts.first();
}

QStringList wlan_scan_entry(const QString &line)
{
    QStringList words = wlan_words(line);
    if (words.size() < 5)
        return {};
    // Words from the fifth on form the SSID at index 4, with index 2 the level and index 3 the
    // flags. "aa:bb 2412 -60 [WPA2-PSK] My Net" gives five fields ending in "My Net".
    const QString ssid = words.mid(4).join(u' ');
    words.resize(4);
    words.append(ssid);
    return words;
}

namespace {

// A level that is no number, or none a receiver could see, counts as 0.
int scan_level(const QString &text)
{
    bool ok = false;
    const int level = text.toInt(&ok, 10);
    return ok && level >= -300 && level <= 50 ? level : 0;
}

// SSID, " / ", level as sent, " dBm".
QString box_text(const QString &ssid, const QString &level)
{
    return ssid + " / "_L1 + level + " dBm"_L1;
}

} // namespace

// Scan lines and entries are matched by index. The result is 0 when no entry has this SSID, 1 when
// the kept one is at least as strong (a tie keeps the older), and 2 when the weaker older one was
// removed from both lists.
int merge_scan_entry(const QStringList &entry, QStringList &scan, QList<QStringList> &entries)
{
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries.at(i).value(4) != entry.value(4))
            continue;
        if (scan_level(entry.value(2)) <= scan_level(entries.at(i).value(2)))
            return 1;
        scan.removeAt(i);
        entries.removeAt(i);
        return 2;
    }
    return 0;
}

void sort_out_wlan_scan(QStringList &scan, QList<QStringList> &entries)
{
    entries.clear();
    // Lines before `line` are the kept ones, one per entry.
    qsizetype line = 0;
    while (line < scan.size()) {
        const QStringList entry = wlan_scan_entry(scan.at(line));
        if (entry.isEmpty()) {
            scan.removeAt(line);
            continue;
        }
        const int merged = merge_scan_entry(entry, scan, entries);
        if (merged == 1) {
            scan.removeAt(line);
            continue;
        }
        // Removing an earlier line shifted the current one down by one.
        if (merged == 2)
            --line;
        // The check comes after the merge, so a WEP entry is dropped even where it replaced an
        // older one.
        if (entry.at(3).contains("WEP"_L1)) {
            scan.removeAt(line);
            continue;
        }
        // Kept lines and entries grow together and stay the same length and order.
        entries.append(entry);
        ++line;
    }
}

bool continue_scan_line(QString &line, QStringView text)
{
    // A line that has reached the bound was cut before.
    if (line.size() >= ContinuationQueue::MaxJoined)
        return false;
    return ContinuationQueue::appendCapped(line, text);
}

QString wlan_key_management(const QString &flags)
{
    // PSK is checked before EAP, so flags naming both give WPA-PSK.
    if (flags.contains("WPA-PSK"_L1) || flags.contains("WPA2-PSK"_L1))
        return u"WPA-PSK"_s;
    if (flags.contains("WPA-EAP"_L1) || flags.contains("WPA2-EAP"_L1))
        return u"WPA-EAP"_s;
    return u"NONE"_s;
}

QString wlan_box_text(const QStringList &entry)
{
    return box_text(entry.value(4), entry.value(2));
}

WlanNetwork wlan_network(const QStringList &entry)
{
    return {entry.value(4), entry.value(2), wlan_key_management(entry.value(3))};
}

QString wlan_box_label(const WlanNetwork &network)
{
    QString label = box_text(network.ssid, network.level);
    // A doubled "&" shows as itself in a Qt label instead of marking a shortcut.
    label.replace(u'&', "&&"_L1);
    return label;
}

std::optional<WlanListEntry> wlan_list_entry(const QString &line)
{
    QStringList words = wlan_words(line);
    // The first word is the numeric id, the last word is the flags when it starts with "[" and
    // another word remains, the word before it is the BSSID, and the rest is the SSID. "0 Home Net
    // any [DISABLED]" gives SSID "Home Net" and BSSID "any".
    if (words.size() < 2 || !is_wlan_network_id(words.first()))
        return std::nullopt;
    WlanListEntry entry;
    entry.id = words.takeFirst();
    if (words.size() > 1 && words.last().startsWith(u'['))
        entry.flags = words.takeLast();
    entry.bssid = words.takeLast();
    entry.ssid = words.join(u' ');
    return entry;
}

void WlanListChoice::read(const QString &line, const QString &ssid)
{
    const std::optional<WlanListEntry> entry = wlan_list_entry(line);
    // Lines that do not parse or name another SSID change nothing, so across a listing the last
    // matching line decides.
    if (!entry)
        return;
    if (entry->ssid.isEmpty() && entry->bssid == "any"_L1) {
        // A saved entry without SSID takes this network.
        netid = entry->id;
        next_state = 5;
    } else if (entry->ssid == ssid) {
        // Current and plain saved entries both lead to step 12. Only a disabled one also records
        // its id, for step 10.
        if (entry->flags.contains("CURRENT"_L1)) {
            next_state = 12;
        } else if (entry->flags.contains("DISABLED"_L1)) {
            netid = entry->id;
            next_state = 10;
        } else {
            next_state = 12;
        }
    }
}

std::optional<QString> wlan_status_value(const QString &line, const QString &key)
{
    // The key must be followed at once by "=", so "bssid=..." never matches "ssid". "ssid=" gives
    // an empty value.
    if (line.size() <= key.size() || !line.startsWith(key) || line.at(key.size()) != u'=')
        return std::nullopt;
    return line.mid(key.size() + 1);
}

bool is_wlan_status_line(const QString &line)
{
    // A letter first, then letters, digits, "_" or blanks, then "=".
    static const QRegularExpression status(u"\\A[A-Za-z][A-Za-z0-9_ ]*="_s);
    return status.match(line).hasMatch();
}

bool wlan_no_such_device(const QString &reply)
{
    // The phrase counts only at the start or after a blank.
    return reply.startsWith("No such device"_L1) || reply.contains(" No such device"_L1);
}

const QStringList &WlanStatusLines::kept_keys()
{
    static const QStringList keys{u"ssid"_s, u"wpa_state"_s, u"ip_address"_s};
    return keys;
}

std::optional<QString> WlanStatusLines::read(const QString &line)
{
    // The first kept key that matches wins. A key seen before is updated in place, so the order is
    // that of first arrival.
    for (const QString &key : kept_keys()) {
        std::optional<QString> found = wlan_status_value(line, key);
        if (!found)
            continue;
        for (auto &kept : m_values) {
            if (kept.first == key) {
                kept.second = *std::move(found);
                return key;
            }
        }
        m_values.append({key, *std::move(found)});
        return key;
    }
    return std::nullopt;
}

bool WlanStatusLines::completed() const
{
    return value(u"wpa_state"_s) == u"COMPLETED"_s;
}

bool WlanStatusLines::other_state() const
{
    // With no wpa_state seen yet, both this and completed() are false.
    const std::optional<QString> state = value(u"wpa_state"_s);
    return state && *state != "COMPLETED"_L1;
}

std::optional<QString> WlanStatusLines::value(const QString &key) const
{
    for (const auto &kept : m_values) {
        if (kept.first == key)
            return kept.second;
    }
    return std::nullopt;
}

QString WlanStatusLines::text() const
{
    QString joined;
    // Each pair is preceded by a blank: " ssid=Home wpa_state=COMPLETED".
    for (const auto &kept : m_values)
        joined += u' ' + kept.first + u'=' + kept.second;
    return joined;
}

QString get_wlan_ip(const WlanStatusLines &replies)
{
    const std::optional<QString> value = replies.value(u"ip_address"_s);
    if (!value)
        return u"no ip address"_s;
    // Only the first blank-separated part counts. A null QHostAddress rejects anything else.
    const QString address = value->section(u' ', 0, 0);
    // Shown as a tool tip, which would read markup: only an address passes.
    if (QHostAddress(address).isNull())
        return u"no ip address"_s;
    return address;
}
