# Precompiled Qt headers: the ones most files include, not whole modules (a
# huge header takes longer to load than the few headers a file needs take to
# parse). One target builds them, the others of the same kind reuse that
# build: the compile flags of a kind are the same everywhere.
set(tarvolin_core_headers
    <QByteArray> <QByteArrayList> <QDateTime> <QDebug> <QDir> <QElapsedTimer> <QFile>
    <QFileInfo> <QHash> <QList> <QObject> <QPointer> <QProcess> <QRegularExpression> <QSettings>
    <QString> <QStringList> <QTimer> <QHostAddress> <QNetworkDatagram> <QTcpSocket> <QUdpSocket>
    <QSerialPort> <functional> <optional>)
set(tarvolin_widget_headers ${tarvolin_core_headers}
    <QAction> <QApplication> <QCheckBox> <QDial> <QDialog> <QFrame> <QGridLayout> <QGroupBox>
    <QHBoxLayout> <QIcon> <QLabel> <QLineEdit> <QMainWindow> <QMenu> <QMenuBar> <QMessageBox>
    <QPixmap> <QPushButton> <QRadioButton> <QScrollArea> <QStatusBar> <QSystemTrayIcon>
    <QTextBrowser> <QTextEdit> <QVBoxLayout> <QWidget>)

# `kind` is core or widget; the first target of a kind builds the headers. The
# tests use the widget kind too: their extra definitions do not touch these
# headers, and adding QTest made the whole larger and slower to load.
function(tarvolin_precompile target kind)
    if(NOT TARVOLIN_PCH)
        return()
    endif()
    get_property(owner GLOBAL PROPERTY tarvolin_pch_${kind})
    if(owner)
        target_precompile_headers(${target} REUSE_FROM ${owner})
    else()
        target_precompile_headers(${target} PRIVATE ${tarvolin_${kind}_headers})
        set_property(GLOBAL PROPERTY tarvolin_pch_${kind} ${target})
    endif()
    # The moc's collection file is mostly empty: loading the headers would
    # cost more than it saves.
    get_target_property(binary_dir ${target} BINARY_DIR)
    set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
                                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()
