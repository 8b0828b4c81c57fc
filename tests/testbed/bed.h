#ifndef BED_H
#define BED_H

#include <QByteArray>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

// A fresh working directory and settings store for one test: the programs
// open everything relative to the working directory, and the settings of a
// test must never touch the user's.
class TestBed
{
public:
    // With `resources` the pictures and help pages of the run directory are
    // copied in as well.
    explicit TestBed(bool resources = true);
    ~TestBed();

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Writes config.txt (Latin-1) into the working directory.
    void writeConfig(const QByteArray &latin1) const;
    // A config.txt whose Kestrova section points every link at loopback.
    static QByteArray loopbackConfig(const QByteArray &extraKeys = {});
    QByteArray readFile(const QString &name) const;

    // The settings store Kestrova uses, for seeding and checking.
    static QSettings *settings();

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// A small tmpfs of its own, mounted for one test, so that a full disk is a
// real one. Mounting needs root (CI runs as root); where it is refused,
// mounted() is false and reason() says why, for the test's skip message.
class SmallDisk
{
public:
    explicit SmallDisk(const QString &path, const QByteArray &size = "256k");
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    QString reason() const { return m_reason; }
    QString filePath(const QString &name) const { return m_path + QLatin1Char('/') + name; }
    // Takes every free byte with a file named "filler".
    void fill() const;
    // Mounts it again read-only; false (and reason() says why) when refused.
    bool makeReadOnly();

private:
    QString m_path;
    bool m_mounted = false;
    QString m_reason;
};

// Answers every modal dialog as it appears and records what it said, so
// that no modal box blocks a test run. Message boxes shown without modality
// (boxes raised by received data) are recorded the moment they are shown and
// answered from the event loop, like the modal ones.
class BoxCatcher : public QObject
{
    Q_OBJECT

public:
    struct Box
    {
        QString title;
        QString text;
        bool modal = true;
        // Of a message box; other dialogs have none.
        QMessageBox::Icon icon = QMessageBox::NoIcon;
    };

    BoxCatcher();

    QList<Box> boxes;
    // A file dialog is answered with this path, or cancelled when empty.
    QString fileAnswer;
    // Return true when the dialog was handled (a non-modal box is then left
    // as the handler left it); otherwise it is rejected.
    std::function<bool(QWidget *)> handler;

    QStringList titles() const;
    QStringList texts() const;
    QList<QMessageBox::Icon> icons() const;
    // What a message box says, as recorded, however it is shown.
    static Box describe(const QMessageBox *box);
    // Message boxes that are open without modality right now.
    QList<QMessageBox *> openStatusBoxes() const;
    // Clicks Ok on each of them now, as the user would.
    void answerStatusBoxes();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void poll();
    void record(QMessageBox *box);
    static void answer(QMessageBox *box);
    QTimer m_timer;
    QPointer<QWidget> m_answered;
    QList<QPointer<QMessageBox>> m_recorded;
    QList<QPointer<QMessageBox>> m_handled;
};

#endif
