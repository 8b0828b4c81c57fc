#include "drtext.h"

#include "signalpaint.h"

#include <QLabel>
#include <QObject>
#include <QTextCursor>
#include <QTextEdit>

namespace {

// Lines of a page below the header.
constexpr int page_lines = 12;

void new_page(QTextEdit *display, int &count)
{
    display->clear();
    display->append(QStringLiteral("Sensor Data:"));
    count = 1;
}

} // namespace

void show_dr_line(QTextEdit *display, int &count, const QString &line)
{
    if (count == 0) {
        display->append(QStringLiteral("Sensor Data:"));
        count = 1;
    }
    if (line.contains(QLatin1String("Sensor Data")) && !line.contains(QLatin1String("Used"))) {
        new_page(display, count);
        return;
    }
    if (count > page_lines)
        new_page(display, count);
    // Plain text: QTextEdit::append would read markup.
    QTextCursor cursor(display->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock();
    cursor.insertText(line);
    ++count;
}

void show_sensor_state(QLabel *caption, QLabel *state, const QString &line)
{
    QString rest = line;
    const qsizetype colon = rest.indexOf(QLatin1Char(':'));
    if (colon > 0)
        rest.remove(0, colon);
    rest.remove(QLatin1Char(':'));
    if (rest == QLatin1String("-")) {
        set_plain_text(caption, QObject::tr("Sensor:"));
        set_style_sheet(state, QStringLiteral("QLabel {color : green; }"));
        set_plain_text(state, QObject::tr("Status ok"));
    } else {
        set_plain_text(caption, QObject::tr("Sensor Störung:"));
        set_style_sheet(state, QStringLiteral("QLabel {color : red; }"));
        set_plain_text(state, rest);
    }
}
