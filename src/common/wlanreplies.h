#ifndef WLANREPLIES_H
#define WLANREPLIES_H

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// The device's WLAN client, as Kestrova reads its replies and writes its
// commands. The replies arrive one line per "$GPTXT,SHELL,WLAN," record.

// The parts of a reply split at blanks, empty parts skipped.
QStringList wlan_words(const QString &reply);

// An interface name that may become part of a command: a reply such as
// "wlan0;reboot" never does.
bool is_wlan_interface(const QString &reply);

// The device's failure reply ("FAIL", "FAIL-BUSY"); a status line that
// happens to hold the word (a network named so) is none.
bool is_wlan_failure(const QString &reply);

// A network id of the device: digits only.
bool is_wlan_network_id(const QString &text);

// A value as one shell argument that the device hands on in double quotes:
// an apostrophe, a quotation mark, the value, a quotation mark and an
// apostrophe; an apostrophe inside the value is written as '\'' so that no
// value can end the quoting.
QString wlan_quoted(const QString &value);

// "SHELL: wlan set <dev> <id> <field> " + the quoted value.
QString wlan_set_command(const QString &dev, const QString &id, const QString &field,
                         const QString &value);

// A command text as it may be shown: the value of a psk or password command
// is replaced by "***".
QString masked_command(const QString &command);

// Why a typed credential cannot be sent, if it cannot.
enum class CredentialProblem
{
    None,
    ControlCharacter,
    NotLatin1
};
CredentialProblem credential_problem(const QString &value);

// The SSID part of a box text (SSID, " / ", level, " dBm"), also of an SSID
// with blanks: the text before its third blank from the end. The program
// never reads a box back: it keeps the network each box shows.
QString get_ssid(const QString &text);

// --- scan output ----------------------------------------------------------

// A scan line as BSSID, frequency, level, flags and SSID (the words from the
// fifth on joined with single blanks); empty for a line of fewer than five
// words.
QStringList wlan_scan_entry(const QString &line);

// 0: no kept entry has the SSID of `entry`; 1: the kept one is at least as
// strong; 2: the kept one was weaker and has been removed from `scan` and
// `entries` (index-aligned).
int merge_scan_entry(const QStringList &entry, QStringList &scan, QList<QStringList> &entries);

// Keeps one line per SSID (the strongest, the first of equals) and drops
// lines without SSID and WEP networks. Afterwards `scan` holds the kept lines
// in the order received and entry i of `entries` belongs to line i.
void sort_out_wlan_scan(QStringList &scan, QList<QStringList> &entries);

// Appends a continuation that came without its record to the last scan
// line, no further than a joined sentence may reach. True when this call cut
// it there (the rest is dropped, and later pieces silently).
bool continue_scan_line(QString &line, QStringView text);

// "WPA-PSK", "WPA-EAP" or "NONE" for the flags of a scan line.
QString wlan_key_management(const QString &flags);

// SSID, " / ", level as sent, " dBm".
QString wlan_box_text(const QStringList &entry);

// A network of the scan as the device named it.
struct WlanNetwork
{
    QString ssid;
    QString level;
    // "WPA-PSK", "WPA-EAP" or "NONE".
    QString key_management;
};
WlanNetwork wlan_network(const QStringList &entry);

// The text of a network's check box for a button to show: the box text with
// every "&" doubled, so that the device's text is shown as it is and makes
// no keyboard shortcut.
QString wlan_box_label(const WlanNetwork &network);

// --- list output ----------------------------------------------------------

// A line of "wlan list": id, SSID, BSSID, flags. The id is digits only;
// an entry without SSID shows only its id, "any" and its flags.
struct WlanListEntry
{
    QString id;
    QString ssid;
    QString bssid;
    QString flags;
};
std::optional<WlanListEntry> wlan_list_entry(const QString &line);

// What the list of saved entries says about connecting to one network.
struct WlanListChoice
{
    // 3: add an entry; 5: give the entry without SSID this SSID; 10: select
    // the disabled entry; 12: the entry is in use, wait for the connection.
    int next_state = 3;
    QString netid;

    // One line of the list; the last line that decides wins.
    void read(const QString &line, const QString &ssid);
};

// --- status output --------------------------------------------------------

// The value of a status line "key=value", when the line is of that key.
std::optional<QString> wlan_status_value(const QString &line, const QString &key);

// A line of the status output ("wpa_state=COMPLETED", "Supplicant PAE
// state=..."): a key of letters, digits, "_" and blanks that begins with a
// letter, then "=". No answer to "add", "set", "select" or "list" looks so.
bool is_wlan_status_line(const QString &line);

// "No such device" at the start of a reply or after a blank: the device has
// no such WLAN interface.
bool wlan_no_such_device(const QString &reply);

// A status as the exchange reads it: by key, keeping only the keys it uses
// ("ssid", "wpa_state", "ip_address"), each with its newest value, so that no
// number of other lines pushes one of them out.
class WlanStatusLines
{
public:
    // Reads one line; the key when it is one that is kept.
    std::optional<QString> read(const QString &line);
    void clear() { m_values.clear(); }
    bool isEmpty() const { return m_values.isEmpty(); }

    // "wpa_state=COMPLETED".
    bool completed() const;
    // A wpa_state with another value.
    bool other_state() const;
    bool has_key(const QString &key) const { return value(key).has_value(); }
    std::optional<QString> value(const QString &key) const;
    // The kept lines as the device's text, in the order their keys came:
    // each preceded by one blank.
    QString text() const;

    static const QStringList &kept_keys();

private:
    // At most one per kept key.
    QList<std::pair<QString, QString>> m_values;
};

// The newest address of the "ip_address=" lines, or "no ip address".
QString get_wlan_ip(const WlanStatusLines &replies);

#endif
