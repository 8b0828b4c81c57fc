// The mounting-position window with its refresh, the gyro calibration with
// its confirmation dialog and status-bar notice, and the dialog that shows the
// calibrated position.

#include "controlfixture.h"

#include <QApplication>
#include <QCloseEvent>
#include <QWindow>

using namespace ControlFixture;
using namespace DeviceFixture;

namespace {

// label_5 to label_9 of the window, as the letters of the visible ones.
QString visible_messages(const Window &window)
{
    QString visible;
    const Ui_OriWidget &f = window.ori_form;
    const QLabel *labels[] = {f.label_5, f.label_6, f.label_7, f.label_8, f.label_9};
    // i runs from 0 to 4, and i + 5 is the label number: when label_8 and label_9 show, i = 3 and
    // 4 add "8" and "9", giving "89".
    for (int i = 0; i < 5; ++i) {
        // isVisibleTo judges each label relative to ori_widget, so the result does not depend on
        // whether ori_widget itself is on screen.
        if (labels[i]->isVisibleTo(window.ori_widget))
            visible += QString::number(i + 5);
    }
    return visible;
}

} // namespace

// Drives the orientation window, the gyro confirmation dialog and the result dialog. Replies are
// fed straight to the parser, actions are triggered, and the commands that reach the fixture's
// Device are read back.
class TestOrientation : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void position_pictures_differ();
    void forms_are_as_specified();
    void panel_shows_every_reply_data();
    void panel_shows_every_reply();
    void next_reply_clears_the_messages_of_the_last();
    void refresh_asks_for_the_sensor_settings();
    void refresh_stops_however_the_window_goes_data();
    void refresh_stops_however_the_window_goes();
    void main_window_to_tray_leaves_the_panel_open();
    void refresh_button_and_menu_ask_again();
    void gyro_ok_follows_the_three_boxes();
    void gyro_start_sends_and_shows_the_notice_data();
    void gyro_start_sends_and_shows_the_notice();
    void gyro_start_without_link_is_refused_data();
    void gyro_start_without_link_is_refused();
    void gyro_notice_ends_after_its_time();
    void gyro_replies_data();
    void gyro_replies();
    void result_dialog_shows_the_last_position();
    void reply_boxes_leave_the_road_running();
    void played_replies_answer_nothing_live_data();
    void played_replies_answer_nothing_live();

private:
    // Tests that read device->commands select the udp link first, so that sent commands arrive at
    // the fixture device.
    void use_udp() { f->use_link(QStringLiteral("udp")); }
    // Hands a sentence directly to the window's message parser, as if it had arrived on the link,
    // with no network round trip.
    void dispatch(const QString &sentence) { window->analyze_msg_new(sentence); }
    QStringList boxes() const { return f->boxes(); }

    // f owns window, device and catcher. The other three pointers are taken from it in init and
    // must not be used after cleanup deletes it.
    Bed *f = nullptr;
    Window *window = nullptr;
    Device *device = nullptr;
    BoxCatcher *catcher = nullptr;
};

void TestOrientation::init()
{
    f = new Bed;
    window = &f->window;
    device = &f->device;
    catcher = &f->catcher;
    // Every test checks first that the fixture device has a UDP port before anything relies on it.
    QVERIFY(device->udpPort() != 0);
}

void TestOrientation::cleanup()
{
    delete f;
    f = nullptr;
}

// Otherwise the tests below could not tell one picture from another.
void TestOrientation::position_pictures_differ()
{
    QList<QImage> images;
    for (int n = 1; n <= 4; ++n) {
        // Loaded by a relative path, so the tests need a working directory that holds data. Each
        // picture must load and differ from every picture before it, because later checks identify
        // a shown picture only by its file.
        const QImage image(QStringLiteral("data/trlage%1.png").arg(n));
        QVERIFY(!image.isNull());
        for (const QImage &other : std::as_const(images))
            QVERIFY(image != other);
        images << image;
    }
}

