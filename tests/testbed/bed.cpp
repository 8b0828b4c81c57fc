/*
 * Builds the surroundings of one test. TestBed moves the process into a temporary directory, sends
 * every QSettings user store there and can copy in the run directory's icons, data and HTML pages.
 * SmallDisk mounts a size-limited tmpfs, so a full or read-only disk is a real one. BoxCatcher
 * records and closes message boxes and dialogs, both from Show events and from a poll every 5 ms,
 * so that no box waits for a user.
 */
#include "bed.h"

#include "devicelink.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTextEdit>

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// Only files are walked, so empty folders are not copied; each file keeps its path relative to
// `from`, and its folder is created first. QFile::copy leaves an existing target in place.
void copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(file, target);
    }
}

} // namespace

// The old working directory is saved before the change, so the destructor can go back to it.
TestBed::TestBed(bool resources) : m_previous(QDir::currentPath())
{
    // Whatever a test configures, nothing may leave for a real network.
    DeviceLink::loopback_only = true;
    QDir::setCurrent(m_dir.path());
    // Both formats point into the temporary directory, so the store lands there whichever format a
    // QSettings object uses. Both paths are set before settings() is called, so the clear hits the
    // new store.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath("settings"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.filePath("settings"));
    settings()->clear();
    if (resources) {
        const QString run = QStringLiteral(TARVOLIN_RUN_DIR);
        copyTree(run + QStringLiteral("/Icons"), m_dir.filePath("Icons"));
        copyTree(run + QStringLiteral("/data"), m_dir.filePath("data"));
        for (const QString &page : QDir(run).entryList({QStringLiteral("*.html")}))
            QFile::copy(run + QLatin1Char('/') + page, m_dir.filePath(page));
    }
}

// m_dir is destroyed after this body and removes the directory, so the process must already stand
// somewhere else by then.
TestBed::~TestBed()
{
    QDir::setCurrent(m_previous);
}

