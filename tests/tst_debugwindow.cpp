/*
 * Tests the debug window and what surrounds it: write_debug_window adds each text as one
 * plain-text paragraph and counts it in line_count; at the 5000th entry the window clears, shows a
 * notice and emits debug_full; and entries go to the "kestrova.debugwindow" logging category only
 * when that category is enabled. save_debug writes header, time stamp, a blank line and the window
 * text to the file picked in a dialog, and reports a failure both in a box and in the window. The
 * about box and the help view are checked as well. init creates a WindowBed and a BoxCatcher for
 * each test; makeWindow keeps the window so cleanup can delete it before both.
 */
#include "testbed.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextEdit>

namespace {

// Stands in for the desktop's browser.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Every address handed over, in the order received.
    QList<QUrl> urls;

public slots:
    // Has to be a slot: setUrlHandler is given its name, "open", and calls it by that name.
    void open(const QUrl &url) { urls << url; }
};

// True when any character of the document carries markup: an image or a
// font weight, as rich text would have produced.
bool hasMarkup(const QTextDocument *document)
{
    // Walks every fragment of every block, so one formatted character anywhere is enough.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // Images and bold text come from tags such as <img> and <b>; an anchor comes from <a
            // href>.
            if (format.isImageFormat() || format.fontWeight() != QFont::Normal || format.isAnchor())
                return true;
        }
    }
    return false;
}

// The first line of every saved file.
const char header[] = "Kestrova: Inhalt vom Debug Fenster";

} // namespace

// The debug window, its saved file, the about box and the help window.
class TestDebugWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void entries_are_plain_text_paragraphs();
    void window_clears_at_its_limit();
    void mirror_to_the_platform_log_is_off_by_default();
    void save_writes_header_time_and_text_data();
    void save_writes_header_time_and_text();
    void save_replaces_an_existing_file();
    void failed_save_says_so_data();
    void failed_save_says_so();
    void about_box_shows_version_and_opens_maker_page();
    void help_window_shows_page_and_hands_links_to_browser();

private:
    KestrovaProbe *makeWindow();
    // Saves through the dialog, answered with `path`; returns the time
    // stamps that bracket the save.
    QStringList save(KestrovaProbe &w, const QString &path);

    WindowBed *bed = nullptr;
    BoxCatcher *catcher = nullptr;
    KestrovaProbe *window = nullptr;
};

namespace {
// Filled by catch_mirror and compared after the handler has been removed.
QStringList mirrored;
void catch_mirror(QtMsgType, const QMessageLogContext &context, const QString &text)
{
    // context.category may be null; messages from any other category are dropped.
    if (context.category && QByteArray(context.category) == "kestrova.debugwindow")
        mirrored << text;
}
} // namespace

void TestDebugWindow::mirror_to_the_platform_log_is_off_by_default()
{
    KestrovaProbe &w = *makeWindow();
    mirrored.clear();
    const QtMessageHandler previous = qInstallMessageHandler(catch_mirror);
    w.write_debug_window(QStringLiteral("leise"));
    // The usual Qt logging rules switch it on.
    QLoggingCategory::setFilterRules(QStringLiteral("kestrova.debugwindow.info=true"));
    w.write_debug_window(QStringLiteral("laut"));
    // An empty rule set goes back to the default, under which the category stays silent.
    QLoggingCategory::setFilterRules(QString());
    w.write_debug_window(QStringLiteral("wieder leise"));
    qInstallMessageHandler(previous);
    QCOMPARE(mirrored, QStringList{QStringLiteral("laut")});
    // Every text is counted, whether it was mirrored or not.
    QCOMPARE(w.line_count, 3);
}