void TestOrientation::forms_are_as_specified()
{
    QCOMPARE(window->ori_widget->windowTitle(), QStringLiteral("Einbaulage"));
    QCOMPARE(window->ori_form.label_ticks->text(), QStringLiteral("keine Daten"));

    // Built with the window as parent. Its fixed size, its button texts and the three checkbox
    // texts are what this test pins down.
    gyrodialog gyro(window);
    QCOMPARE(gyro.windowTitle(), QStringLiteral("Gyrocontrol"));
    QCOMPARE(gyro.size(), QSize(296, 134));
    QCOMPARE(gyro.ui.gyro_ok->text(), QStringLiteral("ok"));
    QCOMPARE(gyro.ui.gyro_cancel->text(), QStringLiteral("abbrechen"));
    QCOMPARE(
        (QStringList{gyro.ui.gyrocb1->text(), gyro.ui.gyrocb2->text(), gyro.ui.gyrocb3->text()}),
        (QStringList{"Das Fahrzeug steht waagrecht", "Die Zündung ist eingeschalten",
                     "Der Rückwärtsgang ist nicht eingelegt"}));

    orientation result(window);
    QCOMPARE(result.windowTitle(), QStringLiteral("Gyrocontrol"));
    QCOMPARE(result.size(), QSize(389, 442));
    QCOMPARE(result.ui.label_2->text(),
             QStringLiteral("Der Tarvolin wurde erfolgreich auf die abgebildete"));
    result.show();
    // The result dialog's only button must hide it.
    result.ui.pushButton->click();
    QVERIFY(!result.isVisible());
}

void TestOrientation::panel_shows_every_reply_data()
{
    // reply is the part after "$GPTXT,SHELL,orientation,". calibrated and actual name the pictures
    // expected in pic_1 and pic_2, or "none". messages is the digit string from visible_messages.
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("calibrated");
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("messages");

    QTest::newRow("1 and 1") << "1,1"
                             << "trlage1"
                             << "trlage1"
                             << "";
    QTest::newRow("2 and 2") << "2,2"
                             << "trlage2"
                             << "trlage2"
                             << "";
    // Codes 3 and 4 are drawn crossed over.
    QTest::newRow("3 and 4 differ") << "3,4"
                                    << "trlage4"
                                    << "trlage3"
                                    << "89";
    QTest::newRow("4 and 3 differ") << "4,3"
                                    << "trlage3"
                                    << "trlage4"
                                    << "89";
    // An invalid actual position shows labels 5 to 7 instead of 8 and 9, and leaves pic_2 without
    // a picture.
    QTest::newRow("no valid position") << "2,no valid position"
                                       << "trlage2"
                                       << "none"
                                       << "567";
    QTest::newRow("nothing calibrated") << "no valid position,no valid position"
                                        << "none"
                                        << "none"
                                        << "567";
    // A reply with a single field counts as a mismatch: labels 8 and 9 show even though pic_2
    // stays empty.
    QTest::newRow("position missing from the reply") << "2"
                                                     << "trlage2"
                                                     << "none"
                                                     << "89";
}

void TestOrientation::panel_shows_every_reply()
{
    QFETCH(QString, reply);
    QFETCH(QString, calibrated);
    QFETCH(QString, actual);
    QFETCH(QString, messages);

    // The window starts hidden. Every one of these replies must open it, restart its 5000 ms
    // refresh, and raise no message box.
    QVERIFY(!window->ori_widget->isVisible());
    dispatch(QStringLiteral("$GPTXT,SHELL,orientation,") + reply);
    QVERIFY(window->ori_widget->isVisible());
    QCOMPARE(shown_picture(window->ori_form.pic_1), calibrated);
    QCOMPARE(shown_picture(window->ori_form.pic_2), actual);
    QCOMPARE(visible_messages(*window), messages);
    // Whenever the mismatch labels show, both must be styled red.
    if (messages.contains(QLatin1Char('8'))) {
        QCOMPARE(window->ori_form.label_8->styleSheet(), QStringLiteral("QLabel {color : red; }"));
        QCOMPARE(window->ori_form.label_9->styleSheet(), QStringLiteral("QLabel {color : red; }"));
    }
    QVERIFY(window->ori_timer->isActive());
    QCOMPARE(window->ori_timer->interval(), 5000);
    QCOMPARE(boxes(), QStringList{});
}

