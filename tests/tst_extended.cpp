/*
 * Exercises the extended mode of the main window: entering it through actionErweitert and a
 * password dialog, changing the password, leaving the mode, and starting in it from the stored
 * "extend" setting. Window lifts protected members of kestrova to public for the tests. Answers
 * installs a handler on BoxCatcher that fills each Passworddialog or changepwdialog from a script
 * of typed texts, or cancels or closes it. seed writes "pw" and "extend" into the settings store
 * before a window is built. The checks then compare the recorded dialogs and boxes, the Extras
 * menu entries, the mode and the stored hash after each step.
 */
#include "testbed.h"

#include "changepwdialog.h"
#include "collapsiblebox.h"
#include "passworddialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

// Hashes worked out independently: MD5 over the Latin-1 bytes.
const QString hash_pruefgeraet = QStringLiteral("71ae3a9e288aa92b73078e96dc3c05fd"); // Prüfgerät
// No comment gives the text behind this hash; the rows below type "geheim" to match it.
const QString hash_geheim = QStringLiteral("e8636ea013e682faf61f56ce1cb1ab5c");
const QString hash_gruesse = QStringLiteral("2c987648c54e9054bf8c8c916b17d5c0"); // Grüße

// What the user does in one dialog: typed texts (one for the password
// dialog, three for the change dialog) and OK, or a cancel.
const QString cancel = QStringLiteral("<cancel>");
// A script marker: the dialog is closed as a window, with no button pressed.
const QString close_window = QStringLiteral("<close>");

// The using-declarations make set_extended and the two actions public, and the KestrovaProbe
// constructors are inherited.
class Window : public KestrovaProbe
{
public:
    using kestrova::action_always_extended;
    using kestrova::action_change_password;
    using kestrova::set_extended;
    using KestrovaProbe::KestrovaProbe;

    // The mode is judged by the GPIO-out panel, not by the menu tick. isHidden works before the
    // window is shown, where isVisible would be false.
    bool extended() const { return !box_gpioout->isHidden(); }
    // The Extras menu's entries from "Erweiterter Modus" on.
    QStringList extras() const
    {
        QStringList texts;
        const QList<QAction *> actions = menuExtras->actions();
        // Starts at the position of actionErweitert. If that action is missing, indexOf gives -1
        // and the loop yields an empty list.
        for (qsizetype i = actions.indexOf(actionErweitert); i >= 0 && i < actions.size(); ++i)
            texts << actions[i]->text();
        return texts;
    }
};

const QStringList extras_normal = {QStringLiteral("Erweiterter Modus")};
const QStringList extras_extended =
    extras_normal + QStringList{QStringLiteral("Passwort ändern"),
                                QStringLiteral("Immer im erweiterten Modus öffnen")};

// Answers the password dialogs from a script; message boxes get OK. Every
// box and dialog is recorded as "title|text".
class Answers : public BoxCatcher
{
public:
    // The script is copied and consumed one entry per dialog that appears.
    explicit Answers(const QList<QStringList> &script) : script(script)
    {
        handler = [this](QWidget *widget) { return answer(widget); };
    }

    QStringList shown() const
    {
        QStringList result;
        // Each entry reads "title|text", the same form that box() below builds for the expected
        // values.
        for (const Box &box : boxes)
            result << box.title + QLatin1Char('|') + box.text;
        return result;
    }

