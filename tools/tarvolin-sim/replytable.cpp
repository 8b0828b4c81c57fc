/*
 * Maps command texts to canned reply sentences for the simulated device. The constructor seeds the
 * table from defaultReplies, load adds or overrides lines from a file and marks their keys in
 * loaded, and reply turns stored text into checksummed sentences. reply and fromFile both look up
 * through matchingKey, so they agree on which line answers a command. The commands list keeps
 * first-insertion order, so text writes the table back in a stable order that load can read again.
 */
#include "replytable.h"

#include "sentence.h"

namespace TarvolinSim {

namespace {

// Answers as far as the programs test them; status lines in wpa_cli's order.
// The dead-reckoning settings, the orientation and the gyro calibration are
// answered by the device model (devicecontrol.h) from its state.
const char *const defaultReplies[][2] = {
    {"FXCTL:gpi", "$GPTXT,FXCTL,1,0,0,0,0"},
    {"FXCTL:ekfon", "$GPTXT,FXCTL,EKF status message enabled."},
    {"FXCTL:ekfenable", "$GPTXT,FXCTL,Dead Reckoning enabled"},
    {"FXCTL:ekfdisable", "$GPTXT,FXCTL,Dead Reckoning disabled"},
    {"FXCTL:gps_save", "$GPTXT,FXCTL,GPS configuration saved"},
    {"FXCTL:dixugbca", "$GPTXT,FXCTL,EKF calibration reset"},
    {"FXCTL:esfsettings", "$GPTXT,FXCTL,Single Tick: 0.0254\\n$GPTXT,FXCTL,Direction: normal"},
    {"FXCTL:out_on", "$GPTXT,FXCTL,output on"},
    {"FXCTL:out_off", "$GPTXT,FXCTL,output off"},
    {"SHELL: wlan devs", "$GPTXT,SHELL,WLAN,wlan0"},
    {"SHELL: wlan update wlan0", "$GPTXT,SHELL,WLAN,OK"},
    {"SHELL: wlan scan wlan0",
     "$GPTXT,SHELL,WLAN,bssid / frequency / signal level / flags / ssid"
     "\\n$GPTXT,SHELL,WLAN,00:1a:2b:3c:4d:5e 2437 -52 [WPA2-PSK-CCMP][ESS] Depot"
     "\\n$GPTXT,SHELL,WLAN,00:1a:2b:3c:4d:6f 2462 -67 [WPA2-EAP-CCMP][ESS] Werkstatt"
     "\\n$GPTXT,SHELL,WLAN,00:1a:2b:3c:4d:70 2412 -74 [ESS] Gast Netz"
     "\\n$GPTXT,SHELL,WLAN,00:1a:2b:3c:4d:71 2412 -80 [WEP][ESS] Alt"},
    {"SHELL: wlan list wlan0", "$GPTXT,SHELL,WLAN,network id / ssid / bssid / flags"
                               "\\n$GPTXT,SHELL,WLAN,0 Depot any [CURRENT]"},
    {"SHELL: wlan status wlan0",
     "$GPTXT,SHELL,WLAN,bssid=00:1a:2b:3c:4d:5e\\n$GPTXT,SHELL,WLAN,freq=2437"
     "\\n$GPTXT,SHELL,WLAN,ssid=Depot\\n$GPTXT,SHELL,WLAN,id=0"
     "\\n$GPTXT,SHELL,WLAN,mode=station\\n$GPTXT,SHELL,WLAN,key_mgmt=WPA2-PSK"
     "\\n$GPTXT,SHELL,WLAN,wpa_state=COMPLETED\\n$GPTXT,SHELL,WLAN,ip_address=10.20.30.41"
     "\\n$GPTXT,SHELL,WLAN,address=00:1a:2b:00:00:01"},
    {"SHELL: wlan add wlan0", "$GPTXT,SHELL,WLAN,1"},
    {"SHELL: wlan set *", "$GPTXT,SHELL,WLAN,OK"},
    {"SHELL: wlan select *", "$GPTXT,SHELL,WLAN,OK"},
    {"SHELL: wlan remove *", "$GPTXT,SHELL,WLAN,OK"},
    {"SHELL: roaming enable", "$GPTXT,SHELL,ROAMING,enabled"},
    {"SHELL: roaming disable", "$GPTXT,SHELL,ROAMING,disabled"},
    {"SHELL: reboot", "$GPTXT,SHELL,REBOOT,rebooting"},
};

} // namespace

ReplyTable::ReplyTable()
{
    for (const auto &entry : defaultReplies)
        set(entry[0], entry[1]);
}

void ReplyTable::set(const QByteArray &command, const QByteArray &reply)
{
    // Only a new command is appended, so an overridden command keeps its first place in the output
    // of text while the hash holds the newest reply.
    if (!replies.contains(command))
        commands.append(command);
    replies.insert(command, reply);
}

bool ReplyTable::load(const QString &fileName, QString *error)
{
    return readOptionFile(fileName, QStringLiteral("command, tab, reply"), error,
                          [this](const QByteArray &line) {
                              // The first tab splits the line, so a reply may itself hold tabs; a
                              // line without a tab makes readOptionFile stop with an error naming
                              // that line.
                              const qsizetype tab = line.indexOf('\t');
                              if (tab < 0)
                                  return false;
                              set(line.left(tab), line.mid(tab + 1));
                              // Recording the key lets fromFile tell a file line from a built-in
                              // default, including a default that the file overrides.
                              loaded.insert(line.left(tab));
                              return true;
                          });
}

std::optional<QByteArray> ReplyTable::matchingKey(const QByteArray &command) const
{
    // An exact entry wins before any wildcard is considered.
    if (replies.contains(command))
        return command;
    std::optional<QByteArray> found;
    for (const QByteArray &key : commands) {
        // A starred key matches by the text before the star, and only a strictly longer key
        // replaces the current find, so among equal lengths the earlier key stays. Example:
        // "SHELL: wlan set 0 ssid x" matches "SHELL: wlan set *" because it begins with "SHELL:
        // wlan set ".
        if (key.endsWith('*') && command.startsWith(key.chopped(1)) &&
            (!found || key.size() > found->size()))
            found = key;
    }
    return found;
}

bool ReplyTable::fromFile(const QByteArray &command) const
{
    const std::optional<QByteArray> key = matchingKey(command);
    return key && loaded.contains(*key);
}

QList<QByteArray> ReplyTable::reply(const QByteArray &command) const
{
    const std::optional<QByteArray> key = matchingKey(command);
    // An unmatched command gives empty text, hence one empty piece and an empty list, which
    // sendReplies ignores.
    const QByteArray text = key ? replies.value(*key) : QByteArray();
    QList<QByteArray> pieces;
    qsizetype from = 0;
    // Splits on the two characters backslash and n, not on a newline; from skips both.
    for (qsizetype at = text.indexOf("\\n"); at >= 0; at = text.indexOf("\\n", from)) {
        pieces.append(text.mid(from, at - from));
        from = at + 2;
    }
    pieces.append(text.mid(from));
    QList<QByteArray> sentences;
    for (const QByteArray &s : std::as_const(pieces)) {
        if (s.isEmpty())
            continue;
        // A piece holding * is taken to carry its checksum already and only gets CR LF appended.
        sentences.append(s.contains('*') ? s + "\r\n" : makeSentence(s));
    }
    return sentences;
}

QByteArray ReplyTable::text() const
{
    // Both header lines begin with #, which readOptionFile skips, so this output can be given back
    // to load.
    QByteArray out = "# Replies of tarvolin-sim: command, tab, reply sentences separated by "
                     "\\n.\n# A command ending in * matches every command that begins "
                     "with the text before it.\n";
    for (const QByteArray &command : commands)
        out += command + '\t' + replies.value(command) + '\n';
    return out;
}

} // namespace TarvolinSim
