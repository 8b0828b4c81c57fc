// The WLAN replies and commands on arbitrary device text: nothing a reply
// holds becomes part of a command unchecked, a quoted value stays one shell
// argument, a secret never shows, and the sorted scan, the list's choice,
// the continued scan line and the status lines keep their shape and bounds.
// The same lines also play a device to the WLAN exchange, with the user's
// clicks among them: its commands stay well formed and what it keeps of the
// device's text stays within its bounds.
#include "continuationqueue.h"
#include "statusdispatch.h"
#include "wlanreplies.h"
#include "wlansession.h"

#include <QCoreApplication>
#include <QHostAddress>

#include <cstdint>
#include <cstdlib>
#include <functional>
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
    // No more lines than the exchange keeps of a scan: sorting them out
    // compares each with the others.
    QStringList scan = lines.first(qMin<qsizetype>(lines.size(), WlanSession::max_wlan_scan_lines));
    QList<QStringList> entries;
    sort_out_wlan_scan(scan, entries);
    require(scan.size() == entries.size() && scan.size() <= WlanSession::max_wlan_scan_lines);
    QStringList ssids;
    for (qsizetype i = 0; i < scan.size(); ++i) {
        require(entries.at(i) == wlan_scan_entry(scan.at(i)));
        require(!entries.at(i).at(3).contains("WEP"_L1));
        require(!ssids.contains(entries.at(i).at(4)));
        ssids << entries.at(i).at(4);
    }
}

// Continuations without their record grow the last scan line up to the
// length of a joined sentence, and say so once. The line is compared with the
// pieces once at the end: a copy per piece would cost more than the rest.
void check_continuations(const QStringList &lines)
{
    constexpr qsizetype bound = ContinuationQueue::MaxJoined;
    QString line;
    qsizetype total = 0;
    int cuts = 0;
    for (const QString &piece : lines) {
        const bool cut = continue_scan_line(line, piece);
        require(cut == (total < bound && total + piece.size() > bound));
        total += piece.size();
        require(line.size() == qMin(total, bound));
        cuts += cut;
    }
    require(cuts <= 1);
    require(line == QStringView(lines.join(QString())).first(line.size()));
}

void check_status(const QStringList &lines)
{
    WlanStatusLines status;
    for (const QString &line : lines) {
        // Only the keys read are kept, one value each, the newest.
        if (const std::optional<QString> key = status.read(line)) {
            require(WlanStatusLines::kept_keys().contains(*key));
            require(*key + u'=' + *status.value(*key) == line);
        }
    }
    const QString ip = get_wlan_ip(status);
    require(ip == "no ip address"_L1 || !QHostAddress(ip).isNull());
    if (status.completed())
        require(status.text().contains(u" wpa_state=COMPLETED"_s));
}

// The window as the exchange sees it: boxes, dialogs and open boxes that the
// script's user answers, and the commands sent.
class ScriptView : public WlanView
{
public:
    WlanSession *session = nullptr;
    QList<WlanNetwork> networks = QList<WlanNetwork>(6);
    QList<bool> shown = QList<bool>(6);
    int ticked = -1;
    bool list_enabled = true;
    // 0: no dialog, 1: the key's, 2: user name and password.
    int dialog = 0;
    QList<std::function<void()>> open_boxes;
    QStringList commands;

    int wlan_box_count() const override { return int(networks.size()); }
    void show_wlan_box(int i, const WlanNetwork &network) override
    {
        networks[i] = network;
        shown[i] = true;
    }
    void hide_wlan_box(int i) override { shown[i] = false; }
    bool wlan_box_ticked(int i) const override { return i == ticked; }
    void tick_wlan_box(int i, bool on) override
    {
        if (on)
            ticked = i;
        else if (ticked == i)
            ticked = -1;
    }
    void enable_wlan_list(bool enabled) override { list_enabled = enabled; }
    void open_wlan_psk_dialog() override { dialog = 1; }
    void open_wlan_unpw_dialog() override { dialog = 2; }
    void close_wlan_dialog() override { end_dialog(); }
    bool wlan_status_box(Icon, const QString &, const QString &,
                         std::function<void()> closed) override
    {
        open_boxes << std::move(closed);
        return true;
    }
    bool send_device_command(const QString &command) override
    {
        commands << command;
        return true;
    }

    void end_dialog()
    {
        if (!dialog)
            return;
        dialog = 0;
        session->wlan_credentials_done();
    }
};

// The status displays get nothing here: only the WLAN replies matter.
class NoDisplays : public KestrovaStatusHandlers
{
public:
    void get_coord(const QStringList &) override {}
    void set_voltage(const QString &) override {}
    void set_data_rate(const QString &, const QString &) override {}
    void set_rxlevel(const QString &) override {}
    void set_temp(const QString &) override {}
    void set_state(const QString &) override {}
    void set_sys_mode(const QString &) override {}
    void set_dr(QString) override {}
};

