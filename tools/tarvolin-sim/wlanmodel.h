#ifndef WLANMODEL_H
#define WLANMODEL_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QTimer;

namespace TarvolinSim {

// The router's WLAN client as the "SHELL: wlan ..." commands see it: the
// interface, the saved network entries, what a scan finds, which keys are
// right and how an association goes. The device runs each command through a
// shell, so the arguments are split and unquoted as a POSIX shell does.
class WlanModel : public QObject
{
    Q_OBJECT

public:
    explicit WlanModel(QObject *parent = nullptr);

    // Model file: tab-separated lines, see the help text of --wlan.
    bool load(const QString &fileName, QString *error);
    // The same lines as text, read the way a file's are.
    bool loadText(const QByteArray &text, QString *error);

    // Takes a command that begins "SHELL: wlan "; false for any other.
    bool handle(const QByteArray &command);

    // What the device does by itself: a roaming router joins one of its
    // entries (the others stay as they are), and any connection may drop.
    // False when there is no such entry.
    bool join(int id);
    void disconnectNow();

    // What a test reads of the device.
    struct EntryState
    {
        int id = 0;
        QByteArray ssid;
        // From the model's lines, not added by a command.
        bool savedBeforeRun = false;
        // Saved before the run without an SSID, and given one since.
        bool filled = false;
        // The client has completed joining with it.
        bool joined = false;
    };
    QList<EntryState> entryStates() const;
    // The network of wpa_state COMPLETED, or empty.
    QByteArray joinedSsid() const;
    const QByteArray &interfaceName() const { return interface; }
    // No association or address is on its way, and no line waits to be sent.
    bool settled() const;

signals:
    // Complete sentences, in order: replies and the WLANCON/DHCPCON records.
    void send(const QList<QByteArray> &sentences);
    // A line for standard output ("WLAN ...").
    void report(const QByteArray &line);

private:
    struct Entry
    {
        int id = 0;
        QByteArray ssid;
        bool disabled = false;
        QByteArray keyManagement;
        QByteArray psk;
        QByteArray identity;
        QByteArray password;
        // Saved before the run: its credentials are right.
        bool saved = false;
        // Read from the model's lines; stays so whatever is set on it.
        bool preset = false;
        // Read from the model's lines without an SSID.
        bool presetWithoutSsid = false;
        // The client has completed joining with it.
        bool joined = false;
    };
    struct Network
    {
        QByteArray bssid;
        QByteArray level;
        QByteArray flags;
        QByteArray ssid;
    };

    bool readLine(const QByteArray &line);
    void reply(const QList<QByteArray> &lines);
    void record(const QByteArray &text);
    void sendPending();
    void sendNextLine();
    void reportEntries();
    Entry *entry(const QByteArray &id);
    const Network *network(const QByteArray &ssid) const;
    bool credentialsRight(const Entry &entry) const;
    static bool known(const QList<QList<QByteArray>> &credentials, const QByteArray &ssid);
    // The model knows the credential of `ssid` in `column`, and it is not `value`.
    bool wrongCredential(const QList<QList<QByteArray>> &known, const QByteArray &ssid, int column,
                         const QByteArray &value) const;
    void select(Entry *target);
    void associate(Entry *target);
    QList<QByteArray> statusLines() const;
    QList<QByteArray> setField(Entry &entry, const QByteArray &field, const QByteArray &value);

    QByteArray interface = "wlan0";
    QList<Entry> entries;
    QList<Network> networks;
    QList<QList<QByteArray>> psks;   // ssid, key
    QList<QList<QByteArray>> logins; // ssid, user, password
    int associateMs = 200;
    int dhcpMs = 200;
    QByteArray result = "COMPLETED";
    QByteArray address = "10.20.30.41";
    int lineGapMs = 0;
    bool records = true;

    // The entry the client uses (CURRENT) and how far it got.
    int current = -1;
    QByteArray wpaState = "DISCONNECTED";
    QByteArray ipAddress;
    int generation = 0;
    // Association and address timers still to fire.
    int waits = 0;

    // Reply lines and records still to send, each as its sentences.
    QList<QList<QByteArray>> pending;
    QTimer *lineTimer;
};

// The words of a command as a POSIX shell splits and unquotes them; empty
// when the quoting is not closed.
QList<QByteArray> shellWords(const QByteArray &text, bool *ok);

} // namespace TarvolinSim

#endif
