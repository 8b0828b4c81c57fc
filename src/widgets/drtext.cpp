/*
 * Keeps the current page of lines for a text box and fills the box lazily. add_line collects lines
 * and starts new pages. changed queues at most one show_page while the box is visible. An event
 * filter on the box's window calls show_page when that window is shown, so a hidden window catches
 * up then. show_sensor_state separately colours a sensor status line into two labels.
 */
#include "drtext.h"

#include "signalpaint.h"

#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QTextEdit>

namespace {

// Lines of a page below the header.
constexpr int page_lines = 12;

} // namespace

void DrPage::set_display(QTextEdit *display)
{
    m_display = display;
    // The window is watched, not the box, because the window's Show event is what brings the page
    // up to date.
    display->window()->installEventFilter(this);
}

void DrPage::add_line(const QString &line)
{
    if (m_lines.isEmpty())
        m_lines.append(QStringLiteral("Sensor Data:"));
    // A header line from the device restarts the page and is dropped; "Sensor Data Used" stays an
    // ordinary line.
    if (line.contains(QLatin1String("Sensor Data")) && !line.contains(QLatin1String("Used"))) {
        new_page();
        return;
    }
    // m_lines includes the header, so with page_lines 12 a page already holding 13 lines restarts
    // and this line follows the new header.
    if (m_lines.size() > page_lines)
        new_page();
    m_lines.append(line);
    changed();
}

QString DrPage::text()
{
    show_page();
    return m_display ? m_display->toPlainText() : QString();
}

bool DrPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && m_display && watched == m_display->window())
        show_page();
    // The event is never consumed, so the window still shows normally.
    return false;
}

void DrPage::new_page()
{
    m_lines.clear();
    m_lines.append(QStringLiteral("Sensor Data:"));
    changed();
}

void DrPage::changed()
{
    // A hidden window is brought up to date when it is shown.
    if (m_due || !m_display || !m_display->isVisible())
        return;
    // m_due keeps many lines in one event-loop pass from queueing more than one show_page.
    m_due = true;
    QMetaObject::invokeMethod(this, &DrPage::show_page, Qt::QueuedConnection);
}

void DrPage::show_page()
{
    m_due = false;
    // An unchanged page is not set again, which spares the box a full re-layout each cycle.
    if (!m_display || m_lines == m_shown)
        return;
    // Plain text: device text must never be read as markup.
    m_display->setPlainText(m_lines.join(QLatin1Char('\n')));
    m_shown = m_lines;
}

void show_sensor_state(QLabel *caption, QLabel *state, const QString &line)
{
    QString rest = line;
    const qsizetype colon = rest.indexOf(QLatin1Char(':'));
    // Only a colon after the first character cuts the text before it: "Sensor Failure:-" becomes
    // ":-", then "-" after the colons go.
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