    // Public so a test can refill it between triggers without a new catcher.
    QList<QStringList> script;
    // The stored "pw" each time a password dialog appeared.
    QStringList stored_at_dialog;
    // Counts dialogs that appeared after the script ran out. Those are left to BoxCatcher, and
    // every test expects zero.
    int unanswered = 0;

private:
    bool answer(QWidget *widget)
    {
        auto *dialog = qobject_cast<QDialog *>(widget);
        // Any other widget returns false and is left to BoxCatcher.
        if (!qobject_cast<Passworddialog *>(dialog) && !qobject_cast<changepwdialog *>(dialog))
            return false;
        // Records the stored hash at the moment each dialog appears, so a test can tell whether
        // the hash was written before or after the dialog.
        stored_at_dialog << TestBed::settings()->value("pw").toString();
        if (script.isEmpty()) {
            ++unanswered;
            return false;
        }
        // Each dialog consumes one entry. value(0) on an empty entry gives a null string, which
        // matches neither marker.
        const QStringList typed = script.takeFirst();
        auto *buttons = dialog->findChild<QDialogButtonBox *>("buttonBox");
        if (typed.value(0) == close_window) {
            dialog->close();
        } else if (typed.value(0) == cancel) {
            buttons->button(QDialogButtonBox::Cancel)->click();
        } else {
            // The field names follow the dialog type: one edit in the password dialog, and old,
            // new and repeat in the change dialog.
            const QStringList edits = qobject_cast<Passworddialog *>(dialog)
                                          ? QStringList{"password"}
                                          : QStringList{"password1", "password2", "password3"};
            for (int i = 0; i < edits.size(); ++i) {
                auto *edit = dialog->findChild<QLineEdit *>(edits[i]);
                // Each attempt starts with empty fields.
                if (!edit->text().isEmpty())
                    stored_at_dialog << QStringLiteral("(field not empty)");
                // value(i) gives an empty string when the entry has fewer texts than there are
                // fields.
                edit->setText(typed.value(i));
            }
            buttons->button(QDialogButtonBox::Ok)->click();
        }
        // true tells the catcher that the dialog was handled here.
        return true;
    }
};

// The text defaults to empty, since password dialogs are recorded with their title only.
QString box(const char *title, const char *text = "")
{
    return QString::fromUtf8(title) + QLatin1Char('|') + QString::fromUtf8(text);
}

// The expected record of a password dialog: its title and an empty text.
const QString password_dialog = box("erweiteter Modus");
const QString change_dialog = box("Dialog");

void seed(const QString &pw, bool extend)
{
    QSettings *settings = TestBed::settings();
    // A null pw leaves "pw" unset, so a row can start with no stored hash. "extend" is always
    // written.
    if (!pw.isNull())
        settings->setValue("pw", pw);
    settings->setValue("extend", extend);
    // Flushes to disk so that the window built next reads these values.
    settings->sync();
}

} // namespace

// The extended mode, its password and the password change.
class TestExtended : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void dialog_forms();
    void entering_data();
    void entering();
    void changing_data();
    void changing();
    void leaving_removes_actions_and_hides_panel();
    void extend_at_start_data();
    void extend_at_start();
    void always_extended_follows_its_tick();
    void unwritable_store_is_reported();

private:
    WindowBed *bed = nullptr;
};

void TestExtended::init()
{
    // Unlike the display tests, each test here builds its own Window, after seeding the settings.
    bed = new WindowBed(false);
}

void TestExtended::cleanup()
{
    delete bed;
}