void TestOrientation::next_reply_clears_the_messages_of_the_last()
{
    // Each reply hides the labels of the reply before it: "567", then "89", then none.
    dispatch("$GPTXT,SHELL,orientation,2,no valid position");
    QCOMPARE(visible_messages(*window), QStringLiteral("567"));
    dispatch("$GPTXT,SHELL,orientation,1,2");
    QCOMPARE(visible_messages(*window), QStringLiteral("89"));
    QCOMPARE(shown_picture(window->ori_form.pic_2), QStringLiteral("trlage2"));
    dispatch("$GPTXT,SHELL,orientation,2,2");
    QCOMPARE(visible_messages(*window), QString());
    QCOMPARE(shown_picture(window->ori_form.pic_1), QStringLiteral("trlage2"));

    // No sensor: only the box; the panel stays as it was.
    dispatch("$GPTXT,SHELL,orientation,2,no acceleration sensor");
    QCOMPARE(boxes(), QStringList{"Fehler|kein Dead Reckoning vorhanden"});
    QCOMPARE(shown_picture(window->ori_form.pic_2), QStringLiteral("trlage2"));
    QVERIFY(window->ori_widget->isVisible());
}

void TestOrientation::refresh_asks_for_the_sensor_settings()
{
    // udp, so that the commands sent by the refresh reach the device and can be counted.
    use_udp();
    // A device without dead reckoning: the window does not open and nothing
    // is asked again.
    dispatch("$GPTXT,SHELL,orientation,1,no acceleration sensor");
    QCOMPARE(boxes(), QStringList{"Fehler|kein Dead Reckoning vorhanden"});
    QVERIFY(!window->ori_widget->isVisible());
    QVERIFY(!window->ori_timer->isActive());

    // A valid reply opens the window and starts the timer that the rest of this test drives.
    dispatch("$GPTXT,SHELL,orientation,1,1");
    QVERIFY(window->ori_timer->isActive());
    // The 5 s period, shortened: every tick asks for the sensor settings.
    window->ori_timer->start(20);
    // At least two ticks must have sent a command, and every command must be esfsettings; a tick
    // never sends the orientation request.
    QTRY_VERIFY(device->commands().size() >= 2);
    for (const QByteArray &command : device->commands())
        QCOMPARE(command, QByteArray("FXCTL:esfsettings"));

    // Closing by the button stops the timer. The waits, with forget between them, drop anything
    // already in flight, so an empty list afterwards means no tick fired after closing.
    window->ori_form.button_close_ori->click();
    QVERIFY(!window->ori_widget->isVisible());
    QVERIFY(!window->ori_timer->isActive());
    QTest::qWait(100);
    device->forget();
    QTest::qWait(100);
    QCOMPARE(device->commands(), QList<QByteArray>{});
}

void TestOrientation::refresh_stops_however_the_window_goes_data()
{
    // Each row names one way of making ori_widget go: its button, a window-system close through
    // its QWindow, QWidget::close, or hide.
    QTest::addColumn<QString>("how");
    QTest::newRow("its Schliessen button") << "button";
    QTest::newRow("the title bar") << "window system";
    QTest::newRow("close from the program") << "close";
    QTest::newRow("hidden") << "hide";
}

void TestOrientation::refresh_stops_however_the_window_goes()
{
    QFETCH(QString, how);
    dispatch("$GPTXT,SHELL,orientation,2,2");
    QVERIFY(QTest::qWaitForWindowExposed(window->ori_widget));
    QVERIFY(window->ori_timer->isActive());

    if (how == QLatin1String("button"))
        window->ori_form.button_close_ori->click();
    else if (how == QLatin1String("window system"))
        window->ori_widget->windowHandle()->close();
    else if (how == QLatin1String("close"))
        window->ori_widget->close();
    else
        window->ori_widget->hide();
    // Whichever way was used, the timer must stop with the window, and the next reply must reopen
    // the window and restart the timer.
    QVERIFY(!window->ori_widget->isVisible());
    QVERIFY(!window->ori_timer->isActive());

    // Opened again by the next reply, with its refresh.
    dispatch("$GPTXT,SHELL,orientation,2,2");
    QVERIFY(window->ori_widget->isVisible());
    QVERIFY(window->ori_timer->isActive());
}

void TestOrientation::main_window_to_tray_leaves_the_panel_open()
{
    dispatch("$GPTXT,SHELL,orientation,2,2");
    // Closing the main window hides it, while the orientation window and its refresh stay running.
    window->close();
    QVERIFY(!window->isVisible());
    QVERIFY(window->ori_widget->isVisible());
    QVERIFY(window->ori_timer->isActive());
}