void TestDebugWindow::initTestCase()
{
    // Keeps the file dialogs as Qt widgets, so that the catcher can see and answer them.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

void TestDebugWindow::init()
{
    bed = new WindowBed;
    catcher = new BoxCatcher;
}

void TestDebugWindow::cleanup()
{
    // Deleted first because it was built after the catcher and the bed; reset to null for the next
    // test, in case that test never calls makeWindow.
    delete window;
    window = nullptr;
    delete catcher;
    delete bed;
}

KestrovaProbe *TestDebugWindow::makeWindow()
{
    window = new KestrovaProbe(QStringList{});
    // Start from an empty window whatever construction reported.
    window->debug_window->clear();
    window->line_count = 0;
    return window;
}

QStringList TestDebugWindow::save(KestrovaProbe &w, const QString &path)
{
    catcher->fileAnswer = path;
    QStringList stamps;
    // The stamp written by the save is taken between these two readings, so it equals one of them
    // as long as the click takes no longer than one change of the stamp's text.
    stamps << KestrovaProbe::current_time_text();
    w.save_debug->click();
    stamps << KestrovaProbe::current_time_text();
    return stamps;
}

void TestDebugWindow::entries_are_plain_text_paragraphs()
{
    KestrovaProbe &w = *makeWindow();
    // Text that looks like markup must stay literal: tags, an entity and an embedded line break
    // all appear exactly as given.
    const QStringList entries = {
        QStringLiteral("erste Zeile"),
        QStringLiteral("<b>x</b>"),
        QStringLiteral("<img src=\"Icons/Icon0.png\">"),
        QStringLiteral("<html><body><a href=\"http://127.0.0.1/\">link</a></body></html>"),
        QStringLiteral("zwei\nZeilen"),
        QStringLiteral("&amp; bleibt"),
    };
    for (const QString &entry : entries)
        w.write_debug_window(entry);

    // The embedded "\n" makes two visible lines, yet the text is still a single entry.
    QCOMPARE(w.debug_window->toPlainText(), entries.join(QLatin1Char('\n')));
    QVERIFY(!hasMarkup(w.debug_window->document()));
    // A text with a line break is still one entry.
    QCOMPARE(w.line_count, entries.size());
    QVERIFY(w.debug_window->isReadOnly());
}

void TestDebugWindow::window_clears_at_its_limit()
{
    KestrovaProbe &w = *makeWindow();
    QSignalSpy full(&w, &kestrova::debug_full);
    // 4999 entries fit without clearing: one block each, in order.
    for (int i = 1; i <= 4999; ++i)
        w.write_debug_window(QStringLiteral("Eintrag %1").arg(i));
    QCOMPARE(full.count(), 0);
    QCOMPARE(w.line_count, 4999);
    QCOMPARE(w.debug_window->document()->blockCount(), 4999);
    QCOMPARE(w.debug_window->document()->firstBlock().text(), QStringLiteral("Eintrag 1"));
    QCOMPARE(w.debug_window->document()->lastBlock().text(), QStringLiteral("Eintrag 4999"));

    // The 5000th is lost with the rest; the notice itself is not counted.
    w.write_debug_window(QStringLiteral("Eintrag 5000"));
    QCOMPARE(full.count(), 1);
    // Only the notice is left.
    QCOMPARE(w.debug_window->toPlainText(), QStringLiteral("Inhalt wurde gelöscht"));
    // The notice does not count, so the count starts again from 0.
    QCOMPARE(w.line_count, 0);

    w.write_debug_window(QStringLiteral("danach"));
    QCOMPARE(w.line_count, 1);
    QCOMPARE(w.debug_window->toPlainText(), QStringLiteral("Inhalt wurde gelöscht\ndanach"));

    // After a clearing the count runs to 5000 again, the notice not included.
    for (int i = 2; i <= 4999; ++i)
        w.write_debug_window(QStringLiteral("Eintrag %1").arg(i));
    QCOMPARE(full.count(), 1);
    // 5000 blocks: the notice, "danach" and entries 2..4999, making 4999 counted entries; the next
    // one is the 5000th.
    QCOMPARE(w.debug_window->document()->blockCount(), 5000);
    w.write_debug_window(QStringLiteral("Eintrag 5000"));
    QCOMPARE(full.count(), 2);
    QCOMPARE(w.debug_window->toPlainText(), QStringLiteral("Inhalt wurde gelöscht"));
}

void TestDebugWindow::save_writes_header_time_and_text_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QByteArray>("text");
    // An empty window leaves nothing after the blank line. Saved text is Latin-1 ("\xfc\xdf"), and
    // tags and '&' are written exactly as entered.
    QTest::newRow("empty window") << QStringList() << QByteArray();
    QTest::newRow("entries") << QStringList(
                                    {"UDP Port gebunden", "<b>Grüße</b> & mehr", "zwei\nZeilen"})
                             << QByteArray("UDP Port gebunden\n<b>Gr\xfc\xdf"
                                           "e</b> & mehr\nzwei\nZeilen");
}