void TestExtended::dialog_forms()
{
    // Pins both forms down to object names, titles, sizes and pixel geometries, so any change to a
    // form fails here.
    Passworddialog enter;
    QCOMPARE(enter.objectName(), QStringLiteral("Passworddialog"));
    QCOMPARE(enter.windowTitle(), QStringLiteral("erweiteter Modus"));
    QCOMPARE(enter.size(), QSize(233, 78));
    QCOMPARE(enter.ui.password->geometry(), QRect(110, 11, 113, 20));
    QCOMPARE(enter.ui.password->echoMode(), QLineEdit::Password);
    QCOMPARE(enter.ui.label->text(), QStringLiteral("Passwort eingeben:"));
    QCOMPARE(enter.ui.buttonBox->geometry(), QRect(62, 41, 161, 32));

    changepwdialog change;
    QCOMPARE(change.objectName(), QStringLiteral("changepwdialog"));
    QCOMPARE(change.windowTitle(), QStringLiteral("Dialog"));
    QCOMPARE(change.size(), QSize(251, 148));
    QCOMPARE(change.ui.buttonBox->geometry(), QRect(79, 110, 161, 32));
    const QList<std::tuple<QLabel *, QRect, QString>> labels = {
        {change.ui.label, QRect(7, 10, 91, 20), QStringLiteral("altes Passwort:")},
        {change.ui.label_2, QRect(7, 50, 101, 20), QStringLiteral("neues Passwort:")},
        {change.ui.label_3, QRect(7, 75, 131, 20), QStringLiteral("Passwort wiederholen:")}};
    for (const auto &[label, geometry, text] : labels) {
        QCOMPARE(label->geometry(), geometry);
        QCOMPARE(label->text(), text);
    }
    const QList<std::pair<QLineEdit *, int>> edits = {
        {change.ui.password1, 10}, {change.ui.password2, 50}, {change.ui.password3, 75}};
    for (const auto &[edit, y] : edits) {
        QCOMPARE(edit->geometry(), QRect(127, y, 113, 20));
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
    }

    // The hash as stored: MD5 of the Latin-1 bytes, lower-case hex; a
    // character outside Latin-1 counts as "?".
    QCOMPARE(enter.get_hash(QStringLiteral("Prüfgerät")), hash_pruefgeraet);
    QCOMPARE(change.get_hash(QStringLiteral("Grüße")), hash_gruesse);
    // € is outside Latin-1 and counts as '?', so both strings give the same hash.
    QCOMPARE(enter.get_hash(QStringLiteral("Pass€")), enter.get_hash(QStringLiteral("Pass?")));
}

void TestExtended::entering_data()
{
    // stored seeds "pw" (null for none). default_pw goes into the config file when it is not null.
    // script answers the dialogs. The last three are the expected mode, the recorded boxes and the
    // stored hash.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QByteArray>("default_pw");
    QTest::addColumn<QList<QStringList>>("script");
    QTest::addColumn<bool>("extended");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("stored_after");

    // Converted to Latin-1 bytes, so the config line carries ü and ä as single bytes.
    const QByteArray pruefgeraet = QStringLiteral("Prüfgerät").toLatin1();
    // The hash of default_pw is stored before the dialog shows.
    QTest::newRow("first use with default_pw")
        << QString() << pruefgeraet << QList<QStringList>{{"Prüfgerät"}} << true
        << QStringList{password_dialog} << hash_pruefgeraet;
    // A stored hash wins over default_pw; a wrong password asks again,
    // without a message.
    QTest::newRow("wrong, then right")
        << hash_geheim << pruefgeraet << QList<QStringList>{{"Prüfgerät"}, {"geheim"}} << true
        << QStringList{password_dialog, password_dialog} << hash_geheim;
    // A wrong password brings the dialog back, and the cancel that follows ends the attempt
    // without a message.
    QTest::newRow("wrong, then cancel")
        << hash_geheim << QByteArray() << QList<QStringList>{{"falsch"}, {cancel}} << false
        << QStringList{password_dialog, password_dialog} << hash_geheim;
    QTest::newRow("cancel") << hash_geheim << QByteArray() << QList<QStringList>{{cancel}} << false
                            << QStringList{password_dialog} << hash_geheim;
    // Closing the window ends the attempt just like a cancel.
    QTest::newRow("window closed")
        << hash_geheim << QByteArray() << QList<QStringList>{{close_window}} << false
        << QStringList{password_dialog} << hash_geheim;
    // The stored hash is compared as text.
    QTest::newRow("upper-case stored hash")
        << hash_geheim.toUpper() << QByteArray() << QList<QStringList>{{"geheim"}, {cancel}}
        << false << QStringList{password_dialog, password_dialog} << hash_geheim.toUpper();
    // Without any password the mode stays closed and the user learns why.
    QTest::newRow("no password configured")
        << QString() << QByteArray() << QList<QStringList>{} << false
        << QStringList{box("erweiteter Modus",
                           "Kein Passwort konfiguriert.\nBitte default_pw in der "
                           "Konfigurationsdatei setzen.")}
        << QString();
}