void TestOrientation::refresh_button_and_menu_ask_again()
{
    use_udp();
    // The Lage action only sends the orientation request. The window opens when the reply arrives.
    window->actionLage->trigger();
    QTRY_COMPARE(device->commands(), QList<QByteArray>{"SHELL: orientation"});
    // Asking alone opens nothing.
    QVERIFY(!window->ori_widget->isVisible());
    dispatch("$GPTXT,SHELL,orientation,2,2");
    window->ori_form.button_refresh_ori->click();
    // The refresh button sends the same request again, so two identical commands are expected.
    QTRY_COMPARE(device->commands(),
                 (QList<QByteArray>{"SHELL: orientation", "SHELL: orientation"}));
}

void TestOrientation::gyro_ok_follows_the_three_boxes()
{
    gyrodialog dialog(window);
    QCheckBox *const boxes[] = {dialog.ui.gyrocb1, dialog.ui.gyrocb2, dialog.ui.gyrocb3};
    QVERIFY(!dialog.ui.gyro_ok->isEnabled());
    // Every combination of ticks, reached by clicks.
    for (int mask = 1; mask < 16; ++mask) {
        const int wanted = mask & 7;
        for (int i = 0; i < 3; ++i) {
            // Only boxes whose state differs are clicked, so ok is driven by real clicks.
            if (boxes[i]->isChecked() != bool(wanted & (1 << i)))
                boxes[i]->click();
        }
        QCOMPARE(dialog.ui.gyro_ok->isEnabled(), wanted == 7);
    }

    // ok accepts, abbrechen rejects.
    QTimer::singleShot(0, &dialog, [&] {
        for (QCheckBox *box : boxes)
            box->setChecked(true);
        dialog.ui.gyro_ok->click();
    });
    // exec runs its own loop, in which the queued lambda ticks all three boxes and clicks ok. The
    // next lambda clicks abbrechen inside the second exec.
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QTimer::singleShot(0, &dialog, [&] { dialog.ui.gyro_cancel->click(); });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
}

void TestOrientation::gyro_start_sends_and_shows_the_notice_data()
{
    // confirm is the answer given to the gyro dialog. With leaves false, the row switches to the
    // serial link with a non-loopback device_ip, so the command is refused before it goes out.
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("leaves");
    QTest::newRow("confirmed") << true << true;
    QTest::newRow("cancelled") << false << true;
    // The serial link's datagrams are not tested first; this one is refused
    // on its way out (the test bed sends to loopback only).
    QTest::newRow("confirmed, not sent") << true << false;
}

void TestOrientation::gyro_start_sends_and_shows_the_notice()
{
    QFETCH(bool, confirm);
    QFETCH(bool, leaves);
    if (leaves) {
        use_udp();
    } else {
        f->use_link(QStringLiteral("serial"));
        window->cfg.device_ip = QStringLiteral("192.0.2.1");
    }
    // The catcher answers the gyro dialog as confirm says. Its title shows the dialog was asked in
    // every row, even the row whose command is then refused.
    catcher->handler = answer_gyro_dialog(confirm);
    window->actionGyrocontrol->trigger();
    QCOMPARE(catcher->titles(), QStringList{"Gyrocontrol"});
    if (!leaves) {
        QVERIFY(window->debugText().contains(
            QStringLiteral("Nicht gesendet (nur Loopback erlaubt): 192.0.2.1")));
        // A refused command leaves the status bar empty, so the notice appears only for a command
        // that was sent.
        QCOMPARE(window->status_message(), QString());
    } else if (confirm) {
        QTRY_COMPARE(device->commands(), QList<QByteArray>{"SHELL: gyro"});
        QCOMPARE(window->status_message(), gyro_notice);
    } else {
        // Gives a command sent by mistake time to arrive before checking that none did.
        QTest::qWait(100);
        QCOMPARE(device->commands(), QList<QByteArray>{});
        QCOMPARE(window->status_message(), QString());
    }
}

void TestOrientation::gyro_start_without_link_is_refused_data()
{
    // Three ways to have no usable link: tcp to a closed server, a udp socket closed after
    // binding, and a udp port already in use.
    QTest::addColumn<QString>("link");
    QTest::newRow("tcp not connected") << "tcp";
    QTest::newRow("udp not bound") << "udp";
    QTest::newRow("udp port taken") << "udp port taken";
}

