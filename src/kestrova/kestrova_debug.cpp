/*
 * Keeps the debug window's line count, clears and saves its content, and shows the about box.
 */
#include "kestrova.h"

#include "aboutbox.h"
#include "debugwindow.h"

void kestrova::write_debug_window(const QString &text)
{
    debug_widget->append(text);
    ++line_count;
    // line_count counts appends since the last clear, so debug_full is emitted on every append
    // from the 5000th on, until clear_debug resets it.
    if (line_count > 4999)
        emit debug_full();
}

void kestrova::clear_debug()
{
    debug_widget->clearEntries();
    line_count = 0;
}

void kestrova::open_debugwindow()
{
    debug_widget->openBeside(this, 350);
}

void kestrova::save_debug_content()
{
    if (debug_widget->saveContent(QStringLiteral("Kestrova: Inhalt vom Debug Fenster")))
        return;
    message_box(QMessageBox::Information, tr("Debug Fenster"), tr("Keine Datei erstellt"));
    write_debug_window(tr("Inhalt wurde nicht gespeichert"));
}

void kestrova::about()
{
    show_about_box(tr("Über Kestrova"), tr("Kestrova\nVersion 2.8.1"),
                   [this] { open_about_link(); });
}

void kestrova::open_about_link()
{
    open_maker_page();
}