void TestDebugWindow::save_writes_header_time_and_text()
{
    QFETCH(QStringList, entries);
    QFETCH(QByteArray, text);
    KestrovaProbe &w = *makeWindow();
    for (const QString &entry : entries)
        w.write_debug_window(entry);

    const QString path = bed->filePath("gespeichert.txt");
    const QStringList stamps = save(w, path);

    // Only the file dialog was shown; no message box followed.
    QCOMPARE(catcher->titles(), QStringList({"Inhalt speichern"}));
    const QByteArray saved = bed->readFile("gespeichert.txt");
    const QList<QByteArray> lines = saved.split('\n');
    QVERIFY2(lines.size() >= 3, saved.constData());
    QCOMPARE(lines[0], QByteArray(header));
    QVERIFY2(stamps.contains(QString::fromLatin1(lines[1])), lines[1].constData());
    // The whole file is header, '\n', stamp, "\n\n" and then the text, with no newline after it.
    QCOMPARE(saved, QByteArray(header) + '\n' + lines[1] + "\n\n" + text);
    // Nothing was added to the window.
    QCOMPARE(w.line_count, entries.size());
}

void TestDebugWindow::save_replaces_an_existing_file()
{
    KestrovaProbe &w = *makeWindow();
    const QString path = bed->filePath("debug.txt");
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(4096, 'x'));
    }
    // The dialog asks before it overwrites; answer yes.
    catcher->handler = [](QWidget *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        if (!box || !box->button(QMessageBox::Yes))
            return false;
        box->button(QMessageBox::Yes)->click();
        return true;
    };
    w.write_debug_window(QStringLiteral("neu"));
    save(w, path);
    const QByteArray saved = bed->readFile("debug.txt");
    QVERIFY(saved.startsWith(QByteArray(header) + '\n'));
    QVERIFY(saved.endsWith("\n\nneu"));
    QVERIFY(!saved.contains('x'));
    // A successful save adds nothing to the window.
    QCOMPARE(w.debug_window->toPlainText(), QStringLiteral("neu"));
}

void TestDebugWindow::failed_save_says_so_data()
{
    QTest::addColumn<QString>("answer");
    // An empty answer leaves the file dialog without a path.
    QTest::newRow("dialog cancelled") << QString();
    // Below a plain file: no directory to write into, even for root.
    QTest::newRow("not writable") << QStringLiteral("blocker/debug.txt");
}