void TestOrientation::gyro_start_without_link_is_refused()
{
    QFETCH(QString, link);
    if (link == QLatin1String("tcp")) {
        // The server is closed first, so change_tcp has nothing to connect to.
        device->server.close();
        window->change_tcp(link, device_ip.toString(), device->tcpPort(), {}, {});
    } else if (link == QLatin1String("udp port taken")) {
        QVERIFY(f->use_udp_port_taken());
    } else {
        use_udp();
        // Closes the window's own udp socket after use_udp bound it.
        window->road.udp.socket()->close();
    }
    window->actionGyrocontrol->trigger();
    // The box, and no confirmation asked for a command that cannot leave.
    QCOMPARE(boxes(), QStringList{QString::fromUtf8(
                          "Fehler|Keine Verbindung zum Gerät\nFunktion kann nicht ausgeführt "
                          "werden")});
    QCOMPARE(window->status_message(), QString());
    // The wait lets any stray command reach the device, so the empty list that follows is
    // meaningful.
    QTest::qWait(100);
    QCOMPARE(device->commands(), QList<QByteArray>{});
}

void TestOrientation::gyro_notice_ends_after_its_time()
{
    use_udp();
    // Shortened to 50 ms so that the QTRY_COMPARE below sees the notice clear within its timeout.
    window->gyro_message_interval = 50;
    catcher->handler = answer_gyro_dialog();
    window->actionGyrocontrol->trigger();
    QCOMPARE(window->status_message(), gyro_notice);
    QTRY_COMPARE(window->status_message(), QString());
    // Nothing else happens without a reply.
    QCOMPARE(boxes(), QStringList{"Gyrocontrol|"});
    QVERIFY(!window->orientation_dialog);
}

void TestOrientation::gyro_replies_data()
{
    // replies follow "$GPTXT,SHELL,GYRO," in order. notice is the expected status text. shown
    // lists the expected boxes plus "result|" with the result dialog's picture. position is the
    // expected gyro_position.
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("position");

    QTest::newRow("progress") << QStringList{"gyro calibration started"} << gyro_notice
                              << QStringList{} << "";
    // Position 3 is drawn as trlage4. After both replies the notice is gone, and gyro_position
    // keeps the whole position line.
    QTest::newRow("position then saved")
        << QStringList{"calibration done: position 3", "GPS configuration saved"} << ""
        << QStringList{"result|trlage4"} << "calibration done: position 3";
    QTest::newRow("position and saved in one")
        << QStringList{"position 1 GPS configuration saved"} << "" << QStringList{"result|trlage1"}
        << "position 1 GPS configuration saved";
    // The saved reply opens the result dialog even without a position, with no picture in it.
    QTest::newRow("saved without a position")
        << QStringList{"GPS configuration saved"} << "" << QStringList{"result|none"} << "";
    QTest::newRow("calibration error")
        << QStringList{"calibration error"} << ""
        << QStringList{QString::fromUtf8(
               "Gyrocontrol|Fehler:\nKalibrierung konnte nicht durchgeführt werden.\nDer "
               "Tarvolin hat keine gültige Lage oder liegt nicht ruhig.")}
        << "";
    QTest::newRow("v2 device") << QStringList{"v2: no gyrocontrol"} << ""
                               << QStringList{QString::fromUtf8(
                                      "Gyrocontrol|Fehler:\nGerät ist vom Typ V2. Die "
                                      "Lagekalbrierung muss manuell über die die DIP Switches "
                                      "durchgeführt werden")}
                               << "";
}

void TestOrientation::gyro_replies()
{
    QFETCH(QStringList, replies);
    QFETCH(QString, notice);
    QFETCH(QStringList, shown);
    QFETCH(QString, position);

    // Converted to its Ui_Form base to reach the form's statusBar. The notice is set by hand, as
    // if a calibration had just been sent.
    Ui_Form *form = window;
    form->statusBar->showMessage(gyro_notice);
    for (const QString &reply : replies)
        dispatch(QStringLiteral("$GPTXT,SHELL,GYRO,") + reply);
    QCOMPARE(window->status_message(), notice);
    QCOMPARE(window->gyro_position, position);

    QStringList seen = boxes();
    // The result dialog is listed together with the boxes, so a row can expect boxes, the dialog,
    // or neither.
    if (window->orientation_dialog) {
        QVERIFY(window->orientation_dialog->isVisible());
        seen << QStringLiteral("result|") + shown_picture(window->orientation_dialog->ui.label);
    }
    QCOMPARE(seen, shown);
}

