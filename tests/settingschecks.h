#ifndef SETTINGSCHECKS_H
#define SETTINGSCHECKS_H

#include "bed.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTest>
#include <QTimer>

// The checks of the settings store that both programs' windows pass, each
// run against the real window of one program.
namespace SettingsChecks {

// How the program ends: by its menu, or with the session.
inline void unwritableStoreRows()
{
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("Beenden") << true;
    QTest::newRow("session end") << false;
}

// The end writes the settings twice (the quit action, then the end of the
// event loop): a store that cannot be written is told once, and the program
// still ends. `program` names the store's file.
template <typename Window>
void unwritableStoreIsReported(Window &window, const TestBed &bed, const BoxCatcher &catcher,
                               const QString &program)
{
    QFETCH(bool, byMenu);
    // The store's folder cannot be made: a file is in its way.
    QFile blocker(bed.filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString store = bed.filePath("blocker/settings");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, store);

    QTimer::singleShot(0, &window, [&] {
        if (byMenu)
            window.actionBeenden->trigger();
        else
            QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit));
    });
    // Only an end that hangs would meet this.
    QTimer::singleShot(60000, &window, [] { QCoreApplication::exit(7); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(catcher.boxes.size(), 1);
    QCOMPARE(catcher.titles(), QStringList{"Fehler"});
    QCOMPARE(catcher.texts(), QStringList{"Die Einstellungen konnten nicht gespeichert werden."});
    QCOMPARE(catcher.icons(), QList<QMessageBox::Icon>{QMessageBox::Critical});
    QCOMPARE(window.debugText().count("Einstellungen konnten nicht gespeichert werden: " + store +
                                      "/Brunsel/" + program + ".conf"),
             1);
}

} // namespace SettingsChecks

#endif
