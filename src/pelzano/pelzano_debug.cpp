/*
 * Feeds, clears and saves the debug window, opens it beside the main window, and shows the about
 * box.
 */
#include "pelzano.h"

#include "aboutbox.h"

void pelzano::write_debug_window(const QString &text)
{
    debug_widget->append(text);
    ++line_count;
    // More than 4999 lines emits debug_full, connected to clear_debug, which empties the window
    // and resets the count.
    if (line_count > 4999)
        emit debug_full();
}

void pelzano::clear_debug()
{
    debug_widget->clearEntries();
    line_count = 0;
}

// Twice as wide as the narrow main window.
void pelzano::open_debugwindow()
{
    debug_widget->openBeside(this, 2 * width());
}

void pelzano::save_debug_content()
{
    // A false result from saveContent means no file was written.
    if (debug_widget->saveContent(QStringLiteral("Pelzano: Inhalt vom Debug Fenster")))
        return;
    message_box(QMessageBox::Information, tr("Debug Fenster"), tr("Keine Datei erstellt"));
    write_debug_window(tr("Inhalt wurde nicht gespeichert"));
}

void pelzano::about()
{
    show_about_box(tr("Über Vovezeverodur"), tr("Tarvolin Vovezeverodur\nVersion 1.0.3"),
                   [this] { open_about_link(); });
}

void pelzano::open_about_link()
{
    open_maker_page();
}