void TestExtended::entering()
{
    QFETCH(QString, stored);
    QFETCH(QByteArray, default_pw);
    QFETCH(QList<QStringList>, script);
    QFETCH(bool, extended);
    QFETCH(QStringList, shown);
    QFETCH(QString, stored_after);

    // default_pw is appended only when the row gives one; otherwise the config holds only
    // data_input.
    bed->writeConfig(TestBed::loopbackConfig(
        "data_input = none\n" +
        (default_pw.isNull() ? QByteArray() : "default_pw = " + default_pw)));
    // extend is false, so the window starts outside the mode.
    seed(stored, false);
    Window window(QStringList{});
    QVERIFY(!window.extended());

    Answers answers(script);
    window.actionErweitert->trigger();
    QCOMPARE(answers.shown(), shown);
    // Every scripted entry was used, and no dialog was left without an answer.
    QCOMPARE(answers.unanswered, 0);
    QVERIFY(answers.script.isEmpty());
    QCOMPARE(window.extended(), extended);
    QCOMPARE(window.actionErweitert->isChecked(), extended);
    QCOMPARE(window.extras(), extended ? extras_extended : extras_normal);
    // The change-password action exists only while the mode is on; outside it the pointer is null.
    QCOMPARE(window.action_change_password != nullptr, extended);
    // Never ticked by entering: that is the user's own choice.
    QVERIFY(!window.action_always_extended->isChecked());
    QCOMPARE(TestBed::settings()->value("pw").toString(), stored_after);
    // Each dialog already saw the final hash. In the default_pw row this shows the hash is written
    // before the first dialog, not after the password was accepted.
    for (const QString &at_dialog : std::as_const(answers.stored_at_dialog))
        QCOMPARE(at_dialog, stored_after);
}

void TestExtended::changing_data()
{
    QTest::addColumn<QList<QStringList>>("script");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("stored_after");

    const QString changed = box("Passwort ändern", "Passwort wurde erfolgreich geändert");
    const QString cancelled = box("Passwort ändern", "Passwort ändern abgebrochen");
    // The old password, then the new one twice. Success shows the change dialog and one
    // confirmation box.
    QTest::newRow("success") << QList<QStringList>{{"geheim", "Grüße", "Grüße"}}
                             << QStringList{change_dialog, changed} << hash_gruesse;
    QTest::newRow("cancel") << QList<QStringList>{{cancel}} << QStringList{change_dialog, cancelled}
                            << hash_geheim;
    // A failed check shows an error box and opens the dialog again, so each retry adds another
    // dialog entry.
    QTest::newRow("wrong old password, then cancel")
        << QList<QStringList>{{"falsch", "Grüße", "Grüße"}, {cancel}}
        << QStringList{change_dialog, box("Fehler", "Passwort falsch"), change_dialog, cancelled}
        << hash_geheim;
    // The old password is tested first.
    QTest::newRow("wrong old password and differing repetition")
        << QList<QStringList>{{"falsch", "Grüße", "Grüsse"}, {close_window}}
        << QStringList{change_dialog, box("Fehler", "Passwort falsch"), change_dialog, cancelled}
        << hash_geheim;
    // The repeat differs by one character, so the first attempt fails and the second, matching one
    // succeeds.
    QTest::newRow("differing repetition, then success")
        << QList<QStringList>{{"geheim", "Grüße", "Grüsse"}, {"geheim", "Grüße", "Grüße"}}
        << QStringList{change_dialog, box("Fehler", "Passwortwiederholung stimmt nicht überein"),
                       change_dialog, changed}
        << hash_gruesse;
    // An empty password would leave the mode unguarded.
    QTest::newRow("empty new password")
        << QList<QStringList>{{"geheim", "", ""}, {cancel}}
        << QStringList{change_dialog, box("Fehler", "Das neue Passwort darf nicht leer sein"),
                       change_dialog, cancelled}
        << hash_geheim;
    // Characters outside Latin-1 would all hash as "?".
    QTest::newRow("new password outside Latin-1")
        << QList<QStringList>{{"geheim", "Pass€", "Pass€"}, {cancel}}
        << QStringList{change_dialog,
                       box("Fehler", "Das Passwort darf nur Zeichen aus Latin-1 enthalten"),
                       change_dialog, cancelled}
        << hash_geheim;
}