void TestOrientation::result_dialog_shows_the_last_position()
{
    // Position 2 loads data/trlage2.png into the dialog that the saved reply opens.
    dispatch("$GPTXT,SHELL,GYRO,calibration done: position 2");
    dispatch("$GPTXT,SHELL,GYRO,GPS configuration saved");
    // A QPointer becomes null when the dialog is deleted, and the QTRY_VERIFY further down waits
    // for exactly that.
    QPointer<orientation> first = window->orientation_dialog;
    QVERIFY(first);
    QCOMPARE(first->picture_file, QStringLiteral("data/trlage2.png"));

    // A second result while the first is open takes its place.
    dispatch("$GPTXT,SHELL,GYRO,calibration done: position 4");
    dispatch("$GPTXT,SHELL,GYRO,GPS configuration saved");
    // The same dialog object, and only one among the window's children: a second result reuses the
    // open dialog, and position 4 maps to trlage3.
    QCOMPARE(window->orientation_dialog, first);
    QCOMPARE(window->findChildren<orientation *>().size(), 1);
    QCOMPARE(first->picture_file, QStringLiteral("data/trlage3.png"));
    QCOMPARE(shown_picture(first->ui.label), QStringLiteral("trlage3"));

    // Closed, it is gone; the next result opens a new one.
    first->ui.pushButton->click();
    // Closing deletes the dialog. The next saved reply opens a new one that still shows trlage3,
    // the last position received.
    QTRY_VERIFY(!first);
    dispatch("$GPTXT,SHELL,GYRO,GPS configuration saved");
    QVERIFY(window->orientation_dialog);
    QCOMPARE(shown_picture(window->orientation_dialog->ui.label), QStringLiteral("trlage3"));
}

void TestOrientation::reply_boxes_leave_the_road_running()
{
    // The user leaves every box open; a modal one would hold the handler
    // that raised it, so the catcher answers those.
    catcher->handler = [](QWidget *widget) { return !widget->isModal(); };
    // Each reply is sent twice. The second of each must raise no further box while the first is
    // still open.
    for (int i = 0; i < 2; ++i) {
        dispatch("$GPTXT,SHELL,GYRO,calibration error");
        dispatch("$GPTXT,SHELL,GYRO,v2: no gyrocontrol");
        dispatch("$GPTXT,SHELL,orientation,1,no acceleration sensor");
    }
    // One of each, none of them holding the road.
    QCOMPARE(catcher->titles(), (QStringList{"Gyrocontrol", "Gyrocontrol", "Fehler"}));
    for (const BoxCatcher::Box &box : std::as_const(catcher->boxes))
        QVERIFY2(!box.modal, qPrintable(box.text));
    // Three boxes, one per kind of reply, all still open and none blocking the handler. The
    // orientation reply after them must still update pic_2.
    QCOMPARE(catcher->openStatusBoxes().size(), 3);
    dispatch("$GPTXT,SHELL,orientation,1,2");
    QCOMPARE(shown_picture(window->ori_form.pic_2), QStringLiteral("trlage2"));

    // The result dialog does not hold it either.
    dispatch("$GPTXT,SHELL,GYRO,GPS configuration saved");
    QVERIFY(window->orientation_dialog->isVisible());
    QVERIFY(!window->orientation_dialog->isModal());
    // No widget is active as a modal one, so nothing blocks the handling of further replies.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    // Closed by the user, a box may come again.
    catcher->answerStatusBoxes();
    // Once the catcher has answered the open boxes, the same error raises a fourth box.
    dispatch("$GPTXT,SHELL,GYRO,calibration error");
    QCOMPARE(catcher->boxes.size(), 4);
}

