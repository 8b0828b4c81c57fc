/*
 * Lists the serial rates that the connection dialog offers, as decimal texts from 50 to 256000,
 * slowest first, so a higher index always means a faster rate.
 */
#include "config.h"

const QStringList BaudRateName = {
    QStringLiteral("50"),    QStringLiteral("75"),     QStringLiteral("110"),
    QStringLiteral("134"),   QStringLiteral("150"),    QStringLiteral("200"),
    QStringLiteral("300"),   QStringLiteral("600"),    QStringLiteral("1200"),
    QStringLiteral("1800"),  QStringLiteral("2400"),   QStringLiteral("4800"),
    QStringLiteral("9600"),  QStringLiteral("14400"),  QStringLiteral("19200"),
    QStringLiteral("38400"), QStringLiteral("56000"),  QStringLiteral("57600"),
    QStringLiteral("76800"), QStringLiteral("115200"), QStringLiteral("128000"),
    QStringLiteral("256000")};