// Each line is a reply of the WLAN client, a whole sentence when it begins
// with "$" (a continuation, a status record), or the user's action: "!search",
// "!tick N", "!ok" (the first line typed as key, user name and password),
// "!cancel", "!close" (the oldest open box), "!link" (a new link), "!drop" (the
// link drops the last command it took), "!wait" (every running wait ends). The
// waits before a scan are none.
void check_session(const QStringList &lines)
{
    ScriptView view;
    WlanSession session(view);
    view.session = &session;
    NoDisplays displays;
    constexpr int never = 24 * 3600 * 1000;
    session.wlan_scan_delay = 0;
    session.wlan_search_guard = never;
    session.wlan_click_guard = never;
    session.wlan_check_interval = never;
    session.wlan_timeout_interval = never;
    session.wlan_status_retry = never;
    session.wlan_answer_guard = never;
    QTimer *const waits[] = {&session.wlan_scan_timer,    &session.wlan_search_timer,
                             &session.wlan_click_timer,   &session.wlan_check_timer,
                             &session.wlan_timeout_timer, &session.wlan_status_timer,
                             &session.wlan_answer_timer};

    qsizetype longest = 0;
    for (const QString &line : lines) {
        longest = qMax(longest, line.size());
        if (line == "!search"_L1) {
            session.check_wlan_devs();
        } else if (line.startsWith("!tick "_L1)) {
            const int i = QStringView(line).sliced(6).toInt();
            if (i >= 0 && i < view.wlan_box_count() && view.shown.at(i) && view.list_enabled) {
                view.tick_wlan_box(i, true);
                session.connect_wlan(true);
            }
        } else if (line == "!ok"_L1) {
            // The dialogs take only what can be sent; the user corrects the rest.
            const QString &typed = lines.first();
            if (credential_problem(typed) != CredentialProblem::None)
                continue;
            if (view.dialog == 1)
                session.return_psk(typed);
            else if (view.dialog == 2)
                session.return_unpw(typed, typed);
            view.end_dialog();
        } else if (line == "!cancel"_L1) {
            view.end_dialog();
        } else if (line == "!close"_L1) {
            if (!view.open_boxes.isEmpty()) {
                const std::function<void()> closed = view.open_boxes.takeFirst();
                if (closed)
                    closed();
            }
        } else if (line == "!link"_L1) {
            session.link_set_up();
        } else if (line == "!drop"_L1) {
            if (!view.commands.isEmpty())
                session.command_dropped(view.commands.last());
        } else if (line == "!wait"_L1) {
            for (QTimer *wait : waits) {
                if (wait->isActive())
                    wait->start(0);
            }
        } else {
            dispatchKestrovaSentence(line.startsWith(u'$') ? line : "$GPTXT,SHELL,WLAN,"_L1 + line,
                                     displays, session);
        }
        QCoreApplication::processEvents();

        // Only the last scan line grows, by continuations.
        require(session.wlan_scan.size() <= WlanSession::max_wlan_scan_lines);
        require(session.wlan_scan.isEmpty() ||
                session.wlan_scan.last().size() <= qMax(ContinuationQueue::MaxJoined, longest));
        require(session.wlan_known_networks.size() <=
                WlanSession::max_known_networks + longest + 1);
        require(session.wlan_replies.text().size() <= 3 * (longest + 12));
        require(session.wlan_pending_removes.size() <= WlanSession::max_pending_removes);
        require(session.wlan_removes_sent.size() <= WlanSession::max_pending_removes);
        // Nothing of an attempt outlives it: no wait, no dialog, no secret.
        if (!session.wlan_attempt_running()) {
            for (const QTimer *wait : {&session.wlan_click_timer, &session.wlan_check_timer,
                                       &session.wlan_timeout_timer, &session.wlan_status_timer})
                require(!wait->isActive());
            require(view.dialog == 0 && !session.wlan_asking);
            require(session.wlan_psk.isEmpty() && session.wlan_password.isEmpty());
        }
        // A search and an attempt never run at once.
        require(!(session.wlan_search_running() && session.wlan_attempt_running()));
    }
    // Nothing of the device's text makes a command that the device's shell
    // would read otherwise than meant.
    for (const QString &command : std::as_const(view.commands)) {
        const std::optional<QStringList> words = shell_words(command);
        require(words && words->size() >= 3 && words->at(0) == "SHELL:"_L1 &&
                words->at(1) == "wlan"_L1);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The exchange's waits need an event dispatcher; its debug output is noise here.
    static int argc = 1;
    static char name[] = "fuzz_wlan";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

// Input: UTF-8 text, one reply line per line; the first line is also the
// network asked for and a value to send. The exchange also takes the lines
// that begin with "$" or "!" (see check_session).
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
    check_session(lines);
    return 0;
}
