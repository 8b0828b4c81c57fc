# Precompiled Qt headers. One target builds them, the others of the same kind
# reuse that build: the compile flags of a kind are the same everywhere.
set(tarvolin_core_headers
    <QtCore/QByteArray> <QtCore/QDateTime> <QtCore/QDebug> <QtCore/QDir> <QtCore/QFile>
    <QtCore/QHash> <QtCore/QList> <QtCore/QObject> <QtCore/QProcess> <QtCore/QRegularExpression>
    <QtCore/QSettings> <QtCore/QString> <QtCore/QStringList> <QtCore/QTimer>
    <QtNetwork/QHostAddress> <QtNetwork/QTcpSocket> <QtNetwork/QUdpSocket>
    <QtSerialPort/QSerialPort> <functional> <optional>)
set(tarvolin_widget_headers ${tarvolin_core_headers} <QtWidgets/QtWidgets>)
set(tarvolin_test_headers ${tarvolin_widget_headers} <QtTest/QtTest>)

# `kind` is core, widget or test; the first target of a kind builds the headers.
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
endfunction()
