// The WLAN replies and commands on arbitrary device text: nothing a reply
// holds becomes part of a command unchecked, a quoted value stays one shell
// argument, a secret never shows, and the sorted scan, the list's choice,
// the continued scan line and the status lines keep their shape and bounds.
#include "continuationqueue.h"
#include "wlanreplies.h"

#include <QHostAddress>

#include <cstdint>
#include <cstdlib>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

void require(bool condition)
{
    if (!condition)
        abort();
}

// The words a POSIX shell makes of `text` (quotes removed), or nothing when a
// quote is left open. Only what the quoting uses: single quotes, backslash,
// blanks.
std::optional<QStringList> shell_words(const QString &text)
{
    QStringList words;
    QString word;
    bool in_word = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\'') {
            const qsizetype end = text.indexOf(u'\'', i + 1);
            if (end < 0)
                return std::nullopt;
            word += text.mid(i + 1, end - i - 1);
            in_word = true;
            i = end;
        } else if (c == u'\\' && i + 1 < text.size()) {
            word += text.at(++i);
            in_word = true;
        } else if (c == u' ' || c == u'\t' || c == u'\n') {
            if (in_word)
                words << word;
            word.clear();
            in_word = false;
        } else {
            // Anything else outside quotes could be read by the shell.
            require(c.isLetterOrNumber() || QStringView(u":-_.").contains(c));
            word += c;
            in_word = true;
        }
    }
    if (in_word)
        words << word;
    return words;
}

void check_commands(const QString &value)
{
    for (const QString &field : {u"ssid"_s, u"psk"_s, u"identity"_s, u"password"_s}) {
        const QString command = wlan_set_command(u"wlan0"_s, u"3"_s, field, value);
        const std::optional<QStringList> words = shell_words(command);
        require(words.has_value());
        require(*words == QStringList({u"SHELL:"_s, u"wlan"_s, u"set"_s, u"wlan0"_s, u"3"_s, field,
                                       u'"' + value + u'"'}));
        const bool secret = field == "psk"_L1 || field == "password"_L1;
        require(masked_command(command) ==
                (secret ? "SHELL: wlan set wlan0 3 "_L1 + field + " ***"_L1 : command));
    }
    // Whatever is masked keeps its command and loses all after the field.
    const QString masked = masked_command(value);
    if (masked != value)
        require(masked.startsWith("SHELL: wlan set "_L1) && masked.endsWith("***"_L1) &&
                masked.size() <= value.size() + 3);

    // A credential is sent only when every character reaches the device as typed.
    bool sendable = true;
    for (const QChar c : value)
        sendable = sendable && c.unicode() <= 0xff && c.category() != QChar::Other_Control;
    require((credential_problem(value) == CredentialProblem::None) == sendable);
}

void check_line(const QString &line, const QString &ssid)
{
    if (is_wlan_interface(line)) {
        require(line.size() <= 15 && line.contains("wlan"_L1));
        for (const QChar c : line)
            require(c.unicode() < 0x80 &&
                    (c.isLetterOrNumber() || QStringView(u"_.-").contains(c)));
    }
    if (is_wlan_network_id(line)) {
        for (const QChar c : line)
            require(c >= u'0' && c <= u'9');
    }

    const QStringList entry = wlan_scan_entry(line);
    if (!entry.isEmpty()) {
        require(entry.size() == 5 && !entry.at(4).isEmpty());
        require(get_ssid(wlan_box_text(entry)) == entry.at(4));
        const QString keys = wlan_key_management(entry.at(3));
        require(keys == "WPA-PSK"_L1 || keys == "WPA-EAP"_L1 || keys == "NONE"_L1);
        const WlanNetwork network = wlan_network(entry);
        require(network.ssid == entry.at(4) && network.key_management == keys);
        // Every "&" of the label is doubled: it shows the text and marks no shortcut.
        const QString label = wlan_box_label(network);
        require(QString(label).replace("&&"_L1, "&"_L1) == wlan_box_text(entry));
        require(label.count(u'&') == 2 * wlan_box_text(entry).count(u'&'));
    }

    if (const std::optional<WlanListEntry> saved = wlan_list_entry(line))
        require(is_wlan_network_id(saved->id) && !saved->bssid.isEmpty());

    WlanListChoice choice;
    choice.read(line, ssid);
    require(choice.next_state == 3 || choice.next_state == 5 || choice.next_state == 10 ||
            choice.next_state == 12);
    require(choice.netid.isEmpty() || is_wlan_network_id(choice.netid));
}

void check_scan(const QStringList &lines)
{
    QStringList scan = lines;
    QList<QStringList> entries;
    sort_out_wlan_scan(scan, entries);
    require(scan.size() == entries.size() && scan.size() <= lines.size());
    QStringList ssids;
    for (qsizetype i = 0; i < scan.size(); ++i) {
        require(entries.at(i) == wlan_scan_entry(scan.at(i)));
        require(!entries.at(i).at(3).contains("WEP"_L1));
        require(!ssids.contains(entries.at(i).at(4)));
        ssids << entries.at(i).at(4);
    }
}

// Continuations without their record grow the last scan line up to the
// length of a joined sentence, and say so once.
void check_continuations(const QStringList &lines)
{
    QString line;
    int cuts = 0;
    for (const QString &piece : lines) {
        const QString before = line;
        const bool cut = continue_scan_line(line, piece);
        require(line.size() <= ContinuationQueue::MaxJoined);
        require(line.startsWith(before) &&
                piece.startsWith(QStringView(line).sliced(before.size())));
        require(cut == (before.size() < ContinuationQueue::MaxJoined &&
                        before.size() + piece.size() > ContinuationQueue::MaxJoined));
        cuts += cut;
    }
    require(cuts <= 1);
}

void check_status(const QStringList &lines)
{
    WlanStatusLines status;
    for (const QString &line : lines) {
        status.append(line);
        require(status.lines().size() <= WlanStatusLines::max_lines);
        require(status.lines().last() == line);
    }
    const QString ip = get_wlan_ip(status);
    require(ip == "no ip address"_L1 || !QHostAddress(ip).isNull());
    if (status.completed())
        require(status.any_contains(u"wpa_state=COMPLETED"_s));
}

} // namespace

// Input: UTF-8 text, one reply line per line; the first line is also the
// network asked for and a value to send.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lines = text.split(u'\n');
    check_commands(lines.first());
    for (const QString &line : lines)
        check_line(line, lines.first());
    check_scan(lines);
    check_continuations(lines);
    check_status(lines);
    return 0;
}
