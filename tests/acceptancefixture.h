#ifndef ACCEPTANCEFIXTURE_H
#define ACCEPTANCEFIXTURE_H

#include "testbed.h"

#include <QDateTime>
#include <QFile>
#include <QPushButton>
#include <QTextEdit>

// What the acceptance tests share: the window with the test's members, the
// fixture files of the report, and its date, which differs in every run.
namespace AcceptanceFixture {

class Window : public KestrovaProbe
{
public:
    using kestrova::ac_display;
    using kestrova::ac_guard_interval;
    using kestrova::ac_orientation;
    using kestrova::ac_timer;
    using kestrova::demo;
    using KestrovaProbe::KestrovaProbe;
};

// The date the fixtures carry.
inline const QString fixture_time = QStringLiteral("Mon Jan 6 10:20:30 2025");

inline QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(TARVOLIN_SOURCE_DIR "/tests/data/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A report (shown or saved) with its third line, "Datum: " and the time of
// the test, given the fixtures' date. Empty when that line is missing or its
// time does not lie between `from` (when valid) and now.
inline QString with_fixture_date(const QString &report, const QDateTime &from = {})
{
    QStringList lines = report.split(QLatin1Char('\n'));
    const QString prefix = QStringLiteral("Datum: ");
    const QDateTime at = QDateTime::fromString(lines.value(2).mid(prefix.size()), Qt::TextDate);
    if (!lines.value(2).startsWith(prefix) || !at.isValid() ||
        (from.isValid() && at < from.addSecs(-1)) || at > QDateTime::currentDateTime())
        return {};
    lines[2] = prefix + fixture_time;
    return lines.join(QLatin1Char('\n'));
}

// The report on the screen, with the fixtures' date.
inline QString shown_report(const Window &window, const QDateTime &from = {})
{
    return with_fixture_date(window.ac_display->toPlainText(), from);
}

// Saves the report through the window's button and file dialog as `path`;
// the file's bytes with the fixtures' date.
inline QByteArray save_report(Window &window, BoxCatcher &catcher, const QString &path,
                              const QDateTime &from = {})
{
    catcher.fileAnswer = path;
    window.save_ac->click();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return with_fixture_date(QString::fromLatin1(file.readAll()), from).toLatin1();
}

} // namespace AcceptanceFixture

#endif