void TestOrientation::played_replies_answer_nothing_live_data()
{
    // asked selects the request made live before the log plays. played holds the lines given to
    // play_log, written without the leading "$" that dispatched sentences carry.
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QList<QByteArray>>("played");

    QTest::newRow("calibration result")
        << "gyro"
        << QList<QByteArray>{"GPTXT,SHELL,GYRO,calibration done: position 2",
                             "GPTXT,SHELL,GYRO,GPS configuration saved"};
    QTest::newRow("calibration refused")
        << "gyro"
        << QList<QByteArray>{"GPTXT,SHELL,GYRO,calibration error",
                             "GPTXT,SHELL,GYRO,v2: no gyrocontrol"};
    QTest::newRow("positions") << "orientation" << QList<QByteArray>{"GPTXT,SHELL,orientation,2,3"};
    QTest::newRow("no sensor") << "orientation"
                               << QList<QByteArray>{
                                      "GPTXT,SHELL,orientation,1,no acceleration sensor"};
    QTest::newRow("sensor settings")
        << "sensor settings"
        << QList<QByteArray>{"GPTXT,FXCTL,Single Tick: 0.0300", "GPTXT,FXCTL,Direction: backward"};
    QTest::newRow("reboot notice") << "reboot" << QList<QByteArray>{"GPTXT,SHELL,REBOOT,rebooting"};
}

// While the demo plays, a reply from the log answers nothing asked of the
// live device: the calibration notice stays, the orientation window shows
// only what the device itself reported, and the reboot guard runs on until
// the device's silence is reported.
void TestOrientation::played_replies_answer_nothing_live()
{
    QFETCH(QString, asked);
    QFETCH(QList<QByteArray>, played);

    use_udp();
    if (asked == QLatin1String("gyro")) {
        catcher->handler = answer_gyro_dialog();
        window->actionGyrocontrol->trigger();
        QCOMPARE(window->status_message(), gyro_notice);
    } else if (asked == QLatin1String("orientation")) {
        window->actionLage->trigger();
    } else if (asked == QLatin1String("sensor settings")) {
        // The window as the device's own replies left it.
        dispatch("$GPTXT,SHELL,orientation,1,1");
        // These live values must survive: after the log plays its own settings, label_ticks and
        // label_dir must still show 0.0254 and forward.
        dispatch("$GPTXT,FXCTL,Single Tick: 0.0254");
        dispatch("$GPTXT,FXCTL,Direction: forward");
    } else {
        // 2000 ms keeps the reboot guard running while the log plays. Afterwards it reports the
        // device's silence with the no-connection box.
        window->reboot_guard_interval = 2000;
        window->actionReboot->trigger();
    }
    // In the sensor-settings row the values come only from dispatched replies, so nothing is sent.
    // Every other row sends exactly one request.
    QTRY_COMPARE(device->commands().size(), asked == QLatin1String("sensor settings") ? 0 : 1);
    const QStringList shown = boxes();
    const bool panel_open = asked == QLatin1String("sensor settings");
    QCOMPARE(window->ori_widget->isVisible(), panel_open);

    // The played replies must change nothing: the same boxes, the notice kept only in the gyro
    // row, no position, no result dialog, and ori_widget and its labels as they were.
    f->play_log(played);
    QVERIFY2(boxes() == shown, qPrintable(boxes().join(u'/')));
    QCOMPARE(window->status_message(), asked == QLatin1String("gyro") ? gyro_notice : QString());
    QCOMPARE(window->gyro_position, QString());
    QVERIFY(!window->orientation_dialog);
    QCOMPARE(window->ori_widget->isVisible(), panel_open);
    QCOMPARE(window->ori_form.label_ticks->text(),
             panel_open ? QStringLiteral("0.0254") : QStringLiteral("keine Daten"));
    QCOMPARE(window->ori_form.label_dir->text(),
             panel_open ? QStringLiteral("forward") : QStringLiteral("keine Daten"));
    // The reboot timer is active only in the reboot row, where it later raises the no-connection
    // box because the device sent nothing live.
    QCOMPARE(window->reboot_timer->isActive(), asked == QLatin1String("reboot"));
    if (asked == QLatin1String("reboot")) {
        QTRY_COMPARE(boxes(), QStringList{QString::fromUtf8(
                                  "Reboot|Der Reboot kann nicht durchgeführt werden\nKeine "
                                  "Verbindung zum Tarvolin vorhanden.")});
    }
}

QTEST_MAIN(TestOrientation)
#include "tst_orientation.moc"