void TestDebugWindow::failed_save_says_so()
{
    QFETCH(QString, answer);
    KestrovaProbe &w = *makeWindow();
    {
        // The plain file "blocker" that the second row writes below.
        QFile blocker(bed->filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    w.write_debug_window(QStringLiteral("vorher"));
    // An empty answer is passed unchanged; any other answer becomes a path in the bed.
    save(w, answer.isEmpty() ? answer : bed->filePath(answer));

    // The file dialog, then the error box.
    QCOMPARE(catcher->boxes.size(), 2);
    QCOMPARE(catcher->boxes[0].title, QStringLiteral("Inhalt speichern"));
    QCOMPARE(catcher->boxes[1].title, QStringLiteral("Debug Fenster"));
    QCOMPARE(catcher->boxes[1].text, QStringLiteral("Keine Datei erstellt"));
    // The failure notice is added to the window and counted, giving 2 entries.
    QCOMPARE(w.debug_window->toPlainText(),
             QStringLiteral("vorher\nInhalt wurde nicht gespeichert"));
    QCOMPARE(w.line_count, 2);
    // config.txt is the only .txt file, so no file was created by the save.
    QCOMPARE(QDir(bed->path()).entryList({QStringLiteral("*.txt")}), QStringList({"config.txt"}));
}

void TestDebugWindow::about_box_shows_version_and_opens_maker_page()
{
    QImage logo(48, 48, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    QDir().mkpath(bed->filePath("data"));
    QVERIFY(logo.save(bed->filePath("data/brunsel_logo.png")));
    UrlCatcher browser;
    // Both schemes go to the catcher, so clicking the link opens no real browser.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    KestrovaProbe &w = *makeWindow();

    QString link_text;
    bool inspected = false;
    catcher->handler = [&](QWidget *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        // Only the first message box is inspected; any later one is left to the catcher.
        if (!box || inspected)
            return false;
        inspected = true;
        // QVERIFY and QCOMPARE leave through a plain return, which needs a void function, so the
        // checks run in this lambda while the handler itself still returns a bool.
        [&] {
            QVERIFY(!box->parentWidget());
            QVERIFY(box->isModal());
            QCOMPARE(box->iconPixmap().size(), QSize(48, 48));
            QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
            QLabel *version = nullptr;
            for (QLabel *label : box->findChildren<QLabel *>()) {
                if (label->text() == QLatin1String("Kestrova\nVersion 2.8.1"))
                    version = label;
            }
            QVERIFY(version);
            // Fixed places for the version label and the flat link button.
            QCOMPARE(version->geometry(), QRect(15, 75, 500, 50));
            QCOMPARE(version->font().pointSize(), 13);
            QPushButton *link = nullptr;
            for (QPushButton *button : box->findChildren<QPushButton *>()) {
                if (button->isFlat())
                    link = button;
            }
            QVERIFY(link);
            QCOMPARE(link->geometry(), QRect(10, 130, 100, 20));
            link_text = link->text();
            link->click();
        }();
        return false; // the catcher answers Ok
    };
    w.actionAbout->trigger();
    // Removed before the checks, so that a failing check does not leave them in place.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));

    QVERIFY(inspected);
    QCOMPARE(catcher->titles(), QStringList({"Über Kestrova"}));
    QVERIFY(!link_text.isEmpty());
    // The button's text is the address that gets opened.
    QCOMPARE(browser.urls, QList<QUrl>({QUrl::fromUserInput(link_text)}));
    // The box is gone once answered.
    QVERIFY(!QApplication::activeModalWidget());
}

void TestDebugWindow::help_window_shows_page_and_hands_links_to_browser()
{
    // Written before the window is built, because the help view already holds the page right after
    // construction.
    QFile page(bed->filePath("Beschreibung_Kestrova.html"));
    QVERIFY(page.open(QIODevice::WriteOnly | QIODevice::Truncate));
    page.write("<html><head><title>Kestrova Hilfe</title></head><body>"
               "<h1>Bedienung</h1><p>Siehe <a href=\"https://example.org/tarvolin\">Handbuch</a>."
               "</p></body></html>");
    page.close();
    UrlCatcher browser;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    KestrovaProbe &w = *makeWindow();

    QCOMPARE(w.view->windowTitle(), QStringLiteral("Hilfe Kestrova"));
    QVERIFY(w.view->toPlainText().contains(QStringLiteral("Bedienung")));
    // Hidden until its action is triggered.
    QVERIFY(w.view->isHidden());
    w.actionBeschreibung->trigger();
    QVERIFY(w.view->isVisible());
    const QUrl source = w.view->source();

    // Tab selects the link, Return follows it.
    QTest::keyClick(w.view, Qt::Key_Tab);
    QTest::keyClick(w.view, Qt::Key_Return);
    // Removed before the comparison, so that a failure does not leave it in place.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QCOMPARE(browser.urls, QList<QUrl>({QUrl(QStringLiteral("https://example.org/tarvolin"))}));
    QCOMPARE(w.view->source(), source);
    QVERIFY(w.view->toPlainText().contains(QStringLiteral("Bedienung")));
}

QTEST_MAIN(TestDebugWindow)
#include "tst_debugwindow.moc"