void TestExtended::changing()
{
    QFETCH(QList<QStringList>, script);
    QFETCH(QStringList, shown);
    QFETCH(QString, stored_after);

    // A stored hash with extend true opens the mode at start without a dialog, which makes the
    // change action available.
    seed(hash_geheim, true);
    Window window(QStringList{});
    QVERIFY(window.extended());
    QVERIFY(window.action_change_password);

    {
        // Kept in a block so that this catcher ends before the next one below is created.
        Answers answers(script);
        window.action_change_password->trigger();
        QCOMPARE(answers.shown(), shown);
        QCOMPARE(answers.unanswered, 0);
        QVERIFY(answers.script.isEmpty());
    }
    // Stored at once, not only at quit.
    QCOMPARE(TestBed::settings()->value("pw").toString(), stored_after);
    // The window's own config holds the same hash as the store, so the new password applies in
    // this run.
    QCOMPARE(window.cfg.pw_hash, stored_after);

    // The password now in force opens the mode, the other one does not.
    window.actionErweitert->trigger();
    // Triggering while the mode is on leaves it, with no dialog.
    QVERIFY(!window.extended());
    const bool changed = stored_after != hash_geheim;
    // The password not in force is refused first: the dialog comes back and is then cancelled.
    Answers answers(QList<QStringList>{{changed ? "geheim" : "Grüße"}, {cancel}});
    window.actionErweitert->trigger();
    QVERIFY(!window.extended());
    // Refilled in place: the same catcher answers the next dialog with the password in force.
    answers.script = {{changed ? "Grüße" : "geheim"}};
    window.actionErweitert->trigger();
    QVERIFY(window.extended());
}

void TestExtended::leaving_removes_actions_and_hides_panel()
{
    seed(hash_geheim, true);
    Window window(QStringList{});
    // Folds the panel, so the check below shows that leaving does not touch the fold.
    window.box_gpioout->setChecked(false);
    QVERIFY(window.extended());
    QVERIFY(window.actionErweitert->isChecked());
    QVERIFY(window.action_always_extended->isChecked());
    QCOMPARE(window.extras(), extras_extended);

    // Two rounds show that leaving and entering again never adds a duplicate action.
    for (int round = 0; round < 2; ++round) {
        window.actionErweitert->trigger();
        QVERIFY(!window.extended());
        QVERIFY(!window.actionErweitert->isChecked());
        QCOMPARE(window.extras(), extras_normal);
        QVERIFY(!window.action_change_password);
        QVERIFY(!window.action_always_extended->isChecked());
        // Leaving the mode did not change how the panel is folded.
        QVERIFY(!window.box_gpioout->isChecked());

        // Entering again adds each action once.
        Answers answers(QList<QStringList>{{"geheim"}});
        window.actionErweitert->trigger();
        QVERIFY(window.extended());
        QCOMPARE(window.extras(), extras_extended);
    }
    // Unticking "Immer..." then leaving: the next start asks again.
    window.actionErweitert->trigger();
    // Quitting here stores false, because leaving the mode cleared the always-extended tick.
    window.quit_event();
    QCOMPARE(TestBed::settings()->value("extend").toBool(), false);
}