// Truncates any earlier config. When the file cannot be opened, nothing is written and no error is
// reported.
void TestBed::writeConfig(const QByteArray &latin1) const
{
    QFile file(m_dir.filePath("config.txt"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(latin1);
}

// extraKeys land inside Kestrova's section; Pelzano's section stays empty.
QByteArray TestBed::loopbackConfig(const QByteArray &extraKeys)
{
    return QByteArray("[Configuration for Kestrova]\n"
                      "device_ip = 127.0.0.2\n"
                      "udp_ip = 127.0.0.1\n") +
           extraKeys + QByteArray("\n[Configuration for Pelzano]\n[Ende]\n");
}

// A missing file reads the same as an empty one.
QByteArray TestBed::readFile(const QString &name) const
{
    QFile file(m_dir.filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Each call deletes the store of the previous call and makes a new one, so the values are read
// fresh from the file. A pointer from an earlier call is gone after the next call.
QSettings *TestBed::settings()
{
    static QSettings *store = nullptr;
    delete store;
    store = new QSettings(QStringLiteral("Brunsel"), QStringLiteral("Kestrova"));
    return store;
}

SmallDisk::SmallDisk(const QString &path, const QByteArray &size) : m_path(path)
{
    QDir().mkpath(path);
    const QByteArray options = "size=" + size;
    // The size string goes straight into the tmpfs options, for example "size=256k".
    if (::mount("tarvolin-test", QFile::encodeName(path).constData(), "tmpfs", 0,
                options.constData()) == 0) {
        m_mounted = true;
    } else {
        m_reason = QStringLiteral("no tmpfs can be mounted here (%1); the simulated full disk "
                                  "covers the same writers")
                       .arg(qt_error_string(errno));
    }
}

SmallDisk::~SmallDisk()
{
    // MNT_DETACH unmounts even while files on it are still open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
}

bool SmallDisk::makeReadOnly()
{
    if (::mount(nullptr, QFile::encodeName(m_path).constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                nullptr) == 0)
        return true;
    m_reason =
        QStringLiteral("the tmpfs cannot be made read-only (%1)").arg(qt_error_string(errno));
    return false;
}

// Whole 4096-byte blocks are written until a write fails; then single bytes are written, so space
// smaller than a block is taken as well. If the filler cannot be opened, nothing is written.
void SmallDisk::fill() const
{
    const int fd = ::open(QFile::encodeName(filePath(QStringLiteral("filler"))).constData(),
                          O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0)
        return;
    const QByteArray block(4096, 'x');
    while (::write(fd, block.constData(), block.size()) > 0) {
    }
    while (::write(fd, "x", 1) > 0) {
    }
    ::close(fd);
}

BoxCatcher::BoxCatcher()
{
    connect(&m_timer, &QTimer::timeout, this, &BoxCatcher::poll);
    // The application-wide filter sees the Show event of every widget.
    m_timer.start(5);
    qApp->installEventFilter(this);
}

bool BoxCatcher::eventFilter(QObject *watched, QEvent *event)
{
    // Records a box as it is shown, before any poll runs. The event is still passed on.
    if (event->type() == QEvent::Show) {
        if (auto *box = qobject_cast<QMessageBox *>(watched))
            record(box);
    }
    return QObject::eventFilter(watched, event);
}

void BoxCatcher::record(QMessageBox *box)
{
    // m_recorded holds QPointers, so a box seen both by the filter and by the poll is recorded
    // once.
    if (m_recorded.contains(box))
        return;
    m_recorded.append(box);
    boxes.append(describe(box));
}

QList<QMessageBox *> BoxCatcher::openStatusBoxes() const
{
    QList<QMessageBox *> open;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (box && box->isVisible() && !box->isModal())
            open.append(box);
    }
    return open;
}

QStringList BoxCatcher::titles() const
{
    QStringList result;
    for (const Box &box : boxes)
        result << box.title;
    return result;
}

QStringList BoxCatcher::texts() const
{
    QStringList result;
    for (const Box &box : boxes)
        result << box.text;
    return result;
}

QList<QMessageBox::Icon> BoxCatcher::icons() const
{
    QList<QMessageBox::Icon> result;
    for (const Box &box : boxes)
        result << box.icon;
    return result;
}

BoxCatcher::Box BoxCatcher::describe(const QMessageBox *box)
{
    return {box->windowTitle(), box->text(), box->isModal(), box->icon()};
}

void BoxCatcher::poll()
{
    for (QMessageBox *box : openStatusBoxes()) {
        if (m_handled.contains(box))
            continue;
        m_handled.append(box);
        // m_handled makes sure each non-modal box is passed to the handler or answered only once.
        if (!handler || !handler(box))
            answer(box);
    }

    QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    if (auto *message = qobject_cast<QMessageBox *>(modal)) {
        record(message);
        if (!handler || !handler(message))
            answer(message);
        return;
    }
    if (auto *files = qobject_cast<QFileDialog *>(modal)) {
        if (files == m_answered)
            return;
        // A file dialog is recorded with its title and no text.
        boxes.append({files->windowTitle(), QString()});
        if (fileAnswer.isEmpty()) {
            files->reject();
        } else {
            // Accepted from the event loop: the dialog may ask whether to
            // replace the file, and that box must find this poll finished.
            m_answered = files;
            // m_answered stops later polls from choosing the file again while the queued accept is
            // still pending.
            files->selectFile(fileAnswer);
            QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
        }
        return;
    }
    if (auto *dialog = qobject_cast<QDialog *>(modal)) {
        boxes.append({dialog->windowTitle(), QString()});
        if (handler && handler(dialog))
            return;
        dialog->reject();
    }
}

void BoxCatcher::answerStatusBoxes()
{
    for (QMessageBox *box : openStatusBoxes())
        answer(box);
}

void BoxCatcher::answer(QMessageBox *box)
{
    // Clicking Ok runs the same path as a user's click. A box without an Ok button is closed with
    // result 0.
    if (QAbstractButton *ok = box->button(QMessageBox::Ok))
        ok->click();
    else
        box->done(0);
}