void TestExtended::extend_at_start_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("extend");
    QTest::addColumn<bool>("extended");

    // A stored hash with extend true opens the mode at start, with no dialog.
    QTest::newRow("extend with a hash") << hash_geheim << true << true;
    // Without a stored hash nothing guards the mode: it stays closed, and
    // "extend" stays stored for when a password is set.
    QTest::newRow("extend without a hash") << QString() << true << false;
    QTest::newRow("no extend") << hash_geheim << false << false;
}

void TestExtended::extend_at_start()
{
    QFETCH(QString, stored);
    QFETCH(bool, extend);
    QFETCH(bool, extended);

    // default_pw is present in every row, yet the row without a stored hash stays closed, so
    // starting in the mode relies on the stored hash alone.
    bed->writeConfig(TestBed::loopbackConfig("data_input = none\ndefault_pw = geheim\n"));
    seed(stored, extend);
    // Two starts in a row: the values written at the first quit must give the same result at the
    // second start.
    for (int start = 0; start < 2; ++start) {
        // Records any box or dialog; none may appear at start.
        BoxCatcher catcher;
        Window window(QStringList{});
        // No password was asked for.
        QVERIFY(catcher.boxes.isEmpty());
        QCOMPARE(window.extended(), extended);
        QCOMPARE(window.actionErweitert->isChecked(), extended);
        QCOMPARE(window.action_always_extended->isChecked(), extend);
        QCOMPARE(window.extras(), extended ? extras_extended : extras_normal);
        window.show();
        // Checked only after show, since isVisible is false for a window that was never shown.
        QCOMPARE(window.box_gpioout->isVisible(), extended);
        // Every quit writes "extend" back as it was.
        window.quit_event();
        QCOMPARE(TestBed::settings()->value("extend").toBool(), extend);
        QCOMPARE(TestBed::settings()->value("pw").toString(), stored);
    }
}

void TestExtended::always_extended_follows_its_tick()
{
    seed(hash_geheim, false);
    Window window(QStringList{});
    window.show();
    Answers answers(QList<QStringList>{{"geheim"}});
    window.actionErweitert->trigger();
    QVERIFY(window.extended());

    // Ticking it in the mode changes only the tick.
    window.action_always_extended->trigger();
    QVERIFY(window.action_always_extended->isChecked());
    QCOMPARE(window.extras(), extras_extended);
    // While the tick is set, set_extended(false) keeps the mode on.
    window.set_extended(false);
    QVERIFY(window.extended());
    window.quit_event();
    QVERIFY(TestBed::settings()->value("extend").toBool());

    // Unticking does not leave the mode; only the stored "extend" changes.
    window.action_always_extended->trigger();
    QVERIFY(!window.action_always_extended->isChecked());
    QVERIFY(window.extended());
    window.quit_event();
    QVERIFY(!TestBed::settings()->value("extend").toBool());
}

void TestExtended::unwritable_store_is_reported()
{
    bed->writeConfig(TestBed::loopbackConfig("data_input = none\ndefault_pw = geheim\n"));
    // Built before the store path is redirected, so start-up reads the normal store.
    Window window(QStringList{});
    // The store's folder cannot be made: a file is in its way.
    QFile blocker(bed->filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Both the native and the INI user-scope paths point below a plain file, so neither format can
    // create its folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       bed->filePath("blocker/settings"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       bed->filePath("blocker/settings"));

    // No hash is stored, so entering uses default_pw. Its hash is written before the dialog, which
    // is why the error box is recorded ahead of the dialog.
    Answers answers(QList<QStringList>{{"geheim"}});
    window.actionErweitert->trigger();
    // The user is told; the password still holds for this run.
    QCOMPARE(answers.shown(),
             (QStringList{box("Fehler", "Das Passwort konnte nicht gespeichert werden.\nEs gilt "
                                        "nur bis zum Programmende."),
                          password_dialog}));
    QVERIFY(window.extended());
    // The failure is also written to the debug text.
    QVERIFY(
        window.debugText().contains(QStringLiteral("Passwort konnte nicht gespeichert werden")));
}

QTEST_MAIN(TestExtended)
#include "tst_extended.moc"
